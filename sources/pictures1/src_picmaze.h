// The picmaze source: 256 walkers wander over the frame like the paths of a
// maze, each running in one of four directions for a random number of steps,
// then turning at random and away from the frame's edges. In the strip type
// every walker lays down a strip one pixel wide cut from two pictures mixed
// by a pulsing weight (trails with keep_bg, fading by levels); in the line
// type pairs of walkers are joined by anti-aliased lines coloured from the
// two pictures panning underneath. Overlays draw circles between close
// walkers (strips) or the pairs' lines mirrored through the centre (lines).
#pragma once
#include <cstdint>

#include "gfx/picture.h"
#include "modules/module.h"
#include "sources/frame/src_lines.h"
#include "sources/frame/src_pics.h"

#define PICMAZE_WALKERS 256

// dir: 0 right (+x), 1 left (-x), 2 down (+y), 3 up (-y).
struct picmaze_walker {
    int32_t run_x, run_y;   // where the current run started
    int32_t x, y;           // current place
    int32_t dir;
    int32_t run_start;      // engine time the run started at; -1 not yet
    int32_t run_steps;      // length of the run in steps
    int32_t step_ms;        // ms a step
    int32_t strip;          // strip length at the last strip render
};

struct picmaze_state {
    int32_t slides;   // walkers drawn
    int32_t type;     // 0 strips, 1 lines, others nothing
    int32_t v1, v2;   // lines: share of picture A's surplus width / height the pans sweep, 1/256
    int32_t v3, v4;   // run length: v3 + random mod v4 steps
    int32_t v5;       // ms a step
    int32_t v6;       // strip length
    int32_t v7;       // period of the strip-length wave, ms
    int32_t v8;       // its phase lag per walker, ms
    int32_t v9;       // its swing
    int32_t v10;      // period of the mixing-weight wave, ms
    int32_t v11;      // its swing
    int32_t v12;      // base mixing weight
    int32_t v13;      // overlay: walker distance below which shapes are drawn
    int32_t v14;      // period of the horizontal pan, ms
    int32_t v15;      // lines: period of the vertical pan, ms
    int32_t v16;      // overlay opacity factor
    int32_t jitter;   // strips: random extra length 0 .. jitter - 1; not saved
    uint8_t keep_bg, overlay, mid, skew;
    int32_t levels;   // below 255 the frame darkens to levels / 256 after drawing
    picmaze_walker walkers[PICMAZE_WALKERS];
    uint8_t col_r, col_g, col_b;   // overlay colour
    int32_t pic1, pic2;            // pictures A and B: list entries or -1 .. -4 for layers
    // Lines: what the colour function reads, set by the render before each
    // line (the picture is valid only during that line).
    const picture* line_pic;
    int32_t line_choice;
    int32_t pan_x, pan_y;
};

extern picmaze_state picmaze_block;
extern src_pic_list picmaze_pics;
extern const src_line_table picmaze_lines;

void src_picmaze_proc(uint8_t cmd, module_ctx* ctx);

// Moves every walker to where the engine time puts it, turning at the ends
// of runs and at the frame's edges.
void picmaze_tick(picmaze_state* st);
// One walker's turn at time t: a new direction, length and start.
void picmaze_turn(const picmaze_state* st, picmaze_walker* w, int32_t t);
// Draws a frame into frame, the layer frame of slot.
void picmaze_render(picmaze_state* st, int32_t slot, uint32_t* frame);

// Lines: 1 (the default) colours each point from per-frame tables of where
// every frame column and row reads the line picture, mixing it in one
// register; 0 asks the colour function point by point, the reference the
// tests compare with. Both draw the same bytes.
extern uint8_t picmaze_lines_direct;

// The radii the overlay circles of one frame may add up to: about 10 ms of
// circles at 1920 x 1080 on one core (unbounded, 255 walkers on one place
// drew 65,280 circles of radius 71).
#define PICMAZE_CIRCLE_WORK_MAX (1 << 17)
// The bound the frames use: PICMAZE_CIRCLE_WORK_MAX unless a harness that
// renders many small frames sets a smaller one (the bound's branch is the
// same at any value).
extern int64_t picmaze_circle_work_max;

// The overlay circles between close walkers, within the work above; returns
// the radii drawn.
int64_t picmaze_circles(const picmaze_state* st, uint32_t* frame);

// The two panels (command 11), built once, and their actions on the static
// block: the picture links (0 "prev", 1 "next", through the list only), the
// type links (0 "fx++" lowers the type, 1 "fx--" steps it modulo 2) and the
// "col" button (the colors tool's first colour).
void picmaze_build_panels(module_ctx* ctx);
void picmaze_pic1_step(int32_t index);
void picmaze_pic2_step(int32_t index);
void picmaze_type_step(int32_t index);
void picmaze_take_colour();
