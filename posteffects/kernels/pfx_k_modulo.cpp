/*
 * Builds one brightness ramp across the columns and one down the rows, then hands both with the
 * frame to the active kernel set, which does the per-pixel work in place.
 */
#include "posteffects/kernels/pfx_k_modulo.h"

#include "app/engine_state.h"
#include "posteffects/kernels/pfx_kernels.h"

void pfx_modulo_ramp(uint8_t* ramp, int n, int tent)
{
    if (!tent) {
        for (int i = 0; i < n; i++)
            ramp[i] = (uint8_t)(n > 1 ? 255 * (n - 1 - i) / (n - 1) : 255);
        return;
    }
    // With n = 7, h is 3 and the ramp reads 0, 127, 255, 255, 255, 127, 0.
    const int h = n / 2;
    for (int i = 0; i < h; i++)
        ramp[i] = ramp[n - 1 - i] = (uint8_t)(h > 1 ? 255 * i / (h - 1) : 0);
    if (n % 2)
        ramp[h] = 255;
}

void pfx_k_modulo(uint32_t* frame, uint8_t type)
{
    const int w = frame_width, h = frame_height;
    // The size limits also keep both ramps within their fixed stack arrays.
    if (!frame || type >= PFX_MODULO_TYPES || w <= 0 || h <= 0 || w > FRAME_SIZE_MAX || h > FRAME_SIZE_MAX)
        return;
    uint8_t xs[FRAME_SIZE_MAX], ys[FRAME_SIZE_MAX];
    pfx_modulo_ramp(xs, w, type == PFX_MODULO_TENT);
    pfx_modulo_ramp(ys, h, type != PFX_MODULO_FALL);
    pfx_kernels_active()->modulo(frame, xs, ys, w, h);
}
