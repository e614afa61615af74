// The luma pixel and luma blur kernels' entries: the ramp of the level and
// flag, then the loop.
#include "posteffects/kernels/pfx_k_luma.h"

#include <algorithm>

#include "app/engine_split.h"
#include "app/engine_state.h"
#include "app/mem.h"
#include "posteffects/kernels/pfx_k_scratch.h"
#include "posteffects/kernels/pfx_kernels.h"

// Entry i of a ramp over 0..top: level x (top - i) / top (flag 0) or
// level x i / top (flag 1), plus base.
template <class T>
static void ramp_fill(T* ramp, int entries, int top, uint8_t flag, uint8_t level, int base)
{
    for (int i = 0; i < entries; i++)
        ramp[i] = (T)(base + level * (flag ? i : top - i) / top);
}

// Rows [y0, y1) of d as the blur leaves them from dark pixels alone: no
// colour, the fourth bytes kept.
static void dark_rows(uint32_t* d, int w, int y0, int y1)
{
    uint32_t* p = d + (size_t)y0 * w;
    const size_t n = y1 > y0 ? (size_t)(y1 - y0) * w : 0;
    for (size_t i = 0; i < n; i++)
        p[i] &= 0xFF000000u;
}

static uint32_t** scratch_for(uint32_t** frame, int32_t channel, uint8_t flag)
{
    return flag <= 1 ? pfx_k_scratch(frame, channel) : nullptr;
}

void pfx_k_luma_pixel_luma(uint32_t** frame, int32_t channel, uint8_t flag, uint8_t level)
{
    uint32_t** scratch = scratch_for(frame, channel, flag);
    if (!scratch)
        return;
    uint16_t ramp[PFX_LUMA_RAMP];
    ramp_fill(ramp, PFX_LUMA_RAMP, 767, flag, level, 1);
    pfx_kernels_active()->luma_pixel_luma(*scratch, *frame, ramp, frame_width, frame_height);
    mem_swap_ptr(frame, scratch);
}

void pfx_k_luma_pixel_rgb(uint32_t** frame, int32_t channel, uint8_t flag, uint8_t level)
{
    uint32_t** scratch = scratch_for(frame, channel, flag);
    if (!scratch)
        return;
    uint16_t ramp[256];
    ramp_fill(ramp, 256, 255, flag, level, 1);
    pfx_kernels_active()->luma_pixel_rgb(*scratch, *frame, ramp, frame_width, frame_height);
    mem_swap_ptr(frame, scratch);
}

void pfx_k_luma_blur_luma_lit(uint32_t** frame, int32_t channel, uint8_t flag, uint8_t level, int lit_first,
                              int lit_end)
{
    uint32_t** scratch = scratch_for(frame, channel, flag);
    if (!scratch)
        return;
    uint8_t ramp[PFX_LUMA_RAMP];
    ramp_fill(ramp, PFX_LUMA_RAMP, 767, flag, level, 0);
    const auto kernel = pfx_kernels_active()->luma_blur_luma;
    uint32_t *d = *scratch, *s = *frame;
    const int w = frame_width, h = frame_height;
    // A dark row's pixels reach ramp[0] rows up and down: rows further than
    // that from the lit ones read only dark pixels and come out dark.
    const int reach = ramp[0];
    int first = 0, end = 0;
    if (lit_first < lit_end) {
        first = std::max(0, std::max(lit_first, 0) - reach);
        end = std::min(h, std::min(lit_end, h) + reach);
    }
    // Each row reads the frame alone and writes its own row of the scratch
    // frame: bands of rows run at once on the idle render workers.
    engine_split_each(h > 0 ? (size_t)h : 0, 1, [&](size_t b, size_t e) {
        const int y0 = (int)b, y1 = (int)e;
        const int k0 = std::clamp(first, y0, y1), k1 = std::clamp(end, k0, y1);
        dark_rows(d, w, y0, k0);
        if (k0 < k1)
            kernel(d, s, ramp, w, h, k0, k1);
        dark_rows(d, w, k1, y1);
    });
    mem_swap_ptr(frame, scratch);
}

// Every row may be lit.
void pfx_k_luma_blur_luma(uint32_t** frame, int32_t channel, uint8_t flag, uint8_t level)
{
    pfx_k_luma_blur_luma_lit(frame, channel, flag, level, 0, frame_height);
}

void pfx_k_luma_blur_rgb(uint32_t** frame, int32_t channel, uint8_t flag, uint8_t level)
{
    uint32_t** scratch = scratch_for(frame, channel, flag);
    if (!scratch)
        return;
    uint8_t ramp[256];
    ramp_fill(ramp, 256, 255, flag, level, 0);
    pfx_kernels_active()->luma_blur_rgb(*scratch, *frame, ramp, frame_width, frame_height);
    mem_swap_ptr(frame, scratch);
}
