// The picwave source: two pictures cross-faded through a wave. The frame is
// laid down as a walk of one-row segments whose lengths, sway, source row and
// mixing weight follow sines of the time; an overlay draws polylines along
// the sway each row recorded.
#pragma once
#include <cstdint>

#include "app/engine_state.h"
#include "modules/module.h"
#include "sources/frame/src_lines.h"
#include "sources/frame/src_pics.h"

// The work a frame's walk may take. A step at the trough of its wave moves
// the walk one column, so a row can take as many segments as picture A has
// columns (16384 at most), each blitting a row of both pictures. A segment
// counts PICWAVE_SEGMENT_WORK for its step, sines and blits plus the pixels
// it blits inside the frame, or PICWAVE_SEGMENT_OFF_WORK when it lies wholly
// off the frame (it only steps); the walk stops once the frame has taken
// PICWAVE_WORK_MAX, or PICWAVE_WORK_FRAMES times its pixels on a frame
// larger than full HD (whose rows take more segments). At full HD that is
// about a tenth above the walk of a full-HD picture A at the panel's
// smallest step, and a twentieth of the walk that moves a column every
// segment.
#define PICWAVE_SEGMENT_WORK 128
#define PICWAVE_SEGMENT_OFF_WORK 16
#define PICWAVE_WORK_MAX ((int64_t)1 << 24)
#define PICWAVE_WORK_FRAMES 8
// The work a walk may take on a frame of w x h pixels.
int64_t picwave_work_allowance(int32_t w, int32_t h);

struct picwave_state {
    int32_t pic1, pic2;   // pictures A and B: list entries or -1 .. -4 for layers
    int32_t v1;           // period of the weight's slow swing, ms
    int32_t v2;           // phase lag per segment of the step wave and the first vertical wave, ms
    int32_t v3;           // phase lag per segment of the second vertical wave, ms
    int32_t v4;           // period of the step wave, ms
    int32_t v5;           // step size: a segment advances 0 .. v5 pixels
    int32_t v6;           // period of the sway, ms
    int32_t v7, v8;       // periods of the two vertical waves, ms
    int32_t v9;           // amplitude of the sway, pixels
    int32_t v10;          // overlay: horizontal offset of the lines
    int32_t v11;          // overlay: number of lines and their vertical step
    int32_t v12;          // overlay: opacity
    int32_t v13;          // overlay: spacing of the lines
    int32_t cros;         // added to the weight; not saved
    int32_t row_x[FRAME_SIZE_MAX];   // per row, the smoothed place the last wave pass recorded
    uint8_t keep_bg, overlay;
    uint8_t col_r, col_g, col_b;     // overlay colour
};

extern picwave_state picwave_block;
extern src_pic_list picwave_pics;
extern const src_line_table picwave_lines;

void src_picwave_proc(uint8_t cmd, module_ctx* ctx);

// Draws a frame into frame, the layer frame of slot.
void picwave_render(picwave_state* st, int32_t slot, uint32_t* frame);
// The weight of picture B for row a at time t, 0 .. 255.
int32_t picwave_weight(const picwave_state* st, int64_t t, int32_t a);
// 1 (the default): the segments' wave sines are kept per slot under the
// remainders of their angles and looked up; 0 works each one out, the
// reference the tests compare with. Both give the same doubles.
extern uint8_t picwave_sines_kept;
// The two panels (command 11), built once, and their actions on the static
// block: the picture links (0 "prev", 1 "next", through the list only) and
// the "col" button (the colors tool's first colour).
void picwave_build_panels(module_ctx* ctx);
void picwave_pic1_step(int32_t index);
void picwave_pic2_step(int32_t index);
void picwave_take_colour();
