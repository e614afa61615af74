/*
 * Holds a two-frame squeeze and two 4 x 4 averaging shrinks. The squeeze works out a margin for
 * each row from a slope and a sine wave, and the row routine fills the span between the margins
 * from the first frame, or from the second once the margins have crossed. The shrinks take their
 * sizes from the caller instead of the render size and share one step calculation.
 */
#include "posteffects/kernels/pfx_k_squeeze.h"

#include <cmath>
#include <cstring>

#include "app/engine_state.h"

void pfx_k_squeeze_row(uint32_t* dst, const uint32_t* row_a, const uint32_t* row_b, int32_t pos)
{
    const int64_t w = frame_width;
    if (!dst || !row_a || !row_b || w <= 0)
        return;
    const int64_t p = pos < 0 ? 0 : (pos > w ? w : pos);
    memset(dst, 0, (size_t)w * 4);
    const int64_t n = w - 2 * p;
    if (n > 0) {
        // The step is n / w in 16.16 fixed point and never above 1, so the index read never
        // exceeds k. With w = 640 and pos = 160, n is 320 and pixels 160 .. 479 are filled; at n =
        // 0 the row stays cleared.
        const int64_t step = n * 65536 / w;
        for (int64_t k = 0; k < n; k++)
            dst[p + k] = row_a[(k * step) >> 16];
    } else if (n < 0) {
        // Past the middle the span grows again: pos = 480 of 640 gives m = 320, starting at w - p
        // = 160.
        const int64_t m = -n, step = m * 65536 / w;
        for (int64_t k = 0; k < m; k++)
            dst[w - p + k] = row_b[(k * step) >> 16];
    }
}

void pfx_k_squeeze_frame(uint32_t* dst, const uint32_t* frame_a, const uint32_t* frame_b, int32_t amount)
{
    const int64_t w = frame_width, h = frame_height;
    if (!dst || !frame_a || !frame_b || w <= 0 || h <= 0)
        return;
    const int64_t a = amount < 0 ? 0 : amount;
    const double half = (double)(a / 2);
    for (int64_t i = 0; i < h; i++) {
        // The added 1 keeps the divisor above 0 when the amount is 0.
        const double s = sin((double)(h - i) * 3.141592653 / ((double)a + 1.0));
        // A frame one pixel wide has no slope (its half width is 0).
        int64_t pos = w / 2 ? a * (h - i) / 2 / (w / 2) : 0;
        // The wave adds between 0 and half. With w = 640, h = 480 and amount 100, the top row has
        // slope 75 plus 14, so pos = 89.
        pos += (int64_t)(half - fabs(s * half));
        // Held to w before the cast, so a huge amount cannot overflow 32 bits.
        if (pos > w)
            pos = w;
        const size_t o = (size_t)(i * w);
        pfx_k_squeeze_row(dst + o, frame_a + o, frame_b + o, (int32_t)pos);
    }
}

namespace {

// The steps of a call, or false when its sizes are refused.
bool shrink_steps(int dst_w, int dst_h, int src_w, int src_h, int* stride, int64_t* xstep, int64_t* ystep)
{
    if (dst_w < 1 || dst_h < 1 || src_w < 3 || src_h < 3 || *stride < 0)
        return false;
    // The stride counts pixels, and 0 stands for rows packed without gaps.
    if (*stride == 0)
        *stride = src_w;
    if (*stride < src_w)
        return false;
    *xstep = (int64_t)(src_w - 3) * 65536 / (4 * (int64_t)dst_w);
    *ystep = (int64_t)(src_h - 3) * 65536 / (4 * (int64_t)dst_h);
    // Steps are 16.16 distances between samples, four per destination pixel. src_w = 643 and dst_w
    // = 160 give exactly 65536, so the last sample is column 639, inside the row.
    return true;
}

}  // namespace

void img_shrink4x4_rgb32(void* dst, int dst_w, int dst_h, const void* src, int src_w, int src_h,
                         int src_stride)
{
    int64_t xstep, ystep;
    if (!dst || !src || !shrink_steps(dst_w, dst_h, src_w, src_h, &src_stride, &xstep, &ystep))
        return;
    const uint8_t* s = (const uint8_t*)src;
    uint8_t* d = (uint8_t*)dst;
    for (int64_t j = 0; j < dst_h; j++) {
        const uint8_t* rows[4];
        for (int k = 0; k < 4; k++)
            rows[k] = s + (size_t)((4 * j * ystep + k * ystep) >> 16) * src_stride * 4;
        for (int64_t i = 0; i < dst_w; i++, d += 4) {
            size_t cols[4];
            for (int k = 0; k < 4; k++)
                cols[k] = (size_t)((4 * i * xstep + k * xstep) >> 16) * 4;
            for (int b = 0; b < 3; b++) {
                unsigned sum = 0;
                for (int r = 0; r < 4; r++)
                    for (int c = 0; c < 4; c++)
                        sum += rows[r][cols[c] + b];
                // Sixteen bytes sum to at most 4080, so the shift by 4 gives a truncated mean that
                // fits a byte.
                d[b] = (uint8_t)(sum >> 4);
            }
            d[3] = 255;
        }
    }
}

void img_shrink4x4_gray8(void* dst, int dst_w, int dst_h, const void* src, int src_w, int src_h,
                         int src_stride)
{
    int64_t xstep, ystep;
    if (!dst || !src || !shrink_steps(dst_w, dst_h, src_w, src_h, &src_stride, &xstep, &ystep))
        return;
    const uint8_t* s = (const uint8_t*)src;
    uint8_t* d = (uint8_t*)dst;
    // Samples within a group are spaced by the whole part of the step, unlike the colour version,
    // which rounds each position down separately: at step 1.5 the first group reads columns 0, 1,
    // 2, 3 here and 0, 1, 3, 4 there.
    const size_t gap = (size_t)(xstep >> 16);
    for (int64_t j = 0; j < dst_h; j++) {
        const uint8_t* rows[4];
        for (int k = 0; k < 4; k++)
            rows[k] = s + (size_t)((4 * j * ystep + k * ystep) >> 16) * src_stride;
        for (int64_t i = 0; i < dst_w; i++) {
            const size_t c = (size_t)((4 * i * xstep) >> 16);
            unsigned sum = 0;
            for (int r = 0; r < 4; r++)
                sum += rows[r][c] + rows[r][c + gap] + rows[r][c + 2 * gap] + rows[r][c + 3 * gap];
            *d++ = (uint8_t)(sum >> 4);
        }
    }
}
