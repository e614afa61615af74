/*
 * Fills a triangle by writing one packed colour in runs between the slot's recorded columns, both
 * ends included, hence the added 1.
 */
#include "r3d/r3d_tri_flat.h"

#include <algorithm>

#include "gfx/gfx_pixel.h"
#include "r3d/r3d_span.h"

void r3d_tri_flat(uint32_t* frame, int32_t slot, const model3d_face* face, gfx_rgb colour)
{
    uint32_t value = gfx_rgb_value(colour);
    if (!r3d_span_triangle(slot, face, 2))
        return;
    size_t w = (size_t)frame_width;
    r3d_span_each_row(slot, [&](int32_t y, int32_t first, int32_t last) {
        std::fill_n(frame + y * w + first, last - first + 1, value);
    });
}
