// The mixer: the layer buffers, the crossfaders and the per-frame bookkeeping
// of which layer was rendered and which is needed.
#pragma once
#include <cstdint>

#include "mixer/gen_state.h"

#define MIXER_LAYERS 4
#define MIXER_XFADERS 3

struct mixer_state_rec {
    uint8_t layer_rendered[MIXER_LAYERS];
    uint8_t layer_requests[MIXER_LAYERS][MIXER_LAYERS];   // [requester][layer]
    uint8_t layer_need[MIXER_LAYERS];
    int32_t xfade[MIXER_XFADERS];        // crossfader positions 0-255
    int32_t xfade_prev[MIXER_XFADERS];
    uint32_t* layer_buffers[MIXER_LAYERS];
    uint32_t* layer_prev[MIXER_LAYERS];
    int32_t frame_delta_ms;
    gen_state mouse_gen;   // its two outputs shift the mouse position modules receive
};

extern mixer_state_rec mixer_state;

// A row of the mixer parameter table.
struct mixer_param {
    int32_t* value;
    int32_t last;   // last recorded value
};

extern mixer_param mixer_params[];
extern int32_t mixer_param_count;

void fader_init();
void mixer_init();
void mixer_reset();
void mixer_gens_step();
void mixer_tick(int32_t elapsed_ms);
void mixer_xfade_swap_prev();
// Hands the current input event to the type of a crossfader as its parameter
// input (1 the first, 2 the second, 0 the third); other values do nothing.
void fader_param_apply(int32_t fader);
