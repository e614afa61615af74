// The vertical 3D loops every kernel set shares: the wires (which walk the
// rows as they are defined), one column of the solid reliefs as the
// reference walks it and one streak; and the fast forms of the solid
// reliefs, which give the bytes of the reference's column walks in an
// order that keeps each column's own order. lift holds the lift of a pixel
// by B + G + R (768 entries) or of a byte (256 entries).
#pragma once
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "app/engine_state.h"
#include "gfx/pix_kernels.h"

// Compiled for the instruction set of the including file.
#if defined(PIX_TARGET)
#define V3D_FN PIX_TARGET inline
#else
#define V3D_FN inline
#endif

namespace {

// Every fourth row from the top plotted lift + 1 rows up, on black.
V3D_FN void v3d_wire_luma(uint32_t* d, const uint32_t* s, const uint8_t* lift, int w, int h)
{
    memset(d, 0, 4 * (size_t)w * h);
    for (int y = 0; y < h; y += 4) {
        const uint32_t* row = s + (long)y * w;
        for (int x = 0; x < w; x++) {
            const long t = y - lift[pix_rgb_sum(row[x])] - 1;
            if (t >= 0)
                d[t * w + x] = row[x];
        }
    }
}

V3D_FN void v3d_wire_rgb(uint32_t* d, const uint32_t* s, const uint8_t* lift, int w, int h)
{
    memset(d, 0, 4 * (size_t)w * h);
    uint8_t* out = (uint8_t*)d;
    for (int y = 0; y < h; y += 4) {
        const uint8_t* row = (const uint8_t*)(s + (long)y * w);
        for (int x = 0; x < w; x++)
            for (int c = 0; c < 3; c++) {
                const uint8_t v = row[4 * x + c];
                const long t = y - lift[v] - 1;
                if (t >= 0)
                    out[4 * (t * w + x) + c] = v;
            }
    }
}

// Column x of the solid relief: the pen starts at the bottom row and only
// moves up; a source pixel paints from the pen up to its lifted row.
V3D_FN void v3d_line_luma_column(uint32_t* d, const uint32_t* s, const uint8_t* lift, int w, int h, int x)
{
    for (long p = h - 1, y = h - 1; y >= 0; y--) {
        const uint32_t px = s[y * w + x];
        for (const long t = y - lift[pix_rgb_sum(px)]; p >= t && p >= 0; p--)
            d[p * w + x] = px;
    }
}

// The same for each colour byte apart, with a pen of its own.
V3D_FN void v3d_line_rgb_column(uint32_t* d, const uint32_t* s, const uint8_t* lift, int w, int h, int x)
{
    const uint8_t* src = (const uint8_t*)s;
    uint8_t* out = (uint8_t*)d;
    for (int k = 0; k < 3; k++)
        for (long p = h - 1, y = h - 1; y >= 0; y--) {
            const uint8_t v = src[4 * (y * w + x) + k];
            for (const long t = y - lift[v]; p >= t && p >= 0; p--)
                out[4 * (p * w + x) + k] = v;
        }
}

// Every column's pen at once, source rows from the bottom up: each source
// row is read once and painted onto the rows just above it, where the pens
// are. (Lanes of columns moving their source rows together, or blocks of
// columns, lose to this order on noisy, smooth and random pictures alike.)
V3D_FN void v3d_line_luma(uint32_t* d, const uint32_t* s, const uint8_t* lift, int w, int h)
{
    int16_t pen[FRAME_SIZE_MAX];
    std::fill(pen, pen + w, (int16_t)(h - 1));
    for (int y = h - 1; y >= 0; y--) {
        const uint32_t* row = s + (long)y * w;
        for (int x = 0; x < w; x++) {
            const int t = y - lift[pix_rgb_sum(row[x])];
            int p = pen[x];
            if (p < t)
                continue;
            for (const int top = std::max(t, 0); p >= top; p--)
                d[(long)p * w + x] = row[x];
            pen[x] = (int16_t)p;
        }
    }
}

V3D_FN void v3d_line_rgb(uint32_t* d, const uint32_t* s, const uint8_t* lift, int w, int h)
{
    int16_t pen[3 * FRAME_SIZE_MAX];
    std::fill(pen, pen + 3 * w, (int16_t)(h - 1));
    uint8_t* out = (uint8_t*)d;
    for (int y = h - 1; y >= 0; y--) {
        const uint8_t* row = (const uint8_t*)(s + (long)y * w);
        for (int x = 0; x < w; x++)
            for (int k = 0; k < 3; k++) {
                const uint8_t v = row[4 * x + k];
                const int t = y - lift[v];
                int p = pen[3 * x + k];
                if (p < t)
                    continue;
                for (const int top = std::max(t, 0); p >= top; p--)
                    out[4 * ((long)p * w + x) + k] = v;
                pen[3 * x + k] = (int16_t)p;
            }
    }
}

// One streak: rows y down to y - l - 1 of the pixel's column fade from the
// pixel into what lies there, m out of 127 a row. Alpha becomes 0.
V3D_FN void v3d_streak(uint32_t* d, uint32_t px, int l, int y, int w, const uint8_t* coltab)
{
    const int m = 127 / (l + 1), last = std::min(l + 1, y);
    for (int j = 0; j <= last; j++) {
        uint32_t* q = d - (long)j * w;
        const uint8_t* put = coltab + (127 - j * m) * 256;
        const uint8_t* keep = coltab + j * m * 256;
        const uint32_t under = *q;
        uint32_t out = 0;
        for (int c = 0; c < 24; c += 8)
            out |= (uint32_t)(uint8_t)(put[px >> c & 255] + keep[under >> c & 255]) << c;
        *q = out;
    }
}

}  // namespace
