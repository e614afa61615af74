// Pieces the mixer windows share: sliders, the two-entry choices over
// mixer fields (on/off and direction pairs), the generator strips and the
// standard on/off labels.
#pragma once
#include <cstdint>

#include "gui/kit/core/gui_window.h"
#include "gui/kit/elements/gui_callback.h"
#include "gui/kit/elements/gui_choice.h"
#include "gui/kit/elements/gui_knob.h"
#include "gui/kit/elements/gui_number.h"
#include "gui/kit/elements/gui_slider.h"
#include "mixer/gen_state.h"

#define MIX_OFF "#05#~160~~161~"
#define MIX_ON "#01#~162~~163~"

// A slider record of the mixer windows (the bar made by its init message).
gui_slider mix_slider(uint8_t flags, const char* label, uint8_t width, uint8_t height, int32_t max, int32_t* value,
                      const char* help = "", void (*draw)(gui_slider*) = nullptr);

// How a pair's two entries stand for the field's values.
enum mix_pair_kind : uint8_t {
    MIX_PAIR_TOGGLE,      // entry 1 when the field is not 0; stores 1 or 0
    MIX_PAIR_RAW,         // the field is the entry, stored as it is
    MIX_PAIR_DIR_NEG,     // entry 1 when the field is negative; stores -1 or +1
    MIX_PAIR_DIR_NONPOS,  // entry 1 when the field is 0 or negative; stores -1 or +1
};

#define MIX_PAIRS_MAX 48

// Empties the pair records (before a build lays them out again).
void mix_pairs_reset();
// The next pair record over the field with its off and on labels; null once
// MIX_PAIRS_MAX are in use.
gui_choice* mix_pair(int32_t* field, mix_pair_kind kind, const char* off_label, const char* on_label);
// A toggle pair "<word>~166~" with the standard off and on indicators.
gui_choice* mix_toggle(int32_t* field, const char* off_label, const char* on_label);

// The controls of one generator: rand or len, sin, freq or off and hold as
// sliders and numbers, its title, wave and a jog over its output.
struct mix_gen_strip {
    gen_state* gen;
    int32_t len_view;   // 1: the r/l controls show len
    int32_t off_view;   // 1: the f/o controls show off
    gui_slider rand, len, sin, freq, off, hold;
    gui_slider_switch rand_len, freq_off;
    gui_label title;
    gui_number n_rand, n_len, n_sin, n_freq, n_off, n_hold;
    gui_number_switch n_rand_len, n_freq_off;
    gui_text_fn wave;
    gui_jog jog;
};

// Fills a strip for the generator (freq_max: the highest frequency).
void mix_gen_strip_make(mix_gen_strip* s, gen_state* gen, const char* title, int32_t freq_max);
// Adds its elements with the strip's top-left cell at (col, row).
void mix_gen_strip_place(gui_window* w, mix_gen_strip* s, int32_t col, int32_t row);
// The wave text and its click (wave + 1 mod 4) of a strip.
const char* win_gen_wave_text(void* strip, uint8_t* force);
void win_gen_wave_click(void* strip);
