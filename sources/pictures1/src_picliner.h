// The picliner source: one picture of its list drawn as moving lines. In
// horizontal mode every line is a column one pixel wide and as tall as the
// frame, in vertical mode a band 11 rows tall and as wide as the frame; each
// shows the picture's own pixels at its place, shifted by a swinging picture
// offset, at its own opacity. Positions, offset and opacities follow sines of
// the engine time with a lag per line; with keep_bg the frame carries over
// and the lines leave trails.
#pragma once
#include <cstdint>

#include "modules/module.h"
#include "sources/frame/src_lines.h"
#include "sources/frame/src_pics.h"

// Lines a band of the vertical mode covers.
#define PICLINER_BAND_ROWS 11

struct picliner_state {
    int32_t photo;             // list entry
    int32_t reset_time;        // engine time of the defaults; nothing reads it
    int32_t lines;             // lines drawn a frame
    int32_t scroll_period;     // ms for the lines to cross the frame once
    int32_t wobble_period;     // ms
    int32_t wobble_size;       // pixels: a line moves between +0 and +wobble_size
    int32_t wobble_lag;        // ms a line
    int32_t offset;            // pixels
    int32_t spacing;           // pixels between lines
    int32_t shift_period;      // ms of the picture-offset swing
    int32_t shift_depth;       // 1/1024 of the picture's surplus
    int32_t shift_lag;         // ms a line
    int32_t shift_lag_period;  // ms of the sine that lengthens the lag
    int32_t shift_lag_swing;   // extra lag a line, ms
    int32_t alpha_base;        // lowest opacity
    int32_t alpha_period;      // ms
    int32_t alpha_swing;       // opacity runs from alpha_base to alpha_base + alpha_swing
    int32_t alpha_lag;         // ms a line
    int32_t reserved[2];
    uint8_t keep_bg;
    uint8_t hor, ver;          // draw the columns, the bands
    uint8_t dirh, dirv;        // mirror the column, the band positions
};

extern picliner_state picliner_block;
extern src_pic_list picliner_pics;
extern const src_line_table picliner_lines;

void src_picliner_proc(uint8_t cmd, module_ctx* ctx);
// The panels' prev (0) and next (other) links on the static block.
void src_picliner_step(int32_t link);
// Command 11: the two panels, built once.
void picliner_build_panels(module_ctx* ctx);
// Lines a frame draws in one mode: a loaded count (up to 100000) past the
// frame's columns (rows, for the bands) would only go over places already
// drawn, so a frame draws at most side lines of each mode.
int64_t picliner_lines_drawn(int64_t lines, int64_t side);
// Draws the lines into frame for the source rendering in slot.
void picliner_render(const picliner_state* st, int32_t slot, uint32_t* frame);
