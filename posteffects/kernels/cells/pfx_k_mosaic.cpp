// The mosaic kernels.
#include "posteffects/kernels/cells/pfx_k_mosaic.h"

#include <cstring>

#include "app/engine_state.h"
#include "app/mem.h"
#include "posteffects/kernels/pfx_k_scratch.h"
#include "posteffects/kernels/pfx_k_tables.h"

// Pixels x of the row take the first pixel of their run of s.
static void runs(uint32_t* row, int w, int s)
{
    for (int x0 = 0; x0 < w; x0 += s) {
        const uint32_t v = row[x0];
        const int end = x0 + s < w ? x0 + s : w;
        for (int x = x0 + 1; x < end; x++)
            row[x] = v;
    }
}

void pfx_k_mosaic(uint32_t** frame, int32_t type, int32_t size)
{
    if (!frame || !*frame || size < 1 || type < PFX_MOSAIC_SQR || type > PFX_MOSAIC_VER)
        return;
    uint32_t* f = *frame;
    const int w = frame_width, h = frame_height;
    const size_t row = 4 * (size_t)w;
    for (int y = 0; y < h; y++) {
        uint32_t* line = f + (size_t)y * w;
        const int first = y - y % size;
        if (type == PFX_MOSAIC_HOR)
            runs(line, w, size);
        else if (y != first)
            memcpy(line, f + (size_t)first * w, row);   // the cell's first row, done already
        else if (type == PFX_MOSAIC_SQR)
            runs(line, w, size);
    }
}

// Whole cells of c only: the first row of each cell row takes runs of c up
// to the last whole cell, the cell row's other rows copy that part of it.
static void cells_plain(uint32_t** frame, int c)
{
    if (!frame || !*frame)
        return;
    uint32_t* f = *frame;
    const int w = frame_width, cols = w / c * c, rows = frame_height / c * c;
    for (int y0 = 0; y0 < rows; y0 += c) {
        uint32_t* first = f + (size_t)y0 * w;
        runs(first, cols, c);
        for (int y = y0 + 1; y < y0 + c; y++)
            memcpy(f + (size_t)y * w, first, 4 * (size_t)cols);
    }
}

void pfx_k_mosaic8(uint32_t** frame)
{
    cells_plain(frame, 8);
}

void pfx_k_mosaic16(uint32_t** frame)
{
    cells_plain(frame, 16);
}

// B, G and R of a pixel in 16-bit places of a 64-bit word, so that a byte
// times a weight (at most 255 x 255) stays in its place.
static inline uint64_t spread(uint32_t p)
{
    return (uint64_t)(p & 0xFF) | (uint64_t)(p & 0xFF00) << 8 | (uint64_t)(p & 0xFF0000) << 16;
}

// One shaded cell of c x c (c = 8 reads every other entry of the 16 x 16
// tables) from its four spread corners; alpha from the scratch frame.
template <int C>
static void shade_cell(uint32_t* d, int w, const uint64_t corner[4])
{
    const uint8_t* tl = pfx_mosaic_weights[0];
    const uint8_t* tr = pfx_mosaic_weights[1];
    const uint8_t* bl = pfx_mosaic_weights[2];
    const uint8_t* br = pfx_mosaic_weights[3];
    const int step = 16 / C;
    for (int dy = 0; dy < C; dy++) {
        uint32_t* out = d + (size_t)dy * w;
        const int base = 16 * step * dy;
        for (int dx = 0; dx < C; dx++) {
            const int i = base + step * dx;
            const uint64_t s = corner[0] * tl[i] + corner[1] * tr[i] + corner[2] * bl[i] + corner[3] * br[i];
            const uint32_t rgb = (uint32_t)(s >> 8 & 0xFF) | (uint32_t)(s >> 16 & 0xFF00) |
                                 (uint32_t)(s >> 24 & 0xFF0000);
            out[dx] = (out[dx] & 0xFF000000u) | rgb;
        }
    }
}

// The truncated means of B, G and R over a q x q block, spread.
static uint64_t block_mean(const uint32_t* s, int w, int q, int shift)
{
    uint32_t b = 0, g = 0, r = 0;
    for (int y = 0; y < q; y++)
        for (int x = 0; x < q; x++) {
            const uint32_t p = s[(size_t)y * w + x];
            b += p & 0xFF;
            g += p >> 8 & 0xFF;
            r += p >> 16 & 0xFF;
        }
    return spread((b >> shift) | (g >> shift) << 8 | (r >> shift) << 16);
}

// The shading kernels: every whole cell shaded into the scratch frame, the
// part cells copied, then the exchange.
template <int C, bool SMOOTH>
static void cells_shaded(uint32_t** frame, int32_t channel)
{
    uint32_t** scratch = pfx_k_scratch(frame, channel);
    if (!scratch)
        return;
    const uint32_t* s = *frame;
    uint32_t* d = *scratch;
    const int w = frame_width, h = frame_height, cols = w / C * C, rows = h / C * C;
    for (int y0 = 0; y0 < rows; y0 += C) {
        const int y1 = y0 + C < h ? y0 + C : h - 1;
        for (int x0 = 0; x0 < cols; x0 += C) {
            uint64_t corner[4];
            if (SMOOTH) {
                const int q = C / 2, shift = C == 16 ? 6 : 4;
                const uint32_t* c0 = s + (size_t)y0 * w + x0;
                corner[0] = block_mean(c0, w, q, shift);
                corner[1] = block_mean(c0 + q, w, q, shift);
                corner[2] = block_mean(c0 + (size_t)q * w, w, q, shift);
                corner[3] = block_mean(c0 + (size_t)q * w + q, w, q, shift);
            } else {
                const int x1 = x0 + C < w ? x0 + C : w - 1;
                corner[0] = spread(s[(size_t)y0 * w + x0]);
                corner[1] = spread(s[(size_t)y0 * w + x1]);
                corner[2] = spread(s[(size_t)y1 * w + x0]);
                corner[3] = spread(s[(size_t)y1 * w + x1]);
            }
            shade_cell<C>(d + (size_t)y0 * w + x0, w, corner);
        }
        if (cols < w)
            for (int y = y0; y < y0 + C; y++)
                memcpy(d + (size_t)y * w + cols, s + (size_t)y * w + cols, 4 * (size_t)(w - cols));
    }
    if (rows < h)
        memcpy(d + (size_t)rows * w, s + (size_t)rows * w, 4 * (size_t)(h - rows) * w);
    mem_swap_ptr(frame, scratch);
}

void pfx_k_mosaic8_interpol(uint32_t** frame, uint8_t channel)
{
    cells_shaded<8, false>(frame, channel);
}

void pfx_k_mosaic8_smooth(uint32_t** frame, uint8_t channel)
{
    cells_shaded<8, true>(frame, channel);
}

void pfx_k_mosaic16_interpol(uint32_t** frame, uint8_t channel)
{
    cells_shaded<16, false>(frame, channel);
}

void pfx_k_mosaic16_smooth(uint32_t** frame, uint8_t channel)
{
    cells_shaded<16, true>(frame, channel);
}
