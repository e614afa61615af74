// The mixer's MIDI controls: the mixer keys of the MIDI map applied to the
// mixer, the generators, the beat clock, snapshots, the timeline and the
// presets' automatic change; and presets played by MIDI notes.
#include "app/engine_clock.h"
#include "app/engine_state.h"
#include "control/midi_map.h"
#include "gui/win_presets.h"
#include "mixer/fader_maps.h"
#include "mixer/gen.h"
#include "mixer/mixer.h"
#include "mixer/preset.h"
#include "modules/mod_input.h"
#include "records/timeline.h"

// Turns MIDI input into changes of the mixer, the generators, the timeline and the presets window.
// A static table ties each mixer key to a conversion and to the variable or function it acts on.
// mixer_midi_control walks the table from top to bottom, and apply asks the MIDI map about each
// key and carries out the row's conversion. Played notes take a separate path:
// preset_play_midi_note looks up the preset that has the note and hands it to the presets window.
int32_t mixer_master_volume_pct;

// How a key's new value reaches its target.
enum midi_conv : uint8_t {
    CONV_LEVEL,         // the value 0..127 (with ctrl held into the second target)
    CONV_BYTE,          // 0..255
    CONV_MAP,           // a fader map number
    CONV_TOGGLE,        // the flag flips on any value
    // The same flip for a one-byte flag, reached through the row's flag pointer instead of target.
    CONV_TOGGLE_BYTE,
    CONV_NEGATE,        // the target changes sign on any value
    CONV_SCALE,         // value x mul / div
    CONV_ACTION,        // the action runs on any value
};

// Which pointers are set depends on conv, and apply uses target, flag and action without a null
// check. The macros below fill in the ones each conversion needs.
struct midi_control {
    const char* key;
    midi_conv conv;
    int32_t* target;
    // Null where ctrl makes no difference to the key.
    int32_t* ctrl_target;   // CONV_LEVEL with ctrl held
    uint8_t* flag;          // CONV_TOGGLE_BYTE
    // Both are 0 in rows of other conversions, so the division may run only for CONV_SCALE.
    int32_t mul, div;       // CONV_SCALE
    void (*action)();       // CONV_ACTION
};

// From 0 a press sets 1 and restarts the frame count. From any other value it sets 2 and leaves
// the count alone, so a press at 2 changes nothing and a new start needs the state back at 0.
static void save_avi()
{
    if (frame_record) {
        frame_record = 2;
    } else {
        frame_record = 1;
        frame_record_count = 0;
    }
}

// Rows hold addresses of fields inside mixer_state, so a reset that rewrites the record in place
// leaves them valid.
#define M mixer_state
// The key must be a string literal, since the group macros below join a prefix and an ending:
// "midi_mixer_fader2" and "_key_level" make "midi_mixer_fader2_key_level".
#define LEVEL(k, t) {k, CONV_LEVEL, &(t), nullptr, nullptr, 0, 0, nullptr}
#define LEVEL_CTRL(k, t, c) {k, CONV_LEVEL, &(t), &(c), nullptr, 0, 0, nullptr}
#define BYTE(k, t) {k, CONV_BYTE, &(t), nullptr, nullptr, 0, 0, nullptr}
#define MAP(k, t) {k, CONV_MAP, &(t), nullptr, nullptr, 0, 0, nullptr}
#define TOGGLE(k, t) {k, CONV_TOGGLE, &(t), nullptr, nullptr, 0, 0, nullptr}
#define TOGGLE_BYTE(k, t) {k, CONV_TOGGLE_BYTE, nullptr, nullptr, &(t), 0, 0, nullptr}
#define NEGATE(k, t) {k, CONV_NEGATE, &(t), nullptr, nullptr, 0, 0, nullptr}
// The value is multiplied before it is divided, which keeps small values: 64 x 100 / 127 gives 50,
// where dividing first would give 0.
#define SCALE(k, t, mul, div) {k, CONV_SCALE, &(t), nullptr, nullptr, mul, div, nullptr}
#define ACTION(k, f) {k, CONV_ACTION, nullptr, nullptr, nullptr, 0, 0, f}
// The eleven controls of one crossfader.
#define FADER_CONTROLS(p, f, map, level, r, g, b)                                                          \
    MAP(p "_fmap", M.map), LEVEL(p "_key_level", M.level), TOGGLE(p "_outline", M.f.outline),              \
        BYTE(p "_outline_r", M.r), BYTE(p "_outline_g", M.g), BYTE(p "_outline_b", M.b),                   \
        TOGGLE(p "_rotate", M.f.rotate), LEVEL(p "_rotate_add", M.f.rotate_add),                           \
        NEGATE(p "_rotate_dir", M.f.rotate_dir), TOGGLE(p "_seq", M.f.seq_play),                           \
        LEVEL(p "_seq_delay", M.f.seq_delay)
// The four controls of one generator.
#define GEN_CONTROLS(p, gen)                                                                               \
    LEVEL(p "_rnd", M.gen.rand), LEVEL(p "_sin", M.gen.sin), LEVEL(p "_frq", M.gen.freq),                  \
        LEVEL(p "_dly", M.gen.hold)

// In the order they are applied.
static const midi_control midi_controls[] = {
    BYTE("midi_mixer_xfade", M.cross_fade),
    LEVEL("midi_mixer_blur", M.blur),
    LEVEL("midi_mixer_tdistort", M.time_distort),
    BYTE("midi_mixer_xfade2", M.cross_fade2),
    BYTE("midi_mixer_xfade3", M.cross_fade3),
    LEVEL("midi_mixer_contrast", M.contrast),
    LEVEL("midi_mixer_brightness", M.brightness),
    LEVEL("midi_mixer_colorize", M.colorize),
    BYTE("midi_mixer_colorize_color", M.colorize_color),
    ACTION("midi_snap_screen", engine_request_screen_snap),
    ACTION("midi_snap_state", engine_request_state_snap),
    ACTION("midi_save_avi", save_avi),
    MAP("midi_mixer_tdistort_map", M.time_distort_map),
    TOGGLE("midi_mixer_fader_fmap_3rd", M.fader_map_3rd),
    TOGGLE_BYTE("midi_monoscope", monoscope),
    FADER_CONTROLS("midi_mixer_fader", fader, fader_map, fader_key_level, fader_outline_r, fader_outline_g,
                   fader_outline_b),
    FADER_CONTROLS("midi_mixer_fader2", fader2, fader2_map, fader2_key_level, fader2_outline_r,
                   fader2_outline_g, fader2_outline_b),
    FADER_CONTROLS("midi_mixer_fader3", fader3, fader3_map, fader3_key_level, fader3_outline_r,
                   fader3_outline_g, fader3_outline_b),
    GEN_CONTROLS("midi_mixer_fader_gen", cross_fade_gen),
    GEN_CONTROLS("midi_mixer_fader2_gen", cross_fade2_gen),
    GEN_CONTROLS("midi_mixer_fader3_gen", cross_fade3_gen),
    GEN_CONTROLS("midi_mixer_mouse_gen", mouse_gen),
    BYTE("midi_mixer_key_down", M.key_down),
    BYTE("midi_mixer_key_up", M.key_up),
    BYTE("midi_mixer_key_color", M.key_color),
    LEVEL_CTRL("midi_mixer_row_start", M.effect_row_start_add, M.effect_row_start_add_rand),
    LEVEL_CTRL("midi_mixer_row_pos", M.effect_row_pos_add, M.effect_row_pos_add_rand),
    LEVEL_CTRL("midi_mixer_row_size", M.effect_row_size, M.effect_row_size_rand),
    BYTE("midi_mixer_master_level", M.master_level),
    LEVEL("midi_generators_master_level", M.gen_master_level),
    SCALE("midi_mixer_master_volume", mixer_master_volume_pct, 100, 127),
    ACTION("midi_timeline_play", timeline_toggle),
    ACTION("midi_bpm_tap", gen_bpm_tap),
    ACTION("midi_bpm_sync", gen_bpm_resync),
    TOGGLE_BYTE("midi_presets_autochange", presets_gui.autochange),
    SCALE("midi_presets_autochange_time", presets_gui.autochange_time, 250, 1),
    TOGGLE_BYTE("midi_presets_autochange_xfade", presets_gui.xfade),
    SCALE("midi_presets_autochange_xfade_time", presets_gui.xfade_time, 250, 1),
};

static void apply(const midi_control& c)
{
    switch (c.conv) {
    // Ctrl diverts the value only in rows with a second target: midi_mixer_row_size then goes to
    // effect_row_size_rand and effect_row_size stays as it was.
    case CONV_LEVEL: midi_map_read(c.key, c.ctrl_target && mod_input.ctrl ? c.ctrl_target : c.target); break;
    case CONV_BYTE: midi_map_read_byte(c.key, c.target); break;
    // The range follows the number of fader maps: 10 maps give 0..9. One map or none gives 0..0,
    // so the upper end never falls below the lower.
    case CONV_MAP: midi_map_read_range(c.key, c.target, 0, fader_map_count > 1 ? fader_map_count - 1 : 0); break;
    case CONV_TOGGLE: midi_map_toggle(c.key, c.target); break;
    case CONV_TOGGLE_BYTE: midi_map_toggle_byte(c.key, c.flag); break;
    default:
        // Without this check a negation or an action would run again on each pass over the table,
        // and a scaled target would be overwritten though its control had not moved.
        if (!midi_map_changed(c.key))
            return;
        if (c.conv == CONV_NEGATE)
            *c.target = -*c.target;
        else if (c.conv == CONV_SCALE)
            *c.target = midi_map_value(c.key) * c.mul / c.div;
        else
            c.action();
    }
}

// A key without a change does not stop the walk, so several controls can take effect in one call.
void mixer_midi_control()
{
    for (const midi_control& c : midi_controls)
        apply(c);
}

void preset_play_midi_note(int32_t note)
{
    int32_t bank, entry;
    // PRESET_NOTE_NONE marks presets without a note: no note plays those.
    if (note < 0 || note > 127 || preset_find_by_note(note, &bank, &entry) != 0)
        return;
    win_presets_pick(bank, entry);
}
