// The mtadist source: one picture (or another layer's output) distorted
// column by column. Every output column shows one column of the picture and
// a vertical window of it, centred on the picture's middle, stretched to the
// frame's height. The window's height follows a sine travelling along the
// columns and a sine pushed by the sound spectrum under the column; the
// source column scrolls with the time, is pushed sideways by the spectrum
// and comes mirrored past the picture's right edge.
#pragma once
#include <cstdint>

#include "app/engine_state.h"
#include "modules/module.h"
#include "sources/frame/src_lines.h"
#include "sources/frame/src_pics.h"

// The list keeps fewer pictures than the frame's.
#define MTADIST_PICS_MAX 128
// Column tables for every render width.
#define MTADIST_COLS_MAX FRAME_SIZE_MAX

struct mtadist_state {
    int32_t div1_add;         // offset of both spectrum divisors
    int32_t div1_mul;         // gain of the spectrum sum on the first, 1/256
    int32_t div2_add;         // saved and loaded; the render does not read it
    int32_t div2_mul;         // gain on the second divisor, 1/256
    int32_t time1;            // period of the travelling window wave, ms
    int32_t time1_mul;        // its lag a column, ms
    int32_t time1_amp;        // its amplitude, picture rows
    int32_t time2;            // period of the spectrum-driven window wave, ms
    int32_t time2_amp;        // its amplitude, picture rows
    int32_t time2_fft_mul;    // its phase push, ms a unit of level
    int32_t hor_shift_speed;  // ms a pixel of the sideways scroll
    int32_t hor_fft_mul;      // sideways push, pixels a unit of level
    int32_t pic;              // list entry, or -1 .. -4 for layers 1 to 4
};

extern mtadist_state mtadist_block;
extern src_pic_list mtadist_pics;
extern const src_line_table mtadist_lines;

void src_mtadist_proc(uint8_t cmd, module_ctx* ctx);
// Command 11: the two panels, built once.
void mtadist_build_panels(module_ctx* ctx);
// Draws the distorted picture into frame for the source rendering in slot.
void mtadist_render(const mtadist_state* st, int32_t slot, uint32_t* frame);
