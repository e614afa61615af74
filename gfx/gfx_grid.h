// Index tables of the 36 x 27 grid thumbnails: 972 pixel indices, grid point
// (gx, gy) of a w x h picture being column gx * (w - 1) / 35 of row
// gy * (h - 1) / 26.
#pragma once
#include <cstdint>

#include "gfx/picture.h"

#define GFX_GRID_W 36
#define GFX_GRID_H 27
#define GFX_GRID_POINTS 972

// The tables gfxlib start-up builds (null before it, or when their memory
// could not be had):
// the grid of an 80 x 60 thumbnail, and of a render-size frame counted from the
// top and from the bottom, at the render size of start-up.
enum {
    GFX_GRID_THUMB80 = 0,
    GFX_GRID_FRAME = 1,
    GFX_GRID_FRAME_FLIP = 2,
    GFX_GRID_TABLES = 3,
};
extern int32_t* gfx_grid_tables[GFX_GRID_TABLES];

// Fills out with the grid of a w x h frame; flip != 0 counts rows from the
// bottom.
void gfx_grid_table_frame(int32_t* out, int w, int h, int flip);
// Fills out with the grid of an 80 x 60 thumbnail.
void gfx_grid_table_thumb80(int32_t* out);

// Makes thumb a new 36 x 27 32-bit picture (its old pixels released, the new
// ones counted) holding the w x h frame scaled down bilinearly; flip != 0
// turns it upside down. Nothing is scaled when the allocation fails.
void gfx_grid_from_frame(const uint32_t* frame, int w, int h, picture* thumb, int flip);
// Fills the pixels of a 36 x 27 32-bit thumbnail from an 80 x 60 32-bit
// picture at the grid points; thumbnails or sources of other kinds or sizes
// are left alone.
void gfx_grid_from_thumb80(picture* thumb, const picture* source);
