// Saving the GUI channel as a new combo, and deleting marked combos.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>

#include "app/engine_numeric.h"
#include "app/engine_state.h"
#include "app/log.h"
#include "app/log_status.h"
#include "app/mem.h"
#include "config/file_ops.h"
#include "config/file_save.h"
#include "config/tga.h"
#include "gui/gui_kit.h"
#include "gui/win_pfx.h"
#include "gui/windows/win_pfx_combo.h"
#include "modules/mod_input.h"
#include "modules/mod_slot.h"
#include "posteffects/combo.h"
#include "posteffects/pfx_proc.h"

#define COMBO_DIR "zelvane\\combos\\"

// The save in progress.
static file_save combo_file;

void win_combo_line_write(const char* line)
{
    file_save_write(&combo_file, line, strlen(line));
    file_save_write(&combo_file, "\r\n", 2);
}

// Upper case, without control characters, cut to the box's length.
static void name_copy(char* dst, size_t size, const char* src, size_t max_len)
{
    size_t n = 0;
    for (const char* p = src; *p && n < max_len && n + 1 < size; p++) {
        const unsigned char ch = (unsigned char)*p;
        if (ch < 32 || ch == 127)
            continue;
        dst[n++] = (char)toupper(ch);
    }
    dst[n] = 0;
}

// The 64 x 24 block of the output frame at the mouse, held inside the
// frame (a smaller frame leaves the rest black).
static void icon_cut(picture* icon)
{
    if (!gfx_pic_create32(icon, WIN_COMBO_ICON_W, WIN_COMBO_ICON_H) || !out_frame)
        return;
    const int32_t w = frame_width, h = frame_height;
    const int32_t x0 = std::clamp(mod_input.x, 0, std::max(0, w - WIN_COMBO_ICON_W));
    const int32_t y0 = std::clamp(mod_input.y, 0, std::max(0, h - WIN_COMBO_ICON_H));
    const int32_t cols = std::min(WIN_COMBO_ICON_W, w - x0), rows = std::min(WIN_COMBO_ICON_H, h - y0);
    for (int32_t y = 0; y < rows; y++)
        memcpy(pic_px32(icon) + y * WIN_COMBO_ICON_W, out_frame + (size_t)(y0 + y) * w + x0, (size_t)cols * 4);
}

// "zelv-T", or "zelv-T-n" with the first n whose files do not exist yet.
static bool base_name(char* out, size_t size)
{
    char stamp[64];
    engine_timestamp_text(stamp, sizeof stamp);
    for (int32_t n = 1; n < 1000; n++) {
        int len = n == 1 ? snprintf(out, size, "zelv-%s", stamp) : snprintf(out, size, "zelv-%s-%d", stamp, n);
        if (len < 0 || (size_t)len >= size)
            return false;
        char cmb[FILE_PATH_MAX], tga[FILE_PATH_MAX];
        snprintf(cmb, sizeof cmb, COMBO_DIR "%s.cmb", out);
        snprintf(tga, sizeof tga, COMBO_DIR "%s.tga", out);
        if (!file_exists_on_disk(cmb, 1) && !file_exists_on_disk(tga, 1))
            return true;
    }
    return false;
}

// The four header lines and the channel's parameter lines; 0 when written.
static int32_t cmb_write(const char* path, const combo_entry& e, int32_t slot, const char* base)
{
    if (file_save_begin(&combo_file, path, 1, 0644) != 0)
        return -1;
    char line[256];
    snprintf(line, sizeof line, "$combo_name,%s", e.name);
    win_combo_line_write(line);
    snprintf(line, sizeof line, "$combo_desc,%s", e.desc);
    win_combo_line_write(line);
    snprintf(line, sizeof line, "$combo_pos,%d", slot);
    win_combo_line_write(line);
    snprintf(line, sizeof line, "$combo_icon,%s.tga", base);
    win_combo_line_write(line);
    module_ctx ctx{};
    ctx.line_writer = win_combo_line_write;
    mod_pfx_call(pfx_gui_channel, MOD_CMD_SAVE, &ctx);
    return file_save_end(&combo_file);
}

void win_combo_save()
{
    char name[WIN_COMBO_NAME_LEN + 1];
    name_copy(name, sizeof name, win_combo_name, WIN_COMBO_NAME_LEN);
    if (!name[0])
        return;
    int32_t slot = 0;
    while (slot < COMBO_SLOTS && combo_table[slot].used)
        slot++;
    if (slot == COMBO_SLOTS) {
        log_status("ERROR (combo_save) >> maximum %d combos", COMBO_SLOTS);
        return;
    }
    combo_entry& e = combo_table[slot];
    // The file is written from the channel record: it takes the working
    // record's values, as the table's copy does.
    mod_pfx_channel_store(pfx_gui_channel);
    if (!mem_alloc(&e.record, sizeof(pfx_record), 1))
        return;   // logged; the slot stays free and the name in the box
    memcpy(e.record, &pfx_work, sizeof(pfx_record));
    combo_set_used(slot, 1);
    snprintf(e.name, sizeof e.name, "%s", name);
    name_copy(e.desc, sizeof e.desc, win_combo_desc, WIN_COMBO_DESC_LEN);
    win_combo_name_bitmap(slot);
    combo_state* s = &combo_states[pfx_gui_channel >= 0 && pfx_gui_channel < PFX_CHANNELS ? pfx_gui_channel : 0];
    s->page = (uint8_t)(slot / COMBO_FIRST_PAGE);
    win_combo_grid_redraw();
    icon_cut(&e.icon);

    char base[96], cmb[FILE_PATH_MAX], tga[FILE_PATH_MAX];
    if (!base_name(base, sizeof base))
        base[0] = 0;
    snprintf(cmb, sizeof cmb, COMBO_DIR "%s.cmb", base);
    snprintf(tga, sizeof tga, COMBO_DIR "%s.tga", base);
    // Each outcome is said once, as a status line: a file that cannot be
    // made here, an icon by tga_save, success only when both were written.
    if (!base[0] || cmb_write(cmb, e, slot, base) != 0) {
        char shown[FILE_PATH_MAX + 8];
        snprintf(shown, sizeof shown, "dat\\%s", cmb);
        log_status("ERROR (combo_save) >> can't create %s file", shown);
    } else if (!e.icon.pixels || tga_save(tga, e.icon.pixels, WIN_COMBO_ICON_W, WIN_COMBO_ICON_H, 2, 1) == 0) {
        log_status("> COMBO SAVE < %s", tga);
    }
    win_combo_name[0] = 0;
    win_combo_desc[0] = 0;
    win_combo_name_edit.dirty = 1;
}

void win_combo_delete()
{
    combo_state* s = &combo_states[pfx_gui_channel >= 0 && pfx_gui_channel < PFX_CHANNELS ? pfx_gui_channel : 0];
    bool any = false;
    for (int32_t slot = 0; slot < COMBO_FIRST_PAGE; slot++) {
        if (!combo_table[slot].used || !s->marked[slot])
            continue;
        s->marked[slot] = 0;
        combo_release(slot);   // also ends a cross-fade going to it
        any = true;
    }
    if (any)
        win_combo_grid_redraw();
}
