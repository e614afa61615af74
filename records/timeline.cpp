// The timeline: its table, playing it as events with its music, and saving it.
#include "records/timeline.h"

#include <algorithm>
#include <map>

#include "app/engine_numeric.h"
#include "app/engine_state.h"
#include "app/log.h"
#include "app/log_status.h"
#include "app/parse.h"
#include "app/sound.h"
#include "config/confman.h"
#include "config/dpack.h"
#include "config/file_ops.h"
#include "config/list_file.h"
#include "config/picture_load.h"
#include "mixer/gen.h"
#include "mixer/overlay.h"
#include "mixer/preset.h"
#include "mixer/xfade.h"
#include "records/rec_event.h"
#include "records/replay.h"

timeline_row timeline_rows[TIMELINE_MAX_ROWS];
int32_t timeline_row_count;
timeline_state_rec timeline_state;
int32_t timeline_cursor;

// Thumbnails beside the table's state files, by state file; kept until the
// next load (rows point into it). The store lives for the run: it is never
// destroyed at exit, so the pictures it holds stay reachable to the end.
static std::map<std::string, picture>& timeline_thumbs = *new std::map<std::string, picture>;

// A stop took the show's event log out of the list; the next start loads it
// again.
static uint8_t timeline_log_dropped;

// The table's fields as the list reader and writer see them.
static struct {
    char preset[TIMELINE_PRESET_MAX];
    int32_t time;
    uint8_t xfade;
    int32_t xfade_time;
    char xfade_type[TIMELINE_TYPE_MAX];
    uint8_t active;
} timeline_io;

static const list_field timeline_fields[] = {
    {LIST_FIELD_TEXT, "preset", timeline_io.preset, 0, 0, TIMELINE_PRESET_MAX},
    {LIST_FIELD_INT, "time", &timeline_io.time, 0, 0, 0},
    {LIST_FIELD_U8, "xfade", &timeline_io.xfade, 0, 0, 0},
    {LIST_FIELD_INT, "xfade_time", &timeline_io.xfade_time, 0, 0, 0},
    {LIST_FIELD_TEXT, "xfade_type", timeline_io.xfade_type, 0, 0, TIMELINE_TYPE_MAX},
    {LIST_FIELD_U8, "active", &timeline_io.active, 0, 0, 0},
    {LIST_FIELD_END, nullptr, nullptr, 0, 0, 0},
};

static const char* timeline_file_name()
{
    return confman_has("timeline") ? confman_get("timeline") : "timeline.ztd";
}

std::string timeline_fade_word(uint8_t type)
{
    char word[TIMELINE_TYPE_MAX];
    parse_field(TIMELINE_FADE_TYPES, word, sizeof word, type < TIMELINE_FADE_COUNT ? type : 0, '|', 1);
    return word;
}

// The thumbnail beside a state file (its name with ".tga"), loaded once; null
// when there is none.
static picture* timeline_thumb(const std::string& preset)
{
    auto found = timeline_thumbs.find(preset);
    if (found != timeline_thumbs.end())
        return found->second.pixels ? &found->second : nullptr;
    char name[FILE_PATH_MAX];
    file_copy_change_ext(name, sizeof name, preset.c_str(), ".tga");
    picture& pic = timeline_thumbs[preset];
    pic = picture{};
    // A state saved below "dat/" has its thumbnail saved there too.
    if (!file_has_ext(name, "tga") || !dpack_file_exists(name) ||
        dpack_load_saved_picture(name, &pic, -1, -1) != 0) {
        dpack_picture_release(&pic);
        return nullptr;
    }
    gfx_pic_grey_to_rgb(&pic);
    return &pic;
}

void timeline_clear()
{
    for (int32_t i = 0; i < timeline_row_count; i++)
        timeline_rows[i] = timeline_row{};
    timeline_row_count = 0;
    for (auto& t : timeline_thumbs)
        dpack_picture_release(&t.second);
    timeline_thumbs.clear();
}

void timeline_load()
{
    timeline_state = timeline_state_rec{};
    timeline_log_dropped = 0;
    if (confman_has("timeline_music")) {
        const char* music = confman_get("timeline_music");
        if (sound_open(SOUND_SLOT_TIMELINE, music) == 0) {
            timeline_state.music_loaded = 1;
            timeline_state.music_on = 1;
        } else {
            log_printf("> timeline < error init sound file: %s", music);
        }
    }
    timeline_clear();

    list_file table = file_list_desc("TIMELINE", "", timeline_file_name(), TIMELINE_MAX_ROWS);
    if (!file_list_open(&table))
        return;
    for (;;) {
        // Every record starts from empty fields: a short line leaves nothing
        // of the previous row behind, and a line without a preset is no row.
        timeline_io = {};
        if (!file_list_next(&table, timeline_fields))
            break;
        if (!timeline_io.preset[0])
            continue;
        uint8_t type = 0;
        if (!parse_option_index(&type, timeline_io.xfade_type, TIMELINE_FADE_TYPES) || type >= TIMELINE_FADE_COUNT)
            type = 0;
        timeline_row& r = timeline_rows[timeline_row_count++];
        r.time = timeline_io.time;
        r.xfade = timeline_io.xfade;
        r.active = timeline_io.active;
        r.xfade_time = timeline_io.xfade_time;
        r.xfade_type = type;
        r.bank = 0;
        r.entry = 0;
        r.preset = timeline_io.preset;
        r.icon = timeline_thumb(r.preset);
    }
    file_list_close(&table);
}

int32_t timeline_start_time()
{
    if (timeline_state.loop)
        return timeline_state.loop_start;
    return confman_has("timeline_time") ? confman_get_int("timeline_time") : 0;
}

// Clock and music to the start position; the music is placed before it plays.
static void timeline_rewind()
{
    int32_t at = timeline_start_time();
    engine_set_time(at);
    if (timeline_state.music_loaded && timeline_state.music_on) {
        sound_seek(SOUND_SLOT_TIMELINE, at / 1000.0);
        sound_play(SOUND_SLOT_TIMELINE);
    }
}

// The active rows' inserts and fades, owned by the timeline.
static void timeline_post_rows()
{
    timeline_state_rec& s = timeline_state;
    rec_event_adding_owner = REC_OWNER_TIMELINE;
    for (int32_t i = 0; i < timeline_row_count; i++) {
        const timeline_row& r = timeline_rows[i];
        if (!r.active)
            continue;
        uint8_t done = s.loop && r.time < s.loop_start ? 1 : 0;
        rec_event_add(r.time, "insert", r.preset.c_str(), done);
        if (!r.xfade)
            continue;
        std::string args = std::to_string(r.xfade_time) + "," + timeline_fade_word(r.xfade_type) + ",10";
        // A motion fade is centred on its row; at the clock's ends it stays
        // at them.
        const int64_t at = r.xfade_type == TIMELINE_FADE_MOTION ? (int64_t)r.time - (r.xfade_time >> 1) : r.time;
        rec_event_add((int32_t)std::clamp<int64_t>(at, INT32_MIN, INT32_MAX), "fx_scene_fade", args.c_str(), done);
    }
    rec_event_adding_owner = REC_OWNER_NONE;
}

// Takes the timeline's events and the show's event log out of the list
// (what both posted with them); live recordings and the rest stay.
static void timeline_drop_events()
{
    rec_event_remove_owned(REC_OWNER_TIMELINE);
    rec_event_remove_owned(REC_OWNER_REPLAY);
    timeline_log_dropped = 1;
}

// The effect overlays the show started end with it (the outro's fade to
// black holds until then).
static void timeline_end_overlays()
{
    for (const overlay_type* row = overlay_types; row->name; row++)
        if (row->active)
            fx_overlay((std::string("end,") + row->name).c_str());
}

void timeline_begin()
{
    xfade_run.state = XFADE_IDLE;
    // Started again, the show replays its log as the first start did, from
    // the start position on.
    if (timeline_log_dropped) {
        timeline_log_dropped = 0;
        replay_reload(timeline_start_time());
    }
    timeline_post_rows();
    timeline_state.playing = 1;
    timeline_rewind();
}

void timeline_halt()
{
    timeline_state_rec& s = timeline_state;
    if (s.music_loaded && s.music_on)
        sound_stop(SOUND_SLOT_TIMELINE);
    timeline_drop_events();
    timeline_end_overlays();
    xfade_run.state = XFADE_IDLE;
    engine_set_time(0);
    s.playing = 0;
}

void timeline_start()
{
    if (timeline_state.playing)
        timeline_rewind();
    else
        timeline_begin();
}

void timeline_stop()
{
    timeline_halt();
}

void timeline_toggle()
{
    if (timeline_state.playing) {
        timeline_halt();
    } else {
        timeline_begin();
        gen_bpm_resync();
    }
}

void timeline_loop_check()
{
    const timeline_state_rec& s = timeline_state;
    if (!s.playing || !s.loop || s.loop_end <= s.loop_start || engine_time_ms < s.loop_end)
        return;
    timeline_drop_events();
    timeline_begin();
}

// Points the table's fields at row r.
static void timeline_save_bind_row(int32_t r)
{
    const timeline_row& row = timeline_rows[r];
    timeline_io = {};
    snprintf(timeline_io.preset, sizeof timeline_io.preset, "%s", row.preset.c_str());
    timeline_io.time = row.time;
    timeline_io.xfade = row.xfade;
    timeline_io.xfade_time = row.xfade_time;
    snprintf(timeline_io.xfade_type, sizeof timeline_io.xfade_type, "%s", timeline_fade_word(row.xfade_type).c_str());
    timeline_io.active = row.active;
}

void timeline_save()
{
    list_file table = file_list_desc("TIMELINE", "", timeline_file_name(), TIMELINE_MAX_ROWS);
    // Said only when the file was written; a failure is said by the writer.
    if (file_list_save(&table, timeline_fields, timeline_row_count, timeline_save_bind_row) == 0)
        log_status("timeline saved");
}
