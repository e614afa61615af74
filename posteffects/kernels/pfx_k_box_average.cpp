/*
 * Averages square blocks of the output frame with sliding sums, so the work per pixel does not
 * grow with the block. Column sums over the block's rows move down one row after each output row,
 * and a running sum moves across them within the row. The means go to the scratch frame, which is
 * exchanged with the output frame at the end.
 */
#include "posteffects/kernels/pfx_k_box_average.h"

#include <vector>

#include "app/engine_state.h"
#include "app/mem.h"
#include "posteffects/kernels/pfx_k_block_div.h"
#include "posteffects/kernels/pfx_k_scratch.h"

void pfx_k_box_average(uint32_t** frame, int32_t channel, int32_t c)
{
    (void)frame;
    uint32_t** scratch = pfx_k_scratch(&out_frame, channel);
    const int64_t w = frame_width, h = frame_height;
    if (!scratch || c < 1 || w < 2 * (int64_t)c + 1 || h < 2 * (int64_t)c + 1)
        return;
    const int n = 2 * c;
    const uint32_t* src = out_frame;
    uint32_t* dst = *scratch;
    const uint8_t* table = c <= PFX_BLOCK_DIV_TABLES ? pfx_block_div_table[c] : nullptr;
    const uint32_t area = (uint32_t)n * (uint32_t)n;
    // Sums of B, G, R down each column over the block's n rows, moved one
    // row down after every output row.
    std::vector<uint32_t> col((size_t)w * 3, 0);
    for (int r = 0; r < n; r++)
        for (int64_t x = 0; x < w; x++) {
            const uint32_t p = src[r * w + x];
            col[3 * x] += p & 0xFF;
            col[3 * x + 1] += (p >> 8) & 0xFF;
            col[3 * x + 2] += (p >> 16) & 0xFF;
        }
    // The last y is H - 2c - 2, so the row entering the column sums below, y + n, is still inside
    // the frame.
    for (int64_t y = 0; y + n + 1 < h; y++) {
        uint32_t sum[3] = {0, 0, 0};
        for (int k = 0; k < n; k++)
            for (int b = 0; b < 3; b++)
                sum[b] += col[3 * k + b];
        uint32_t* out = dst + (y + c) * w + c;
        for (int64_t x = 0; x + n < w; x++) {
            uint32_t mean[3];
            for (int b = 0; b < 3; b++)
                mean[b] = table ? table[sum[b]] : sum[b] / area;
            out[x] = mean[2] << 16 | mean[1] << 8 | mean[0];
            // The column entering on the right replaces the one leaving on the left. The unsigned
            // difference may wrap below zero, but the sum comes out right modulo 2^32.
            for (int b = 0; b < 3; b++)
                sum[b] += col[3 * (x + n) + b] - col[3 * x + b];
        }
        const uint32_t *top = src + y * w, *below = src + (y + n) * w;
        for (int64_t x = 0; x < w; x++) {
            const uint32_t t = top[x], u = below[x];
            col[3 * x] += (u & 0xFF) - (t & 0xFF);
            col[3 * x + 1] += ((u >> 8) & 0xFF) - ((t >> 8) & 0xFF);
            col[3 * x + 2] += ((u >> 16) & 0xFF) - ((t >> 16) & 0xFF);
        }
    }
    mem_swap_ptr(&out_frame, scratch);
}
