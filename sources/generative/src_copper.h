// The copper source: up to 32 soft-edged colour bars swinging across a
// window of the frame on sine paths, each bar's colour cycling on three sine
// waves, over a background that is cleared, dimmed or kept from the source's
// previous frame. Thickness, opacity and the window's edges swing on their
// own waves. Everything follows the engine time, not the slot's tick.
#pragma once
#include <cstdint>

#include "modules/module.h"
#include "sources/frame/src_lines.h"

#define COPPER_BARS 32
// The thickest bars (the panel's bounds, also those of loading): a frame of
// 32 bars drawn both ways then stays far below the frame's time.
#define COPPER_SIZE_MAX 128
#define COPPER_AMP_MAX 64

struct copper_state {
    uint8_t keep_bg, clear_bg, erase, time_ds, dir_h, dir_v, shade;
    int32_t levels, shade_size, bar_cnt, alfa, alfa_time, alfa_amp, time1, mul1, bar_size, time2, amp2;
    int32_t x, y, w, h, sx, ax, sy, ay, sw, aw, sh, ah;
    int32_t col_r, col_rs, col_ra, col_g, col_gs, col_ga, col_b, col_bs, col_ba, col_rm, col_gm, col_bm;
};

extern copper_state copper_block;
extern const src_line_table copper_lines;
// Set by the mixer's time distortion once it has filled its history for
// this source.
extern int32_t copper_td_ready;

void src_copper_proc(uint8_t cmd, module_ctx* ctx);

// The window of this frame (time t, w x h frame): position and size.
struct copper_window {
    int32_t x, y, w, h;
};
copper_window copper_window_at(const copper_state* st, int32_t t, int32_t w, int32_t h);
// Bar i's colour at time t: red, green, blue.
void copper_colour(const copper_state* st, int32_t t, int32_t i, uint8_t rgb[3]);
// One frame into frame (render size) for the slot (its kept frame).
void copper_render(const copper_state* st, int32_t slot, uint32_t* frame);
// Loads one line (the window's bounds are the render size).
void copper_load(copper_state* st, const char* line);
void copper_build_panel(module_ctx* ctx);
