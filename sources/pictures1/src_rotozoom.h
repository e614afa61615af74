// The rotozoom source: two list pictures, each turned and zoomed about a
// point and repeated endlessly over the frame, spun, wobbled and swung by the
// engine time, mixed at a level that may swing on a sine by one of the ten
// blend modes.
#pragma once
#include <cstdint>

#include "modules/module.h"
#include "sources/frame/src_lines.h"
#include "sources/frame/src_pics.h"

struct rotozoom_state {
    int32_t blend;    // blend mode 0 .. 9; other values mix nothing
    int32_t alfa;     // level of picture 1 over picture 2
    int32_t alfa_t;   // period of the level swing, ms; 0 none
    int32_t alfa_a;   // amplitude of the level swing
    int32_t p1, p2;   // list entries
    int32_t x1, y1;   // where picture 1's centre lands
    int32_t x2, y2;
    uint8_t adir1, adir2;   // reverse the angle
    int32_t ans1, ans2;     // base angle, 1/256 turn
    int32_t anp1, anp2;     // one turn of spin every anp ms; 0 none
    int32_t ant1, ant2;     // period of the angle wobble, ms; 0 none
    int32_t ana1, ana2;     // wobble amplitude, 1/128 radian
    int32_t zms1, zms2;     // picture pixels per screen pixel, 1/128
    int32_t zmt1, zmt2;     // period of the zoom swing, ms; 0 none
    int32_t zma1, zma2;     // zoom swing, 1/256 step per pixel
};

extern rotozoom_state rotozoom_block;
extern src_pic_list rotozoom_pics;
extern const src_line_table rotozoom_lines;

void src_rotozoom_proc(uint8_t cmd, module_ctx* ctx);

// The level of picture 1 at time t, 0 .. 255.
int32_t rotozoom_level(const rotozoom_state* st, int64_t t);
// Picture k's (1 or 2) angle in radians and zoom at time t.
void rotozoom_turn(const rotozoom_state* st, int32_t k, int64_t t, float* angle, float* zoom);
// Draws and mixes into *target; the slot's scratch frame holds picture 1
// and may change places with *target.
void rotozoom_render(const rotozoom_state* st, int32_t slot, uint32_t** target);
struct gui_xy_pad;
// The two "BLACK" panels (command 11), built once, and the pads' cross.
void rotozoom_build_panels(module_ctx* ctx);
void rotozoom_pad_cross(gui_xy_pad* pad);
