// The picslicer source: one picture cut into slices whose sizes and source
// offsets follow sines of the engine time: full-height columns side by side
// and full-width bands top to bottom, each showing the picture from a
// shifted place. Options fade the slice borders, skip slices in a pattern,
// darken the result and draw a brightness-bent net of lines over it.
#pragma once
#include <cstdint>

#include "modules/module.h"
#include "sources/frame/src_lines.h"
#include "sources/frame/src_pics.h"

struct picslicer_state {
    int32_t photo_alfa;   // opacity of the slices; 255 copies them
    int32_t photo;        // list entry
    uint8_t dir_h;        // horizontal slices
    uint8_t dir_v;        // vertical slices
    uint8_t overlay;      // the net over the result
    int32_t levels;       // brightness of the result in 1/256; 255 none
    int32_t v1;           // base slice size, pixels
    int32_t v2;           // period of the size wave, ms
    int32_t v3;           // size swing
    int32_t v4;           // lag of the size wave per unit of phase
    int32_t v5;           // period of the first offset wave, ms
    int32_t v6;           // its lag per unit of phase
    int32_t v7;           // period of the second offset wave, ms
    int32_t v8;           // its lag per unit of phase
    int32_t v9;           // shade width, lines
    int32_t skip;         // skip pattern length; 0 draws every slice
    int32_t skip_add;     // shift of the pattern
    int32_t pos_x, pos_y;         // the net's corner offset
    int32_t pos2_x, pos2_y;       // the net's centre offset
    int32_t level_x, level_y;     // corner shift by brightness, 1/256
    int32_t level2_x, level2_y;   // centre shift by brightness, 1/256
    uint8_t col_r, col_g, col_b;  // colour of the net (kept in this order)
    int32_t overlay_alfa;         // opacity of the net
    uint8_t keep_bg;      // start from the slot's scratch frame, store back
    uint8_t shade;        // fade the slice borders
};

extern picslicer_state picslicer_block;
extern src_pic_list picslicer_pics;
extern const src_line_table picslicer_lines;
// "dir", loaded only, into an int32_t of its own: a value other than 0
// turns the horizontal slices on, 0 the vertical ones.
extern const src_line_table picslicer_dir_line;

void src_picslicer_proc(uint8_t cmd, module_ctx* ctx);

// Pixels the shade may mix in a frame: eight frames of 1920 x 1080. A wide
// shade over thin slices would mix every pixel thousands of times; past the
// allowance the slices' shade steps are left out in drawing order.
#define PICSLICER_WORK_MAX ((int64_t)8 * 1920 * 1080)

// Draws a frame into frame, the layer frame of slot; returns the shade's
// pixels, at most work_max.
int64_t src_picslicer_render(const picslicer_state* st, int32_t slot, uint32_t* frame,
                             int64_t work_max = PICSLICER_WORK_MAX);
// 0 draws the vertical slices' shade column by column through the sprite
// blits (the plain way, kept to check the blocks against).
extern uint8_t picslicer_shade_in_blocks;
// The net over frame, as the render's last step.
void picslicer_grid(const picslicer_state* st, uint32_t* frame);
// The panel (command 11): one window, built once; its picture links and
// its "col" button.
void picslicer_build_panel(module_ctx* ctx);
void picslicer_photo_step(int32_t index);
void picslicer_take_colour();
