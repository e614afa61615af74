#include "control/midi_map.h"

#include <cstdint>
#include <cstring>

#include "modules/mod_input.h"

#define FADER_KEYS(p)                                                                                      \
    {p "_fmap", 0, 0}, {p "_key_level", 0, 0}, {p "_outline", 0, 0}, {p "_outline_r", 0, 0},               \
        {p "_outline_g", 0, 0}, {p "_outline_b", 0, 0}, {p "_rotate", 0, 0}, {p "_rotate_add", 0, 0},      \
        {p "_rotate_dir", 0, 0}, {p "_seq", 0, 0}, {p "_seq_delay", 0, 0}
#define GEN_KEYS(p) {p "_rnd", 0, 0}, {p "_sin", 0, 0}, {p "_frq", 0, 0}, {p "_dly", 0, 0}

// The order is fixed: the first row bound to a controller names it.
midi_map_entry midi_map_table[MIDI_MAP_ROWS + 1] = {
    {"midi_mixer_xfade", 0, 0},
    {"midi_mixer_xfade2", 0, 0},
    {"midi_mixer_xfade3", 0, 0},
    {"midi_mixer_contrast", 0, 0},
    {"midi_mixer_brightness", 0, 0},
    {"midi_mixer_colorize", 0, 0},
    {"midi_mixer_colorize_color", 0, 0},
    {"midi_mixer_blur", 0, 0},
    {"midi_mixer_tdistort", 0, 0},
    {"midi_mixer_master_level", 0, 0},
    {"midi_snap_screen", 0, 0},
    {"midi_snap_state", 0, 0},
    {"midi_save_avi", 0, 0},
    {"midi_mixer_tdistort_map", 0, 0},
    {"midi_monoscope", 0, 0},
    {"midi_timeline_play", 0, 0},
    {"midi_mixer_fader_fmap_3rd", 0, 0},
    {"midi_mixer_key_down", 0, 0},
    {"midi_mixer_key_up", 0, 0},
    {"midi_mixer_key_color", 0, 0},
    {"midi_mixer_row_size", 0, 0},
    {"midi_mixer_row_pos", 0, 0},
    {"midi_mixer_row_start", 0, 0},
    FADER_KEYS("midi_mixer_fader"),
    FADER_KEYS("midi_mixer_fader2"),
    FADER_KEYS("midi_mixer_fader3"),
    GEN_KEYS("midi_mixer_fader_gen"),
    GEN_KEYS("midi_mixer_fader2_gen"),
    GEN_KEYS("midi_mixer_fader3_gen"),
    GEN_KEYS("midi_mixer_mouse_gen"),
    {"midi_posteffects_vid3d", 0, 0},
    {"midi_posteffects_vid3dsphere", 0, 0},
    {"midi_posteffects_luma_pixel", 0, 0},
    {"midi_posteffects_luma_blur", 0, 0},
    {"midi_posteffects_emboss_blur", 0, 0},
    {"midi_posteffects_pixelate_int", 0, 0},
    {"midi_posteffects_logz_sigma", 0, 0},
    {"midi_posteffects_outline", 0, 0},
    {"midi_presets_autochange", 0, 0},
    {"midi_presets_autochange_time", 0, 0},
    {"midi_presets_autochange_xfade", 0, 0},
    {"midi_presets_autochange_xfade_time", 0, 0},
    {"midi_generators_master_level", 0, 0},
    {"midi_bpm_tap", 0, 0},
    {"midi_bpm_sync", 0, 0},
    {"midi_mixer_master_volume", 0, 0},
    {"midi_touchpad_x", 0, 0},
    {"midi_touchpad_y", 0, 0},
    {"midi_touchpad_onoff", 0, 0},
    {"midi_touchpad_but1", 0, 0},
    {"midi_touchpad_but2", 0, 0},
    {"midi_touchpad_but3", 0, 0},
    {"midi_touchpad_but4", 0, 0},
    {"midi_touchpad_but5", 0, 0},
    {"midi_touchpad_but6", 0, 0},
    {"midi_touchpad_but7", 0, 0},
    {"midi_touchpad_but8", 0, 0},
    {"midi_touchpad_but9", 0, 0},
    {"midi_touchpad_but10", 0, 0},
    {"midi_touchpad_but11", 0, 0},
    {"midi_touchpad_but12", 0, 0},
    {"midi_relative_source1", 0, 0},
    {"midi_relative_source2", 0, 0},
    {"midi_relative_source3", 0, 0},
    {"midi_relative_master", 0, 0},
    {nullptr, 0, 0},
};

const midi_map_entry* midi_map = midi_map_table;

// The same key texts are asked for over and over (the mixer alone reads
// some seventy keys for every controller applied), so each thread remembers
// where it last found a text, by the text's address and the table's (some
// two hundred texts: the table's own and the callers' copies of them). A text
// is remembered in one of two neighbouring places, so that two texts whose
// addresses fall on the same place do not keep pushing each other out. A
// remembered row is taken again only when the table still reaches that far
// and the row still carries the text; otherwise the table is walked. The
// program's own table always reaches its last row (its names are never
// cleared), so only another table is walked up to the row to see that it
// does. The rows' names stay as they are while a table is in use.
namespace {
struct row_memo {
    const midi_map_entry* table;
    const char* key;
    int32_t row;
};
#define MIDI_MAP_MEMOS 1024
thread_local row_memo row_memos[MIDI_MAP_MEMOS];
}  // namespace

static bool memo_reaches(const midi_map_entry* table, int32_t row)
{
    if (table == midi_map_table)
        return row >= 0 && row < MIDI_MAP_ROWS;
    const midi_map_entry* e = table;
    while (e - table < row && e->name)
        e++;
    return e - table == row && e->name;
}

static const midi_map_entry* midi_map_row(const char* key)
{
    const midi_map_entry* table = midi_map;
    if (!key || !table)
        return nullptr;
    const size_t at = (((uintptr_t)key * 0x9E3779B97F4A7C15ull) >> 54) % MIDI_MAP_MEMOS;
    row_memo* place[2] = {&row_memos[at], &row_memos[at ^ 1]};
    for (row_memo* m : place) {
        if (m->table == table && m->key == key && memo_reaches(table, m->row)) {
            const midi_map_entry* e = table + m->row;
            if (e->name && (e->name == key || strcmp(e->name, key) == 0))
                return e;
        }
    }
    for (const midi_map_entry* e = table; e->name; e++)
        if (strcmp(e->name, key) == 0) {
            // The first place unless it holds another text of this table
            // and the second does not.
            row_memo* m = place[0]->table == table && place[0]->key != key && place[1]->table != table
                              ? place[1]
                              : place[0];
            *m = {table, key, (int32_t)(e - table)};
            return e;
        }
    return nullptr;
}

int32_t midi_map_controller(const char* key)
{
    const midi_map_entry* e = midi_map_row(key);
    return e ? e->controller : -1;
}

int32_t midi_map_changed(const char* key)
{
    const midi_map_entry* e = midi_map_row(key);
    return e && e->enabled && mod_input.cc_changed[e->controller] ? 1 : 0;
}

int32_t midi_map_value(const char* key)
{
    const midi_map_entry* e = midi_map_row(key);
    return e && e->enabled && mod_input.cc_changed[e->controller] ? mod_input.cc_value[e->controller] : -1;
}

static const char* midi_map_name(int controller, bool enabled_only)
{
    for (const midi_map_entry* e = midi_map; e && e->name; e++) {
        if ((e->enabled || !enabled_only) && e->controller == controller)
            return strncmp(e->name, "midi_", 5) == 0 ? e->name + 5 : e->name;
    }
    return nullptr;
}

const char* midi_map_name_for_controller(int controller)
{
    return midi_map_name(controller, true);
}

const char* midi_map_event_name(int controller)
{
    return midi_map_name(controller, false);
}

void midi_map_read(const char* key, int32_t* out)
{
    int32_t v = midi_map_value(key);
    if (v >= 0)
        *out = v;
}

void midi_map_read_byte(const char* key, int32_t* out)
{
    int32_t v = midi_map_value(key);
    if (v >= 0)
        *out = v == 127 ? 255 : v * 2;
}

void midi_map_read_range(const char* key, int32_t* out, int32_t min, int32_t max)
{
    int32_t v = midi_map_value(key);
    if (v >= 0)
        *out = (int32_t)(min + ((int64_t)max - min) * v / 127);
}

void midi_map_toggle(const char* key, int32_t* flag)
{
    if (midi_map_changed(key))
        *flag ^= 1;
}

void midi_map_toggle_byte(const char* key, uint8_t* flag)
{
    if (midi_map_changed(key))
        *flag ^= 1;
}
