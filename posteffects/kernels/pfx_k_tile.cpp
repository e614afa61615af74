/*
 * Blends opposite frame edges into each other, or negates the frame, through the active kernel
 * set. The row pass finishes before the column pass starts, so corner pixels are blended twice.
 */
#include "posteffects/kernels/pfx_k_tile.h"

#include <algorithm>

#include "app/engine_state.h"
#include "posteffects/kernels/pfx_kernels.h"

void pfx_k_tile_seams(uint32_t* frame, int32_t size)
{
    const int w = frame_width, h = frame_height;
    if (!frame || size < 1 || w <= 0 || h <= 0)
        return;
    size = std::min(size, std::min(w, h));
    // The division may round down (size 7 gives 2387382), yet near is taken as the full weight
    // minus far, so each pair still sums exactly to PFX_TILE_FULL.
    const uint32_t step = PFX_TILE_FULL / (uint32_t)size;
    const pfx_kernels* k = pfx_kernels_active();
    for (int y = h - 1; y >= 0; y--)
        k->tile_row(frame + (size_t)y * w, w, size, step);
    for (int i = 0; i < size; i++) {
        uint32_t near = PFX_TILE_FULL - (uint32_t)i * step, far = (uint32_t)i * step;
        k->tile_rows(frame + (size_t)i * w, frame + (size_t)(h - 1 - i) * w, w, near, far);
    }
}

void pfx_k_negate(uint32_t* frame)
{
    if (frame)
        pfx_kernels_active()->negate(frame, engine_frame_pixels());
}
