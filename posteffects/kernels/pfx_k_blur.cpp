// The blur kernels' entries and the band refill.
#include "posteffects/kernels/pfx_k_blur.h"

#include <cstring>

#include "app/engine_state.h"
#include "app/mem.h"
#include "posteffects/kernels/pfx_k_loops.h"
#include "posteffects/kernels/pfx_k_scratch.h"
#include "posteffects/kernels/pfx_kernels.h"

static void blur(uint32_t** frame, int32_t channel, int size)
{
    int n = pfx_blur_grids[size].n;
    uint32_t** scratch = pfx_k_scratch(frame, channel);
    // At least one interior pixel must remain each way: a band of 4 needs a frame of 9 x 9.
    if (!scratch || frame_width < 2 * n + 1 || frame_height < 2 * n + 1)
        return;
    pfx_kernels_active()->blur[size](*scratch, *frame, frame_width, frame_height);
    // After the exchange the band of *frame shows what the scratch frame held before, until
    // pfx_k_blur_border refills it.
    mem_swap_ptr(frame, scratch);
}

void pfx_k_blur1(uint32_t** frame, int32_t channel)
{
    blur(frame, channel, 0);
}

void pfx_k_blur2(uint32_t** frame, int32_t channel)
{
    blur(frame, channel, 1);
}

void pfx_k_blur3(uint32_t** frame, int32_t channel)
{
    blur(frame, channel, 2);
}

void pfx_k_blur4(uint32_t** frame, int32_t channel)
{
    blur(frame, channel, 3);
}

void pfx_k_blur5(uint32_t** frame, int32_t channel)
{
    blur(frame, channel, 4);
}

void pfx_k_blur6(uint32_t** frame, int32_t channel)
{
    blur(frame, channel, 5);
}

int32_t pfx_k_blur_band(int32_t size)
{
    // Sizes count from 1 here, the grids from 0.
    return size >= 1 && size <= PFX_BLUR_SIZES ? pfx_blur_grids[size - 1].n : 0;
}

void pfx_k_blur_border(uint32_t* pixels, int32_t n)
{
    int w = frame_width, h = frame_height;
    // With 2n within both sides no row or pixel is its own source, so the memcpy runs below never
    // overlap.
    if (!pixels || n < 1 || 2 * n > w || 2 * n > h)
        return;
    size_t run = 4 * (size_t)(w - 2 * n);
    // With n = 2, row 0 takes row 3 and row 1 takes row 2; at the bottom, row H - 1 takes row H -
    // 4.
    for (int i = 0; i < n; i++) {
        memcpy(pixels + (long)i * w + n, pixels + (long)(2 * n - 1 - i) * w + n, run);
        memcpy(pixels + (long)(h - 1 - i) * w + n, pixels + (long)(h - 2 * n + i) * w + n, run);
    }
    // Columns come second and cover every row, so the corners mirror band rows already filled; the
    // other order would spread old band pixels into them.
    for (int y = 0; y < h; y++) {
        uint32_t* row = pixels + (long)y * w;
        for (int j = 0; j < n; j++) {
            row[j] = row[2 * n - 1 - j];
            row[w - 1 - j] = row[w - 2 * n + j];
        }
    }
}

void img_blur_down(const uint32_t* src, uint32_t* dst)
{
    if (!src || !dst || src == dst || frame_width < 3 || frame_height < 3)
        return;
    // Entry 1 is size 2, whose band is one pixel, hence the minimum of 3; nothing is exchanged.
    pfx_kernels_active()->blur[1](dst, src, frame_width, frame_height);
}
