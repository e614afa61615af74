// Random block shuffle: one arrangement per call, one table lookup a pixel.
#include "posteffects/kernels/pfx_k_raster.h"

#include <cstddef>

#include "app/engine_state.h"
#include "platform/plat_rand.h"

void pfx_k_raster_draw(int32_t* pos, int32_t n)
{
    const int32_t cells = n * n;
    uint8_t taken[64] = {};
    for (int32_t k = 0; k < cells;) {
        const int32_t v = crt_rand() % cells;
        // A value already placed is drawn again without advancing k, so pos ends as a permutation;
        // taken has room for n up to 8.
        if (taken[v])
            continue;
        taken[v] = 1;
        pos[k++] = v;
    }
}

void pfx_k_raster_shuffle(uint32_t* dst, const uint32_t* src, int32_t n)
{
    // This runs before the draw, so a call refused here takes nothing from crt_rand; the draw
    // itself does not check n.
    if ((n != 4 && n != 8) || !dst || !src || dst == src)
        return;
    int32_t pos[64];
    pfx_k_raster_draw(pos, n);
    pfx_k_raster_apply(dst, src, n, pos);
}

void pfx_k_raster_apply(uint32_t* dst, const uint32_t* src, int32_t n, const int32_t* pos)
{
    const int32_t w = frame_width, h = frame_height;
    if (n < 1 || n > 8 || !dst || !src || dst == src || !pos || w <= 0 || h <= 0)
        return;
    ptrdiff_t off[64];
    // Each place becomes a pixel offset from a block's top left, worked out once for all blocks:
    // with n = 4 and w = 100, place 6 is row 1, column 2, offset 102.
    for (int32_t k = 0; k < n * n; k++)
        off[k] = (ptrdiff_t)(pos[k] % n) + (ptrdiff_t)(pos[k] / n) * w;
    const int32_t bands = h / n, blocks = w / n;
    for (int32_t b = 0; b < bands; b++)
        for (int32_t q = 0; q < blocks; q++) {
            const size_t top = (size_t)b * n * w + (size_t)q * n;
            const uint32_t* s = src + top;
            uint32_t* d = dst + top;
            for (int32_t r = 0; r < n; r++)
                for (int32_t c = 0; c < n; c++)
                    d[(size_t)r * w + c] = s[off[r * n + c]];
        }
}
