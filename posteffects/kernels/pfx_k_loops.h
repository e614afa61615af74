// What the reference loops and the vector sets of the posteffect kernels
// share: the blur weight grids and the per-pixel steps that define the bytes
// (the vector sets hand their leftover pixels to these).
#pragma once
#include <cstdint>

// One tap of a blur grid: column and row offset and weight.
struct pfx_tap {
    int8_t dx, dy;
    uint8_t w;
};

// A blur size: band width, shift (log2 of the weight sum), its taps. The
// grids reach only the pixel's own row and the rows below it, and never the
// pixel itself.
struct pfx_blur_grid {
    int n, shift, count;
    pfx_tap taps[24];
};

inline constexpr pfx_blur_grid pfx_blur_grids[6] = {
    {1, 2, 3, {{-1, 0, 1}, {1, 0, 1}, {0, 1, 2}}},
    {1, 3, 5, {{-1, 0, 1}, {1, 0, 1}, {-1, 1, 2}, {0, 1, 2}, {1, 1, 2}}},
    {2, 3, 6, {{-2, 0, 1}, {2, 0, 1}, {-1, 1, 2}, {0, 1, 1}, {1, 1, 2}, {0, 2, 1}}},
    {2, 4, 12, {{-2, 0, 1}, {-1, 0, 1}, {1, 0, 1}, {2, 0, 1},
                {-2, 1, 1}, {-1, 1, 2}, {0, 1, 3}, {1, 1, 2}, {2, 1, 1},
                {-2, 2, 1}, {0, 2, 1}, {2, 2, 1}}},
    {3, 4, 14, {{-3, 0, 1}, {3, 0, 1},
                {-3, 1, 2}, {-2, 1, 1}, {-1, 1, 1}, {0, 1, 1}, {1, 1, 1}, {2, 1, 1}, {3, 1, 2},
                {2, 2, 1},
                {-2, 3, 1}, {-1, 3, 1}, {0, 3, 1}, {1, 3, 1}}},
    {4, 5, 21, {{-4, 0, 1}, {-2, 0, 1}, {-1, 0, 1}, {1, 0, 1}, {2, 0, 1}, {4, 0, 1},
                {-3, 1, 3}, {-2, 1, 1}, {-1, 1, 3}, {0, 1, 4}, {1, 1, 3}, {2, 1, 1}, {3, 1, 3},
                {-2, 2, 1}, {0, 2, 1}, {2, 2, 1},
                {-3, 3, 1}, {-1, 3, 1}, {1, 3, 1}, {3, 3, 1},
                {0, 4, 1}}},
};

// One blurred pixel: s points at the source pixel, rows w pixels apart.
inline uint32_t pfx_blur_pixel(const pfx_blur_grid& g, const uint32_t* s, int w)
{
    uint32_t out = 0;
    for (int b = 0; b < 32; b += 8) {
        unsigned sum = 0;
        for (int t = 0; t < g.count; t++)
            sum += g.taps[t].w * ((s[(long)g.taps[t].dy * w + g.taps[t].dx] >> b) & 0xFF);
        out |= (sum >> g.shift) << b;
    }
    return out;
}

inline int pfx_byte(uint32_t p, int k)
{
    return (int)((p >> (8 * k)) & 0xFF);
}

// The eight-sample spread average at distance d around (x, y) of byte k of a
// w x h frame: samples at the corners and side midpoints of the square of
// half-side d, an offset that would leave the frame taken as 0, each sample
// divided by 8 before the sum.
inline int pfx_spread_byte(const uint32_t* s, int w, int h, int x, int y, int d, int k)
{
    int l = x - d >= 0 ? x - d : x, r = x + d < w ? x + d : x;
    int u = y - d >= 0 ? y - d : y, dn = y + d < h ? y + d : y;
    const uint32_t *up = s + (long)u * w, *mid = s + (long)y * w, *down = s + (long)dn * w;
    return (pfx_byte(mid[l], k) >> 3) + (pfx_byte(mid[r], k) >> 3) + (pfx_byte(up[x], k) >> 3) +
           (pfx_byte(up[l], k) >> 3) + (pfx_byte(up[r], k) >> 3) + (pfx_byte(down[l], k) >> 3) +
           (pfx_byte(down[x], k) >> 3) + (pfx_byte(down[r], k) >> 3);
}

inline uint32_t pfx_with_byte(uint32_t p, int k, int v)
{
    return (p & ~(0xFFu << (8 * k))) | ((uint32_t)v << (8 * k));
}
