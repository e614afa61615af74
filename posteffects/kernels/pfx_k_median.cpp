// The median kernel. Each length runs where the fast sets do it best: the
// networks of 3 and 5 and the sorted windows up to PFX_MEDIAN_SORTED down
// the columns, longer medians as running histograms along the rows. A
// direction the set does not run well is filtered on the turned frame (src
// then holds the filtered turned frame).
#include "posteffects/kernels/pfx_k_median.h"

#include <algorithm>
#include <cstring>

#include "app/engine_state.h"
#include "posteffects/kernels/pfx_k_mirror.h"
#include "posteffects/kernels/pfx_kernels.h"

// d (h x w) = s (w x h) turned about its diagonal, in tiles that stay in
// the cache.
static void transpose(uint32_t* d, const uint32_t* s, int32_t w, int32_t h)
{
    const int32_t tile = 32;
    for (int32_t y0 = 0; y0 < h; y0 += tile)
        for (int32_t x0 = 0; x0 < w; x0 += tile) {
            const int32_t y1 = std::min(h, y0 + tile), x1 = std::min(w, x0 + tile);
            for (int32_t y = y0; y < y1; y++)
                for (int32_t x = x0; x < x1; x++)
                    d[(size_t)x * h + y] = s[(size_t)y * w + x];
        }
}

void pfx_k_median(uint32_t* dst, uint32_t* src, int32_t level, int32_t type)
{
    const int32_t w = frame_width, h = frame_height;
    if (!dst || !src || dst == src || w < 1 || h < 1)
        return;
    const int32_t length = type ? h : w;
    const int32_t L = std::min({level, 127, (length - 2) / 3});
    if (L < 1) {
        memcpy(dst, src, 4 * (size_t)w * h);
        return;
    }
    const pfx_kernels* k = pfx_kernels_active();
    const bool down = L <= PFX_MEDIAN_SORTED;   // faster down the columns
    if (!type && (L <= 2 || !down)) {
        k->median_rows(dst, src, w, h, L);
    } else if (!type) {
        transpose(dst, src, w, h);
        k->median_cols(src, dst, h, w, L);
        transpose(dst, src, h, w);
    } else if (down) {
        k->median_cols(dst, src, w, h, L);
    } else {
        transpose(dst, src, w, h);
        k->median_rows(src, dst, h, w, L);
        transpose(dst, src, h, w);
    }
    if (type)
        pfx_k_mirror_rows(dst, 2 * L + 1);
    else
        pfx_k_mirror_cols(dst, 2 * L + 1);
}
