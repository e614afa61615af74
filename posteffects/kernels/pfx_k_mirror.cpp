// Border mirror fills. The pixels and rows read always lie outside the band
// being written, so both work in place.
#include "posteffects/kernels/pfx_k_mirror.h"

#include <cstring>

#include "app/engine_state.h"

// The right band is filled second, and at the smallest accepted width it reads pixels the left
// band has just written. With w = 6 and n = 5, pixel 5 takes pixel 0, itself a copy of pixel 3.
void pfx_k_mirror_cols(uint32_t* frame, int32_t n)
{
    const int32_t w = frame_width, h = n / 2;
    if (!frame || n < 0 || frame_height <= 0 || w < 2 * h + 2)
        return;
    for (int32_t y = 0; y < frame_height; y++) {
        uint32_t* row = frame + (size_t)y * w;
        for (int32_t j = 0; j < h; j++)
            row[h - 1 - j] = row[h + j];
        for (int32_t j = 0; j <= h; j++)
            row[w - h - 1 + j] = row[w - h - 2 - j];
    }
}

void pfx_k_mirror_rows(uint32_t* frame, int32_t n)
{
    const int32_t w = frame_width, hgt = frame_height, h = n / 2;
    // Needing n + 1 rows keeps the lowest source row, hgt - n - 1, from going negative.
    if (!frame || n < 0 || w <= 0 || hgt < n + 1)
        return;
    const size_t bytes = 4 * (size_t)w;
    auto row = [&](int32_t y) { return frame + (size_t)y * w; };
    for (int32_t k = 0; k < h; k++)
        memcpy(row(k), row(n - 1 - k), bytes);
    // For even n the last step, k = h, names one row as both source and target, and memcpy must
    // not get overlapping ranges.
    for (int32_t k = 0; k <= h; k++)
        if (hgt - 1 - k != hgt - n - 1 + k)
            memcpy(row(hgt - 1 - k), row(hgt - n - 1 + k), bytes);
}
