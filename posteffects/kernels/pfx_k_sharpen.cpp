/*
 * Sharpens one render-size frame into another with the active kernel set, then restores the
 * outermost rows and columns from the source.
 */
#include "posteffects/kernels/pfx_k_sharpen.h"

#include <cstring>

#include "app/engine_state.h"
#include "posteffects/kernels/pfx_kernels.h"

void pfx_k_sharpen(uint32_t* scratch, const uint32_t* frame)
{
    const int w = frame_width, h = frame_height;
    if (!scratch || !frame || scratch == frame || w < 1 || h < 1)
        return;
    if (w < 3 || h < 3) {
        memcpy(scratch, frame, (size_t)w * h * 4);
        return;
    }
    pfx_kernels_active()->sharpen(scratch, frame, w, h);
    // The border is copied after the kernel, so it holds the source's pixels whatever the set left
    // there.
    memcpy(scratch, frame, (size_t)w * 4);
    const size_t last = (size_t)(h - 1) * w;
    memcpy(scratch + last, frame + last, (size_t)w * 4);
    for (int y = 1; y < h - 1; y++) {
        scratch[(size_t)y * w] = frame[(size_t)y * w];
        scratch[(size_t)y * w + w - 1] = frame[(size_t)y * w + w - 1];
    }
}
