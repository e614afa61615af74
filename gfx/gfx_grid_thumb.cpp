/*
 * Fills 36 x 27 thumbnails either by scaling a whole frame into a newly made picture or by copying
 * single pixels of an 80 x 60 picture through an index table into pixels that already exist.
 */
#include <cstring>

#include "gfx/gfx_grid.h"
#include "gfx/scalers.h"

#define THUMB80_W 80
#define THUMB80_H 60

void gfx_grid_from_frame(const uint32_t* frame, int w, int h, picture* thumb, int flip)
{
    // The picture is created before frame is tested, so a null frame still replaces the old
    // thumbnail.
    if (!gfx_pic_create32(thumb, GFX_GRID_W, GFX_GRID_H) || !frame)
        return;
    uint32_t* px = pic_px32(thumb);
    img_scale_bilinear32(px, GFX_GRID_W, GFX_GRID_H, frame, w, h, w);
    if (!flip)
        return;
    uint32_t row[GFX_GRID_W];
    // Rows are swapped from the outside in; with 27 rows the middle one, row 13, stays put.
    for (int top = 0, bottom = GFX_GRID_H - 1; top < bottom; top++, bottom--) {
        memcpy(row, px + top * GFX_GRID_W, sizeof row);
        memcpy(px + top * GFX_GRID_W, px + bottom * GFX_GRID_W, sizeof row);
        memcpy(px + bottom * GFX_GRID_W, row, sizeof row);
    }
}

void gfx_grid_from_thumb80(picture* thumb, const picture* source)
{
    if (!thumb || !thumb->pixels || thumb->kind != PIC_32BIT || thumb->width != GFX_GRID_W ||
        thumb->height != GFX_GRID_H)
        return;
    if (!source || !source->pixels || source->kind != PIC_32BIT || source->width != THUMB80_W ||
        source->height != THUMB80_H)
        return;
    // Without the library's table (before start-up, or when its memory could
    // not be had) the same grid points are worked out here.
    int32_t own[GFX_GRID_POINTS];
    const int32_t* grid = gfx_grid_tables[GFX_GRID_THUMB80];
    if (!grid) {
        gfx_grid_table_thumb80(own);
        grid = own;
    }
    uint32_t* dst = pic_px32(thumb);
    const uint32_t* src = pic_px32(source);
    // The largest index is 59 * 80 + 79 = 4799, which fits because the source size was checked
    // above.
    for (int i = 0; i < GFX_GRID_POINTS; i++)
        dst[i] = src[grid[i]];
}
