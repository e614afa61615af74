// The curves source: 32 thin white lines crawling over black. Each is a short
// piece of a long random path of quadratic Bezier segments; the piece slides
// along its path with the slot's time and starts again at the beginning when
// it passes the end. An instance gets new paths whenever it gets its
// defaults. No settings: nothing saved, loaded lines ignored, no input, a
// panel with only the background.
#pragma once
#include <cstdint>

#include "modules/module.h"

#define CURVES_PATHS 32
#define CURVES_SEGMENTS 29
#define CURVES_POINTS (2 * CURVES_SEGMENTS + 1)
// Random points drawn for a path: one more than the path uses.
#define CURVES_RANDOM_POINTS 32

// Positions along a path are in segment units: u lies in segment floor(u) at
// the fraction u - floor(u). Segment k is the curve of points 2k, 2k + 1 and
// 2k + 2 (x, y in output pixels).
struct curve_path {
    float piece_start;    // start of the visible piece
    float segments;       // the piece wraps when it passes this; 0: never made
    float piece_length;
    float ctrl_points[CURVES_POINTS][2];
};

struct curves_state {
    curve_path path[CURVES_PATHS];
};

extern curves_state curves_block;

void src_curves_proc(uint8_t cmd, module_ctx* ctx);

// A new random path (render size), drawn with the calling thread's generator.
void curve_path_generate(curve_path* p);
// Every piece moved by 0.002 segments a millisecond (elapsed: the tick).
void curves_tick(curves_state* st, uint8_t elapsed);
// Clears frame and draws every visible piece.
void curves_render(const curves_state* st, uint32_t* frame);
