// The lumatron source: two pictures drawn as luminance cut-outs over a
// black frame (only the pixels whose luminance lies in a range), each at a
// place that drifts across the frame and wraps around. Both pictures have
// the render size: list pictures are gathered only at that size, and other
// layers' frames have it.
#pragma once
#include <cstdint>

#include "modules/module.h"
#include "sources/frame/src_lines.h"
#include "sources/frame/src_pics.h"

struct lumatron_state {
    int32_t pic1, pic2;        // list entries, or -1 .. -4 for layers 1 to 4
    int32_t x1, y1, x2, y2;    // the pictures' top-left corners; not saved
    int32_t vx1, vy1;          // pixels a millisecond; not saved
    int32_t lo1, hi1;          // the first picture's luminance range, 0 .. 255; not saved
    int32_t vx2, vy2;
    int32_t lo2, hi2;
    uint8_t keep_bg;           // start from and store into the slot's kept frame
    uint8_t overlay;           // kept and saved; draws nothing
    uint8_t col_r, col_g, col_b;   // kept and saved; draw nothing
};

extern lumatron_state lumatron_block;
extern src_pic_list lumatron_pics;
extern const src_line_table lumatron_lines;

void src_lumatron_proc(uint8_t cmd, module_ctx* ctx);

// Moves both places by elapsed milliseconds, each wrapped once.
void lumatron_tick(lumatron_state* st, int32_t elapsed);
// Draws a frame into frame, the layer frame of slot.
void lumatron_render(const lumatron_state* st, int32_t slot, uint32_t* frame);
// 1 (the default): the frame and both pictures are worked a row at a time,
// while each row is in the cache; 0 forces the whole-frame passes one after
// the other (the reference the row pass is tested against).
extern uint8_t lumatron_row_pass;

// The panels (command 11): two windows titled "lumatron".
void lumatron_build_panels(module_ctx* ctx);
// "prev" (0) and "next" (1) of the picture links: through the list only.
void src_lumatron_pic1_link(int32_t index);
void src_lumatron_pic2_link(int32_t index);
// "col": the colors tool's first colour into col_r, col_g, col_b.
void src_lumatron_take_colour();
