// What the reference loops and the vector sets of the resize share: the tap
// record and the per-pixel steps that define the bytes (the vector sets hand
// their leftover pixels to these).
//
// The resize runs in two passes: each source row is resampled along the row
// into 16-bit channel values scaled by 64 (rounded, floor of negative
// halves), then six such rows are weighted into the destination row, scaled
// back (rounded) and clamped to 0..255. Weights are 14-bit fixed point and
// sum to 16384.
#pragma once
#include <cstdint>

// The six taps of one destination pixel: the first source pixel (the others
// follow it) and their weights.
struct pfx_rs_tap {
    int32_t first;
    int16_t w[6];
};

// One pixel's four channels along a row: s the source row, out four values.
inline void pfx_rs_row_pixel(int16_t* out, const uint32_t* s, const pfx_rs_tap& t)
{
    const uint8_t* p = (const uint8_t*)(s + t.first);
    for (int c = 0; c < 4; c++) {
        int32_t sum = 0;
        for (int k = 0; k < 6; k++)
            sum += t.w[k] * p[4 * k + c];
        out[c] = (int16_t)((sum + 128) >> 8);
    }
}

// One destination pixel from the four values at i of six rows.
inline uint32_t pfx_rs_col_pixel(const int16_t* const* rows, const int16_t* w, long i)
{
    uint32_t p = 0;
    for (int c = 0; c < 4; c++) {
        int32_t sum = 0;
        for (int k = 0; k < 6; k++)
            sum += w[k] * rows[k][i + c];
        int32_t v = (sum + (1 << 19)) >> 20;
        p |= (uint32_t)(v < 0 ? 0 : v > 255 ? 255 : v) << (8 * c);
    }
    return p;
}

inline void pfx_rs_row_ref(int16_t* out, const uint32_t* s, const pfx_rs_tap* taps, int dw)
{
    for (int x = 0; x < dw; x++)
        pfx_rs_row_pixel(out + 4 * x, s, taps[x]);
}

inline void pfx_rs_col_ref(uint32_t* d, const int16_t* const* rows, const int16_t* w, int dw)
{
    for (int x = 0; x < dw; x++)
        d[x] = pfx_rs_col_pixel(rows, w, 4 * (long)x);
}
