// The picblock source: once a period it cuts a random region out of its
// picture, scales it into a block of random size, shapes the block's alpha
// (solid, a ramp fading two edges, or the round mask) and lays it onto the
// frame where the region lies in the picture, at an opacity that pulses with
// the time; with keep_bg the blocks pile up into a collage.
#pragma once
#include <cstdint>

#include "gfx/picture.h"
#include "modules/module.h"
#include "sources/frame/src_lines.h"
#include "sources/frame/src_pics.h"

// Blocks are cut into the buffer of the slot that renders (slots 0 to 3).
#define PICBLOCK_BUFFERS 4
#define PICBLOCK_BUFFER_SIDE 800
// The round block's side, and the smallest mask that shapes it.
#define PICBLOCK_ROUND_SIDE 320

struct picblock_state {
    int32_t photo;        // list entry, or -1 .. -4 for layers 1 to 4
    int32_t block_step;   // period of the current block (time / v9); -1: cut on the next render
    int32_t v1, v2;       // smallest block width and height
    int32_t v3, v4;       // random part of the width and height
    int32_t v5, v6;       // how much wider and taller the cut region is
    int32_t v7, v8;       // swing of the region's width and height over 7 s
    int32_t v9;           // period of new blocks, ms
    int32_t v10;          // base opacity
    int32_t v11;          // period of the opacity pulse, ms
    int32_t v12;          // height of the pulse
    int32_t src_x, src_y; // corner of the region cut for the current block
    uint8_t keep_bg, fade_pic, clear_bg, round;
    uint8_t overlay;      // saved and loaded only
    uint8_t shad, shad_dir;
    picture block;        // the current block: its size, pixels in its slot's buffer
    int32_t src_w, src_h; // size of the region cut
    uint8_t col_r, col_g, col_b;   // saved and loaded only
};

extern picblock_state picblock_block;
extern src_pic_list picblock_pics;
extern const src_line_table picblock_lines;
// The block buffers and the round mask, made at start-up.
extern picture picblock_buffers[PICBLOCK_BUFFERS];
extern picture picblock_mask;

void src_picblock_proc(uint8_t cmd, module_ctx* ctx);

// Draws a frame into frame, the layer frame of slot.
void picblock_render(picblock_state* st, int32_t slot, uint32_t* frame);
// 1 when the round mask can shape a round block: 8-bit, at least 320 x 320.
int picblock_mask_usable();
// The two panels (command 11), built once.
void picblock_build_panels(module_ctx* ctx);
// The panel's picture links: 0 "prev", 1 "next", through the list only.
void picblock_photo_step(int32_t index);
