// The mixer parameter table, in its fixed order: the names are the words of
// "mixer" events and of state files.
#include "mixer/mixer.h"
#include "mixer/mixer_param.h"

// Binds each parameter name to a field of mixer_state, with its range and, where needed, its own
// text functions. The macros build the names from the field names, so lookups by name, text
// conversion and recording all work from these rows without knowing the record's layout. Renaming
// a generator or fader field used in a group macro therefore also changes the words that events
// and state files must use.
#define M mixer_state
// The -1 is last_recorded, not a limit. With no functions given, the range picks the text rules:
// 0..1 reads on/off words, -1..1 also reads "down" and "up", and other ranges read a number.
#define ROW(name, field, min, max) {name, &M.field, -1, min, max, nullptr, nullptr}
// The 0..255 does not limit what text can set, because the fader map parser ignores it and clamps
// to the number of maps.
#define MAP(name, field) {name, &M.field, -1, 0, 255, mixer_param_fadermap_parse, mixer_param_fadermap_format}
// Seven rows for each generator: GEN(mouse_gen, 127) starts with "mouse_gen_wave", bound to
// mixer_state.mouse_gen.wave. The on flag is left out, so the crossfade generators get a separate
// row for it. freq_max differs between uses: the text "128" stays 128 for a crossfade generator
// but becomes 127 for mouse_gen.
#define GEN(g, freq_max)                                                                            \
    ROW(#g "_wave", g.wave, 0, 7), ROW(#g "_rand", g.rand, 0, 127), ROW(#g "_sin", g.sin, 0, 127),     \
        ROW(#g "_freq", g.freq, 0, freq_max), ROW(#g "_off", g.off, 0, 127), ROW(#g "_len", g.len, 0, 127), \
        ROW(#g "_hold", g.hold, 0, 127)
// Twelve rows for each fader. The rotate_parse passed in must belong to the same fader f, since it
// also writes that fader's float position; a mismatched pair would set the integer in one fader
// and the float in another.
#define FADER(f, rotate_parse)                                                                           \
    ROW(#f "_mix", f.mix, 0, 1), ROW(#f "_invert", f.invert, 0, 1), ROW(#f "_outline", f.outline, 0, 1), \
        ROW(#f "_outline_fade", f.outline_fade, 0, 1), ROW(#f "_outline_fade_dir", f.outline_fade_dir, -1, 1), \
        ROW(#f "_rotate", f.rotate, 0, 1), ROW(#f "_rotate_gen", f.rotate_gen, 0, 1),                     \
        ROW(#f "_rotate_add", f.rotate_add, 0, 127), ROW(#f "_rotate_dir", f.rotate_dir, -1, 1),          \
        {#f "_rotate_pos", &M.f.rotate_pos, -1, 0, 255, rotate_parse, nullptr},                           \
        ROW(#f "_seq_play", f.seq_play, 0, 1), ROW(#f "_seq_delay", f.seq_delay, 0, 127)

// The count adds up as 5 generators x 7, 3 faders x 12 and 51 single rows, which makes 122. A new
// row needs MIXER_PARAM_ROWS raised with it, and the null name must stay last because the searches
// stop there.
mixer_param mixer_params[MIXER_PARAM_ROWS + 1] = {
    ROW("cross_fade", cross_fade, 0, 255),
    ROW("cross_fade2", cross_fade2, 0, 255),
    ROW("cross_fade3", cross_fade3, 0, 255),
    MAP("fader_map", fader_map),
    ROW("fader_map_3rd", fader_map_3rd, 0, 1),
    MAP("fader2_map", fader2_map),
    MAP("fader3_map", fader3_map),
    ROW("blur", blur, 0, 127),
    ROW("contrast", contrast, 0, 127),
    ROW("brightness", brightness, 0, 127),
    ROW("colorize", colorize, 0, 127),
    ROW("colorize_color", colorize_color, 0, 255),
    ROW("key_down", key_down, 0, 255),
    ROW("key_up", key_up, 0, 255),
    ROW("key_color", key_color, 0, 255),
    ROW("blur_gen", blur_gen, 0, 1),
    ROW("time_distort_gen", time_distort_gen, 0, 1),
    ROW("contrast_gen", contrast_gen, 0, 1),
    ROW("brightness_gen", brightness_gen, 0, 1),
    ROW("colorize_gen", colorize_gen, 0, 1),
    ROW("colorize_color_gen", colorize_color_gen, 0, 1),
    ROW("cross_fade_gen", cross_fade_gen.on, 0, 1),
    GEN(cross_fade_gen, 128),
    ROW("cross_fade2_gen", cross_fade2_gen.on, 0, 1),
    GEN(cross_fade2_gen, 128),
    ROW("cross_fade3_gen", cross_fade3_gen.on, 0, 1),
    GEN(cross_fade3_gen, 128),
    GEN(mouse_gen, 127),
    GEN(gen, 127),
    ROW("time_distort", time_distort, 0, 255),
    MAP("time_distort_map", time_distort_map),
    FADER(fader, mixer_param_rotate_pos_parse),
    FADER(fader2, mixer_param_rotate_pos2_parse),
    FADER(fader3, mixer_param_rotate_pos3_parse),
    ROW("fader_key_level", fader_key_level, 0, 127),
    ROW("fader2_key_level", fader2_key_level, 0, 127),
    ROW("fader3_key_level", fader3_key_level, 0, 127),
    ROW("blur_seq_play", blur_seq_play, 0, 1),
    ROW("fader_outline_r", fader_outline_r, 0, 255),
    ROW("fader_outline_g", fader_outline_g, 0, 255),
    ROW("fader_outline_b", fader_outline_b, 0, 255),
    ROW("fader2_outline_r", fader2_outline_r, 0, 255),
    ROW("fader2_outline_g", fader2_outline_g, 0, 255),
    ROW("fader2_outline_b", fader2_outline_b, 0, 255),
    ROW("fader3_outline_r", fader3_outline_r, 0, 255),
    ROW("fader3_outline_g", fader3_outline_g, 0, 255),
    ROW("fader3_outline_b", fader3_outline_b, 0, 255),
    ROW("time_distort_type", time_distort_type, 0, 3),
    ROW("gray", gray, 0, 1),
    ROW("key_level_clear", key_level_clear, 0, 1),
    ROW("effect_row_start", effect_row_start, 0, 255),
    ROW("effect_row_start_add", effect_row_start_add, 0, 255),
    ROW("effect_row_start_add_rand", effect_row_start_add_rand, 0, 255),
    ROW("effect_row_pos", effect_row_pos, 0, 255),
    ROW("effect_row_pos_add", effect_row_pos_add, 0, 255),
    ROW("effect_row_pos_add_rand", effect_row_pos_add_rand, 0, 255),
    ROW("effect_row_size", effect_row_size, 0, 255),
    ROW("effect_row_size_rand", effect_row_size_rand, 0, 255),
    ROW("midi_note", midi_note, 0, 255),
    {nullptr, nullptr, -1, 0, 0, nullptr, nullptr},
};
