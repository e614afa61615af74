// What the presets window does for the rest of the show, built or not: a
// preset played by the mixer's automatic change or the grid, the grid drawn
// again after a snapshot, the update request, and the timeline rows made
// from presets (by MIDI, the launch pad or the window's timeline mode).
#include <cstdio>
#include <cstring>
#include <new>

#include "app/engine_state.h"
#include "app/log.h"
#include "app/parse.h"
#include "gfx/font.h"
#include "gui/gui_kit.h"
#include "gui/win_presets.h"
#include "gui/win_timeline.h"
#include "gui/windows/win_timeline.h"
#include "mixer/preset.h"
#include "records/rec_event.h"
#include "records/state_snap.h"
#include "records/timeline.h"

presets_gui_rec presets_gui;
gui_picture_item presets_last_item = {&presets_gui.last_picture, "the last preset played", nullptr, nullptr, 0};

void win_presets_pick(int32_t bank, int32_t entry)
{
    const char* path = preset_path_if_used(bank, entry);
    if (!path)
        return;
    presets_gui_rec& w = presets_gui;
    preset_insert(bank, entry, w.fade_type == PRESETS_FADE_MOTION ? w.xfade_time / 2 : 0);
    w.last_path = path;
    w.last_bank = (uint8_t)bank;
    w.last_entry = (uint8_t)entry;
    picture& pic = w.last_picture;
    const size_t bytes = pic_buffer_bytes(pic.kind, pic.width, pic.height);
    if (pic.pixels && bytes != SIZE_MAX) {
        memset(pic.pixels, 0, bytes);
        font_printf(&pic, 255, 0, 1, 0, "%s", path);
    }
    presets_last_item.repaint = gui_repaint_count;
    if (w.xfade) {
        char word[64], args[128];
        parse_option_text(word, sizeof word, nullptr, w.fade_type, PRESETS_FADE_WORDS);
        snprintf(args, sizeof args, "%d,%s,%d", w.xfade_time, word, w.fade_param);
        rec_event_add(engine_time_ms, "fx_scene_fade", args, 0);
    }
}

void win_presets_reset_hover()
{
    presets_grid.prev = GUI_GRID_ALL;
    presets_grid.stamp = gui_repaint_count;
}

void win_presets_update()
{
    if (!presets_gui.last_path)
        return;
    try {
        state_snap_update_path = presets_gui.last_path;
    } catch (const std::bad_alloc&) {
        log_msg("ALLOC_MEM ERROR [size:%d]", (int)strlen(presets_gui.last_path));
        return;
    }
    state_snap_request = 1;
}

void win_presets_replace()
{
    timeline_row_set_preset(presets_gui.last_bank, presets_gui.last_entry);
}

// ---- timeline rows made from presets ----

// The row takes the preset's bank, entry, thumbnail and path; 0 when its
// path could not be stored (the row is then left as it was).
static int32_t row_take_preset(timeline_row* r, int32_t bank, int32_t entry)
{
    try {
        r->preset = preset_path(bank, entry);
    } catch (const std::bad_alloc&) {
        log_msg("ALLOC_MEM ERROR [size:%d]", (int)strlen(preset_path(bank, entry)));
        return 0;
    }
    r->bank = bank;
    r->entry = entry;
    r->icon = preset_icon(bank, entry);
    return 1;
}

void timeline_row_add(int32_t bank, int32_t entry)
{
    if (timeline_row_count < 0 || timeline_row_count >= TIMELINE_MAX_ROWS)
        return;
    timeline_row& r = timeline_rows[timeline_row_count];
    r = timeline_row{};
    if (!row_take_preset(&r, bank, entry))
        return;
    r.time = timeline_cursor;
    r.active = 1;
    timeline_row_count++;
    timeline_window_redraw();
}

void timeline_row_add_named(const char* path)
{
    int32_t bank, entry;
    if (timeline_row_count >= TIMELINE_MAX_ROWS || !path || preset_find(path, &bank, &entry) != 0)
        return;
    timeline_row_add(bank, entry);
}

void timeline_row_set_preset(int32_t bank, int32_t entry)
{
    const int32_t s = timeline_state.selected;
    if (s < 0 || s >= timeline_row_count)
        return;
    row_take_preset(&timeline_rows[s], bank, entry);
    timeline_window_redraw();
}

void win_timeline_add_row(const char* path)
{
    if (presets_gui.timeline_mode)
        timeline_row_add_named(path);
}
