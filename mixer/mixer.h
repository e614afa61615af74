// The mixer: every value the operator changes while mixing, in one record,
// and the mixer's start-up and per-frame steps.
#pragma once
#include <cstdint>

#include "gfx/picture.h"
#include "mixer/gen_state.h"

#define MIXER_LAYERS 4
#define MIXER_FADERS 3
#define MIXER_NAME 30      // type names and their text parameters
#define MIXER_SEQ 8        // entries of a fader or blur sequence
#define MIXER_FKEYS 10

// The settings of one crossfader.
struct fader_state {
    int32_t mix;
    int32_t invert;             // one-shot: the compositor inverts the map once
    int32_t outline;
    int32_t outline_fade;
    int32_t outline_fade_dir;   // -1 or 1
    int32_t rotate;
    int32_t rotate_dir;         // -1 or 1
    float rotate_pos_f;
    int32_t rotate_pos;         // 0..255
    int32_t rotate_gen;
    int32_t rotate_add;
    char seq_type[MIXER_SEQ][MIXER_NAME];
    char seq_param[MIXER_SEQ][MIXER_NAME];
    int32_t seq_next;
    int32_t seq_play;
    float seq_pos;
    int32_t seq_delay;          // 0..127, 127 stands still
};

struct mixer_state_rec {
    uint8_t layer_rendered[MIXER_LAYERS];
    uint8_t layer_reads[MIXER_LAYERS][MIXER_LAYERS];   // [slot][layer]
    uint8_t layer_readers[MIXER_LAYERS];
    // Fader positions 0..255. Between the generator step and the swap before
    // the compositor the plain fields hold the generator-modulated positions
    // and the _eff copies the operator's; after the swap the other way round.
    int32_t cross_fade;
    int32_t cross_fade2;
    int32_t cross_fade3;
    int32_t cross_fade_eff;
    int32_t cross_fade2_eff;
    int32_t cross_fade3_eff;
    int32_t frame_ms;           // engine time of this frame
    int32_t fader_map;
    int32_t fader_map_3rd;
    int32_t fader2_map;
    int32_t fader3_map;
    int32_t blur;
    int32_t blur_gen;
    int32_t time_distort;
    int32_t time_distort_gen;
    int32_t time_distort_map;
    int32_t contrast;
    int32_t contrast_gen;
    int32_t brightness;
    int32_t brightness_gen;
    int32_t colorize;
    int32_t colorize_gen;
    int32_t colorize_color;
    int32_t colorize_color_gen;
    int32_t key_down;
    int32_t key_up;
    int32_t key_color;
    char fader_type_name[MIXER_NAME];
    char fader_param[MIXER_NAME];
    char fader2_type_name[MIXER_NAME];
    char fader2_param[MIXER_NAME];
    char fader3_type_name[MIXER_NAME];
    char fader3_param[MIXER_NAME];
    fader_state fader;
    fader_state fader2;
    fader_state fader3;
    int32_t fader_key_level;
    int32_t fader2_key_level;
    int32_t fader3_key_level;
    char blur_type[MIXER_NAME];
    char blur_seq[MIXER_SEQ][MIXER_NAME];
    int32_t blur_seq_next;
    int32_t blur_seq_play;
    float blur_seq_pos;
    int32_t fader_outline_r;
    int32_t fader_outline_g;
    int32_t fader_outline_b;
    int32_t fader2_outline_r;
    int32_t fader2_outline_g;
    int32_t fader2_outline_b;
    int32_t fader3_outline_r;
    int32_t fader3_outline_g;
    int32_t fader3_outline_b;
    uint8_t outline_rgb[MIXER_FADERS][3];   // per fader, this frame's outline colour
    gen_state cross_fade_gen;
    gen_state cross_fade2_gen;
    gen_state cross_fade3_gen;
    gen_state mouse_gen;    // its two outputs shift the mouse position modules receive
    gen_state gen;          // the master chain's generator
    uint8_t output_scanline_blank;
    int32_t output_scanline_blank_top_hei;
    int32_t output_scanline_blank_bottom_hei;
    int32_t key_level_clear;
    int32_t time_distort_type;   // 0 off, 1 "norm", 2 "fast", 3 "framemap"
    int32_t gray;
    int32_t effect_row_start;
    int32_t effect_row_start_add;
    int32_t effect_row_start_add_rand;
    int32_t effect_row_pos;
    int32_t effect_row_pos_add;
    int32_t effect_row_pos_add_rand;
    int32_t effect_row_size;
    int32_t effect_row_size_rand;
    int32_t master_level;
    int32_t gen_master_level;    // scales every generator's outputs, 0..127
    int32_t gen_master_freq;
    int32_t midi_note;           // 255 none
};

extern mixer_state_rec mixer_state;

// What mixer_init allocates and fills, kept for the run.
extern picture mixer_blur_mask_picture;   // 8-bit, render size
extern uint32_t* mixer_blur_frame;        // the master blur's history frame
extern uint32_t* mixer_tdist_ring;        // 17 render-size frames
extern uint8_t* mixer_tdist_map;          // one byte a pixel
extern uint8_t* mixer_tdist_luma;         // one byte a pixel: the brightness work area
// The render size (in pixels) the buffers above were made for; 0 when one
// of them is missing.
extern size_t mixer_buffer_pixels;
extern uint8_t mixer_satur_table[512];    // min(i, 255)
extern uint8_t mixer_grey_table[768];     // (B + G + R) / 3
// "f1".."f10" and "cf1".."cf10"; null where the key is absent.
extern const char* mixer_fkey_text[MIXER_FKEYS];
extern const char* mixer_ctrl_fkey_text[MIXER_FKEYS];

// The per-frame accumulators of mixer_tick.
struct mixer_tick_rec {
    int32_t rest;                  // of the unscaled time towards 20 ms
    int32_t slot_rest[MIXER_LAYERS];
    int32_t autochange_clock;      // ms
    int32_t autochange_last;       // last step played, -1 none
};

extern mixer_tick_rec mixer_ticks;
// Plays a preset of the automatic change: win_presets_pick, unless a test
// puts its own.
extern void (*mixer_autochange_play)(int32_t bank, int32_t entry);

void mixer_init();
void mixer_reset();
void mixer_gens_step();
void mixer_tick(int32_t t);
void mixer_xfade_swap_prev();
// Applies the mixer keys of the MIDI map whose controller has a message being
// applied now.
void mixer_midi_control();
// The music volume in percent, set by the MIDI control "midi_mixer_master_volume".
extern int32_t mixer_master_volume_pct;
// Hands the current input event to the type of a crossfader as its parameter
// input (1 the first, 2 the second, 0 the third); other values do nothing.
void fader_param_apply(int32_t fader);
