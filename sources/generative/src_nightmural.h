// The nightmural source: a painted night landscape in six picture layers
// (sky, stars, moon, hills, village, rock, back to front), each scrolling
// left at its own speed and repeating sideways; the sky, the moon and the
// rock also rise slowly. A pad on the panel pans the whole scene. The layers
// move by the slot's tick. No lines are saved or loaded, no input is taken.
#pragma once
#include <cstdint>

#include "gfx/picture.h"
#include "modules/module.h"

#define NIGHTMURAL_LAYERS 6

struct nightmural_state {
    float x[NIGHTMURAL_LAYERS];       // horizontal offsets, 0 down to above minus the layer's period
    float y[NIGHTMURAL_LAYERS];       // vertical drifts
    int32_t base_y[NIGHTMURAL_LAYERS];
    int32_t pan_x, pan_y;             // 0..640, 0..360: subtracted from every layer's position
};

extern nightmural_state nightmural_block;
// The six pictures, loaded once at start-up (a missing one stays empty and
// its layer is not drawn).
extern picture nightmural_layer[NIGHTMURAL_LAYERS];
extern const char* const nightmural_files[NIGHTMURAL_LAYERS];

void src_nightmural_proc(uint8_t cmd, module_ctx* ctx);

// The scene at rest.
void nightmural_reset(nightmural_state* st);
// Moves the layers by tick milliseconds.
void nightmural_tick(nightmural_state* st, int32_t tick);
// The layers over frame (render size), which is not cleared first.
void nightmural_render(const nightmural_state* st, uint32_t* frame);
// The repeat period of a layer in pixels.
int32_t nightmural_period(int32_t layer);
