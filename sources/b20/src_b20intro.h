// The b20intro source: the earlier production's line-art intro. A design of
// 50 green segments grows out of the layer's centre for 1.6 s, flickers out
// with rings at the segments' ends, and from 3.2 s after the reset the layer
// stays black. No settings, no panel, nothing saved.
#pragma once
#include <cstdint>

#include "modules/module.h"

struct src_b20intro_state {
    int32_t start_time;   // engine time at the last reset
};

struct src_b20intro_segment {
    int32_t x1, y1, x2, y2;   // on the 128 x 19 design grid; x1 -1 ends the table
};

#define B20INTRO_SEGMENTS 50
extern const src_b20intro_segment src_b20intro_segments[B20INTRO_SEGMENTS + 1];
extern src_b20intro_state src_b20intro_block;

void src_b20intro_proc(uint8_t cmd, module_ctx* ctx);

// The design's zoom divisor D, ring divisor R and ring base B at a width.
struct src_b20intro_scale {
    int32_t d, r, b;
};
src_b20intro_scale src_b20intro_scale_at(int32_t w);

void src_b20intro_render(const src_b20intro_state* st, uint32_t* frame);
