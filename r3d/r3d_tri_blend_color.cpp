/*
 * Blends one colour over a triangle, looking up the colour's half of the mix once so that each
 * covered pixel needs lookups only for its own bytes.
 */
#include "r3d/r3d_tri_blend_color.h"

#include "gfx/coltab.h"
#include "gfx/gfx_pixel.h"
#include "r3d/r3d_span.h"

void r3d_tri_blend_color(uint32_t* frame, int32_t slot, const model3d_face* face, gfx_rgb colour, int32_t level)
{
    const uint8_t* table = r3d_span_coltab_triangle(slot, face, 2);
    if (!table)
        return;
    // Level 200 gives k = 100, leaving weight 27 for the frame.
    coltab_rows rows = coltab_mix_rows(table, (level & 255) >> 1);
    // The colour's side of the mix, bytes B, G, R.
    const uint8_t mixed[3] = {rows.put[colour[2]], rows.put[colour[1]], rows.put[colour[0]]};
    size_t w = (size_t)frame_width;
    r3d_span_each_row(slot, [&](int32_t y, int32_t first, int32_t last) {
        uint32_t* p = frame + y * w + first;
        for (uint32_t* end = p + (last - first); p <= end; p++) {
            gfx_coltab_mix_pixel(p, mixed, rows.keep);
            *p |= 0xFF000000u;
        }
    });
}
