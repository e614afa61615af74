// The two point grids of the luma grid and the line drawer it calls, for
// tests that check the net point by point and line by line.
#pragma once
#include <cstdint>

#include "gfx/picture.h"

#define IMG_GRID_COLS 64
#define IMG_GRID_ROWS 48

struct img_grid_point {
    int32_t x, y;
};

// The points of one call: 49 x 65 cell corners and 48 x 64 cell centres,
// row after row.
struct img_luma_grid {
    img_grid_point corners[(IMG_GRID_ROWS + 1) * (IMG_GRID_COLS + 1)];
    img_grid_point centres[IMG_GRID_ROWS * IMG_GRID_COLS];
};

// Both grids from the brightness of the render-size frame.
void img_luma_grid_points(img_luma_grid* g, const uint32_t* frame, int32_t pos_x, int32_t pos_y,
                          int32_t level_x, int32_t level_y, int32_t pos2_x, int32_t pos2_y,
                          int32_t level2_x, int32_t level2_y);

// The line drawer of the net, gfx_line_aa's arguments; null (the default)
// draws with gfx_line_aa. Tests set it to count and record the lines.
typedef void (*img_grid_line_fn)(uint32_t* frame, int32_t x0, int32_t y0, int32_t x1, int32_t y1,
                                 gfx_rgb colour, uint8_t opacity, uint8_t skip_first);
extern img_grid_line_fn img_luma_grid_line_hook;
