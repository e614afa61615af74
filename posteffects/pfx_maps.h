// The geometric pixel maps: tables that name, for each output pixel, the
// source pixel it takes, built only when their parameter changes.
#pragma once
#include <cstdint>

#include "posteffects/pfx_buffers.h"

// The channel's zoom map for a size of 0 (identity) to W / 2 (every pixel
// the centre): the window from column size to W - size, rows in proportion,
// stretched over the frame. Sizes outside that range are brought into it.
void zoom_table_build(int32_t channel, int32_t size);

// Stretches the inclusive rectangle (x0, y0)..(x1, y1) of *frame over the
// whole frame, nearest pixel, through the channel's scratch frame, which is
// then exchanged with *frame. Corners are brought into the frame and put in
// order.
void pfx_rect_stretch(uint32_t** frame, int32_t channel, int32_t x0, int32_t y0, int32_t x1, int32_t y1);

// The channel's twirl or lens map for a square window of side width (at most
// PFX_LENS_SIDE; other sizes build nothing) and a strength (K = 4 x strength).
// Pixels farther than half the side from the centre map to themselves.
void twirl_map_build(int32_t channel, int32_t width, int32_t height, float strength);
void lens_map_build(int32_t channel, int32_t width, int32_t height, float strength);
// The same into any table of side x side entries.
void twirl_map_fill(int32_t* map, int32_t side, float strength);
void lens_map_fill(int32_t* map, int32_t side, float strength);

// An offset table from a picture pair: each pixel pulled amount / 255 of the
// way (0..255) toward the place the pair names; smooth 1 takes the 17-sample
// mean of the pictures inside the two-pixel border. Nothing is built unless
// both pictures are 8-bit W x H.
void offset_table_build(const pfx_offset_pair* pair, int32_t* table, int32_t amount, int32_t smooth);
