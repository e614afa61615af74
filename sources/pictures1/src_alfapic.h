// The alfapic source: two pictures of its list, each laid flat through its
// alpha channel at an opacity or drawn turned and scaled, each moving along a
// timed path (in from a start offset, a hold at the rest position, out to an
// end offset) with an optional wobble; with its blend switch on, the two are
// drawn into two frames and mixed by one of the ten blend modes.
#pragma once
#include <cstdint>

#include "modules/module.h"
#include "sources/frame/src_lines.h"
#include "sources/frame/src_pics.h"

struct alfapic_state {
    uint8_t clear_bg;
    uint8_t on1, on2;
    int32_t level;             // mix level: picture 2's weight
    int32_t pic1, pic2;        // list entries
    int32_t x1, x2, y1, y2;    // pan of a large picture, or offset of a turned one; 0 .. 1024
    int32_t xx1, yy1;          // rest position, pixels
    int32_t xx1s, yy1s;        // where the move in starts, from the rest position
    int32_t xx1e, yy1e;        // where the move out ends, from the rest position
    int32_t xx2, yy2, xx2s, yy2s, xx2e, yy2e;
    int32_t start1, start2;    // engine time at which each path begins
    int32_t time1_dur, time2_dur;      // move in, ms
    int32_t time1_still, time2_still;  // hold, ms
    int32_t time1_fade, time2_fade;    // move out, ms
    uint8_t int1_lin, int2_lin;        // 1 linear, 0 eased
    int32_t x1add, x2add, y1add, y2add;       // wobble amplitude, pixels
    int32_t x1addt, x2addt, y1addt, y2addt;   // wobble period, ms; 0 none
    int32_t blend;             // blend mode
    uint8_t blend_mode;        // 1: draw the pictures into two frames and mix
    int32_t alfa1, alfa2;      // opacity when flat; 0 not drawn
    uint8_t roto1, roto2;      // 1: turned and scaled
    int32_t roto1_time, roto2_time;                // period of the angle wobble, ms
    int32_t roto1_angle, roto2_angle;              // 1/1024 of a turn
    int32_t roto1_angle_add, roto2_angle_add;      // one turn every so many ms
    int32_t roto1_time_angle, roto2_time_angle;    // wobble amplitude, 1/1024 of a turn
    int32_t roto1_scale, roto2_scale;              // units of 1/102.4
    uint8_t overlay;           // saved and loaded only
};

extern alfapic_state alfapic_block;
extern src_pic_list alfapic_pics;
extern const src_line_table alfapic_lines;

void src_alfapic_proc(uint8_t cmd, module_ctx* ctx);

// Where picture n (1 or 2) stands at engine time t, in pixels.
void alfapic_path(const alfapic_state* st, int n, int32_t t, int32_t* px, int32_t* py);
// Draws the two pictures into *target (Algorithms of the render command);
// may exchange *target with the slot's scratch frame.
void alfapic_render(const alfapic_state* st, int32_t slot, uint32_t** target);

struct gui_xy_pad;
// The two "BLACK" panels (command 11), built once; the pads' cross; the
// path links on the static block: 0 puts picture 1's rest position and
// offsets back to 0, 1 restarts its path now, 2 and 3 the same for picture 2.
void alfapic_build_panels(module_ctx* ctx);
void alfapic_pad_cross(gui_xy_pad* pad);
void alfapic_path_link(int32_t index);
