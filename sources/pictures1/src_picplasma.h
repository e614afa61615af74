// The picplasma source: a picture redrawn with a plasma-like displacement.
// Each output row reads the picture as one run of pixels with a varying
// stride: the step after a pixel grows with its blue byte through a triangle
// table whose height pulses with the time and lags from row to row.
#pragma once
#include <cstdint>

#include "modules/module.h"
#include "sources/frame/src_lines.h"
#include "sources/frame/src_pics.h"

struct picplasma_state {
    int32_t pic;   // list entry, or -1 .. -4 for layers 1 to 4
    int32_t v1;    // period of the start-column swing, ms
    int32_t v2;    // range of the start-column swing, pixels
    int32_t v3;    // constant part of the displacement height
    int32_t v4;    // period of the displacement wave, ms
    int32_t v5;    // period of the swing of the row lag, ms
    int32_t v6;    // row lag: row y lags the wave by 0 .. v6 x y ms
    int32_t v7;    // range of the displacement wave before scaling
    int32_t v8;    // scale of the displacement wave, 1/1024
};

extern picplasma_state picplasma_block;
extern src_pic_list picplasma_pics;
extern const src_line_table picplasma_lines;

void src_picplasma_proc(uint8_t cmd, module_ctx* ctx);

// Draws a frame into frame, the layer frame of slot.
void picplasma_render(const picplasma_state* st, int32_t slot, uint32_t* frame);
// The largest displacement height the panel's ranges give: v3 64 plus the
// wave's 64 at the scale 1024.
#define PICPLASMA_PANEL_HEIGHT_MAX 128
// The displacement height a frame w pixels wide reads with at most: its
// width, and never less than the panel's largest. Heights loaded far past
// the panel (v3 and v7 load up to 100000) would move a read by more than
// an output row at once, every read landing on another page of a large
// picture; they are held there.
int64_t picplasma_height_most(int32_t frame_w);
// Row y's displacement table at time t: the step after a pixel of blue byte
// k is 1 + table[k].
void picplasma_table(const picplasma_state* st, int64_t t, int32_t y, int32_t table[256]);
// 1 (the default): eight rows read side by side, with the displacement
// tables of a frame made once for each height; 0: four rows at a time, each
// row making its table, the reference the tests compare with. Both write
// the same pixels.
extern uint8_t picplasma_wide;
// The two panels (command 11), built once, and their picture links (0
// "prev", 1 "next", over -4 .. count - 1 like the keys).
void picplasma_build_panels(module_ctx* ctx);
void picplasma_pic_step(int32_t index);
