/*
 * Blends a picture through a triangle, using the slot's spans to choose the pixels and the mixing
 * table to combine each pair of bytes.
 */
#include "r3d/r3d_tri_blend_picture.h"

#include "gfx/coltab.h"
#include "gfx/gfx_blit_region.h"
#include "r3d/r3d_span.h"

void r3d_tri_blend_picture(uint32_t* frame, int32_t slot, const model3d_face* face, const uint32_t* pixels,
                           int32_t level)
{
    if (!pixels) {
        r3d_span_reset(slot);
        return;
    }
    const uint8_t* table = r3d_span_coltab_triangle(slot, face, 2);
    if (!table)
        return;
    coltab_rows rows = coltab_mix_rows(table, (level & 255) >> 1);
    size_t w = (size_t)frame_width;
    r3d_span_each_row(slot, [&](int32_t y, int32_t first, int32_t last) {
        // One index serves both buffers, so the picture stays fixed to the frame and does not move
        // with the triangle.
        size_t at = y * w + first;
        uint32_t* p = frame + at;
        const uint32_t* s = pixels + at;
        auto mix = [&](uint32_t sc, uint32_t dc) { return rows.put[sc] + rows.keep[dc]; };
        for (uint32_t* end = p + (last - first); p <= end; p++, s++)
            *p = gfx_per_byte(*p, *s, mix) | 0xFF000000u;
    });
}
