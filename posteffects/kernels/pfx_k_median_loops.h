// What the reference loops and the vector sets of the median share. A
// median of length M = 2L + 1 along a line of n pixels (pixel step `step`)
// writes pixels L .. n - L - 2, each byte the median of its window, window
// places outside that range counting as 0.
#pragma once
#include <algorithm>
#include <cstdint>
#include <cstring>

// The median at pixel x of a line: the window gathered and the middle value
// picked (for short windows and leftover pixels).
inline uint32_t pfx_median_pixel(const uint32_t* s, int x, long step, int n, int L)
{
    const int first = L, last = n - L - 2;
    uint32_t p = 0;
    uint8_t v[255];
    for (int c = 0; c < 4; c++) {
        int m = 0;
        for (int i = x - L; i <= x + L; i++)
            v[m++] = i < first || i > last ? 0 : (uint8_t)(s[i * step] >> (8 * c));
        std::nth_element(v, v + L, v + m);
        p |= (uint32_t)v[L] << (8 * c);
    }
    return p;
}

// The whole line with a running histogram, one byte of the pixels at a
// time: the window slides one pixel a step, and the median moves from the
// last one by the counts it passes (below: the window's values under it).
inline void pfx_median_line(uint32_t* d, const uint32_t* s, int n, long step, int L)
{
    const int first = L, last = n - L - 2;
    if (L < 1 || L > 127 || last < first)
        return;
    for (int c = 0; c < 4; c++) {
        const uint8_t* in = (const uint8_t*)s + c;
        uint8_t* out = (uint8_t*)d + c;
        const long bstep = 4 * step;
        uint16_t hist[256];
        memset(hist, 0, sizeof hist);
        hist[0] = (uint16_t)L;
        for (int i = first; i <= first + L; i++)
            hist[i > last ? 0 : in[i * bstep]]++;
        int m = 0, below = 0;
        while (below + hist[m] <= L)
            below += hist[m++];
        // The window leaves the zeros on the left, runs inside the range,
        // and enters the zeros on the right.
        for (int x = first; x <= last; x++) {
            out[x * bstep] = (uint8_t)m;
            if (x == last)
                break;
            const int gone = x - L < first ? 0 : in[(x - L) * bstep];
            const int come = x + L + 1 > last ? 0 : in[(x + L + 1) * bstep];
            hist[gone]--;
            hist[come]++;
            below += (come < m) - (gone < m);
            while (below > L)
                below -= hist[--m];
            while (below + hist[m] <= L)
                below += hist[m++];
        }
    }
}

inline void pfx_median_rows_ref(uint32_t* d, const uint32_t* s, int w, int h, int L)
{
    for (int y = 0; y < h; y++)
        pfx_median_line(d + (long)y * w, s + (long)y * w, w, 1, L);
}

inline void pfx_median_cols_ref(uint32_t* d, const uint32_t* s, int w, int h, int L)
{
    for (int x = 0; x < w; x++)
        pfx_median_line(d + x, s + x, h, w, L);
}
