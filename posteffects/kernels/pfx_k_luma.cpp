// The luma pixel and luma blur kernels' entries: the ramp of the level and
// flag, then the loop.
#include "posteffects/kernels/pfx_k_luma.h"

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

void pfx_k_luma_blur_luma(uint32_t** frame, int32_t channel, uint8_t flag, uint8_t level)
{
    uint32_t** scratch = scratch_for(frame, channel, flag);
    if (!scratch)
        return;
    uint8_t ramp[PFX_LUMA_RAMP];
    ramp_fill(ramp, PFX_LUMA_RAMP, 767, flag, level, 0);
    // Each row reads the frame alone and writes its own row of the scratch
    // frame: bands of rows run at once on the idle render workers.
    const auto kernel = pfx_kernels_active()->luma_blur_luma;
    uint32_t *d = *scratch, *s = *frame;
    const int w = frame_width, h = frame_height;
    engine_split_each(h > 0 ? (size_t)h : 0, 1,
                      [&](size_t b, size_t e) { kernel(d, s, ramp, w, h, (int)b, (int)e); });
    mem_swap_ptr(frame, scratch);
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
