/*
 * Works out, as plain pixel indices, which pixel of a picture each grid point samples.
 */
#include "gfx/gfx_grid.h"

int32_t* gfx_grid_tables[GFX_GRID_TABLES];

void gfx_grid_table_frame(int32_t* out, int w, int h, int flip)
{
    for (int gy = 0; gy < GFX_GRID_H; gy++) {
        // For h = 60, gy = 13 gives 767 / 26, cut to row 29.
        int row = gy * (h - 1) / 26;
        if (flip)
            row = (h - 1) - row;
        for (int gx = 0; gx < GFX_GRID_W; gx++)
            out[gy * GFX_GRID_W + gx] = row * w + gx * (w - 1) / 35;
    }
}

void gfx_grid_table_thumb80(int32_t* out)
{
    gfx_grid_table_frame(out, 80, 60, 0);
}
