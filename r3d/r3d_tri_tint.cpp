/*
 * Tints the frame in place: the span table supplies the covered pixel runs, and three 256-byte
 * table rows, one per colour byte, map each pixel's old bytes to new ones.
 */
#include "r3d/r3d_tri_tint.h"

#include "r3d/r3d_span.h"

void r3d_tri_tint(uint32_t* frame, int32_t slot, const model3d_face* face, gfx_rgb rgb)
{
    const uint8_t* table = r3d_span_coltab_triangle(slot, face, 8);
    if (!table)
        return;
    const uint8_t* b_row = table + (rgb[2] >> 1) * 256;
    const uint8_t* g_row = table + (rgb[1] >> 1) * 256;
    const uint8_t* r_row = table + (rgb[0] >> 1) * 256;
    size_t w = (size_t)frame_width;
    r3d_span_each_row(slot, [&](int32_t y, int32_t first, int32_t last) {
        uint32_t* p = frame + y * w + first;
        // Both ends are inclusive: first 3 and last 5 write three pixels.
        for (uint32_t* end = p + (last - first); p <= end; p++) {
            uint32_t d = *p;
            *p = (uint32_t)r_row[d >> 16 & 255] << 16 | (uint32_t)g_row[d >> 8 & 255] << 8 | b_row[d & 255];
        }
    });
}
