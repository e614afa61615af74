// The plasma source: two byte tables of 1920 x 1920 entries, each a sum of
// four sine waves, seen through two windows of the render size that drift
// with the engine time; the sum of the two bytes under a pixel picks its
// colour from a 256-entry ramp between two colours. The tables belong to the
// module: a new shape is built on the engine thread (command 2) when an
// instance asks for it ("gen1", "gen2"); renders only read them.
#pragma once
#include <cstdint>

#include "gfx/picture.h"
#include "modules/module.h"
#include "sources/frame/src_lines.h"

#define PLASMA_SIDE 1920
// The shortest drift period a line loads (the panel's minimum).
#define PLASMA_PERIOD_MIN 200
// The largest step of a shape's angle a table entry, either way, a line
// loads: a turn (a larger step draws the waves of a smaller one).
#define PLASMA_STEP_MAX 6.283185307179586

// The eight shape values of one table, in the order they are saved.
struct plasma_shape {
    float s1x, s2x, s1y, s2y, p1x, p2x, p1y, p2y;
};

struct plasma_state {
    int32_t ramp_from[3];   // blue, green, red of ramp entry 0
    int32_t ramp_to[3];     // the colour the ramp runs towards (entry 256)
    int32_t plasma1_tx, plasma1_ty, plasma2_tx, plasma2_ty;   // drift periods, ms
    plasma_shape shape1, shape2;
    uint8_t regen1, regen2;  // build the table again at the next tick
};

extern plasma_state plasma_block;
extern const src_line_table plasma_lines;
extern picture plasma_table1, plasma_table2;

void src_plasma_proc(uint8_t cmd, module_ctx* ctx);

// Fills a 1920 x 1920 byte table with 64 + 16 x the four sines (0..128).
void plasma_table_build(uint8_t* table, const plasma_shape* shape);
// Both tables made (once) and filled with the start-up shapes.
void plasma_init_tables();
// The tables an instance asked for built from its shapes, table 1 first;
// its flags cleared.
void plasma_rebuild(plasma_state* st);
// The window offsets of both tables at time t for a w x h frame.
struct plasma_windows {
    int32_t x1, y1, x2, y2;
};
plasma_windows plasma_offsets(const plasma_state* st, int32_t t, int32_t w, int32_t h);
// The 257 ramp entries (entry 256 repeats entry 255).
void plasma_ramp(const plasma_state* st, uint32_t ramp[257]);
// Draws the whole frame (render size); a frame without tables is cleared.
void plasma_render(const plasma_state* st, uint32_t* frame);
// The panel's "gen1" (index 0) and "gen2" (index 1) links.
void plasma_gen_click(int32_t index);
void plasma_build_panel(module_ctx* ctx);
