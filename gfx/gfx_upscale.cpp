/*
 * Fills the even output rows from the source, flipped upright, then blends the odd rows between
 * them from those finished rows, so the first pass must end before the second starts.
 */
#include "gfx/gfx_upscale.h"

#include <cstring>

#define SRC_W 320
#define SRC_H 240
#define DST_W 640
#define DST_H 480

// The mean of two pixels in B, G and R with both halves floored, over the
// alpha byte of keep.
static inline uint32_t between(uint32_t a, uint32_t b, uint32_t keep)
{
    // The masks drop the bit shifted in from the next channel; halves of at most 127 cannot carry,
    // and two 255s give 254.
    return (keep & 0xFF000000u) | (((a >> 1) & 0x007F7F7Fu) + ((b >> 1) & 0x007F7F7Fu));
}

void gfx_upscale_320x240(uint32_t* dst, const uint32_t* src)
{
    for (int k = 0; k < SRC_H; k++) {
        const uint32_t* s = src + (size_t)(SRC_H - 1 - k) * SRC_W;
        uint32_t* d = dst + (size_t)2 * k * DST_W;
        for (int x = 0; x < SRC_W - 1; x++) {
            d[2 * x] = s[x];
            d[2 * x + 1] = between(s[x], s[x + 1], d[2 * x + 1]);
        }
        d[DST_W - 2] = d[DST_W - 1] = s[SRC_W - 1];
    }
    for (int k = 0; k < SRC_H - 1; k++) {
        const uint32_t* above = dst + (size_t)2 * k * DST_W;
        const uint32_t* below = above + 2 * DST_W;
        uint32_t* d = dst + (size_t)(2 * k + 1) * DST_W;
        for (int x = 0; x < DST_W; x++)
            d[x] = between(above[x], below[x], d[x]);
    }
    // No even row lies below row 479, so it repeats row 478, alpha included.
    memcpy(dst + (size_t)(DST_H - 1) * DST_W, dst + (size_t)(DST_H - 2) * DST_W, DST_W * 4);
}
