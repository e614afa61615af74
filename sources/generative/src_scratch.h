// The scratch source: white scratch marks on black. 24 short curved strokes,
// each a smoothed random walk that lives a fraction of a second before a new
// one takes its place, and 12 thin vertical lines drifting sideways over the
// whole height, replaced when their life runs out. Every mark has its own
// brightness. No settings: nothing saved, loaded lines ignored, no input, a
// panel with only the background.
#pragma once
#include <cstdint>

#include "modules/module.h"

#define SCRATCH_STROKES 24
#define SCRATCH_LINES 12
#define SCRATCH_PIECES 5

// Pixels of the render frame (y down), milliseconds.
struct scratch_piece {
    float ctrl_x, ctrl_y;   // the pull of the piece
    float end_x, end_y;     // where it ends and the next begins
};

struct scratch_stroke {
    float pieces;   // SCRATCH_PIECES once made; 0 in a block never reset
    float start[2];
    scratch_piece piece[SCRATCH_PIECES];
    int32_t life;         // ms left; 50 .. 449 when made
    int32_t brightness;   // opacity of the central line, 32 .. 223
};

struct scratch_line {
    float x;       // column of the centre
    float speed;   // pixels a millisecond, negative to the left
    int32_t intensity;   // opacity of the central column, 32 .. 159
    int32_t life;        // ms left; 200 .. 599 when made
};

struct scratch_state {
    scratch_stroke stroke[SCRATCH_STROKES];
    scratch_line line[SCRATCH_LINES];
};

extern scratch_state scratch_block;

void src_scratch_proc(uint8_t cmd, module_ctx* ctx);

// New marks (render size), drawn with the calling thread's generator.
void scratch_stroke_restart(scratch_stroke* s);
void scratch_line_restart(scratch_line* l);
// Ages and moves the marks by elapsed ms; a mark whose life drops below 0 is
// replaced (one that reaches exactly 0 lives one more tick).
void scratch_tick(scratch_state* st, uint8_t elapsed);
// Clears frame and draws the strokes, then the lines.
void scratch_render(const scratch_state* st, uint32_t* frame);
