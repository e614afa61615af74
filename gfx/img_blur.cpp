// Box blurs: a running sum per channel (the kernels), then the margins the
// sums cannot reach, mirrored from the blurred pixels next to them by the
// posteffects' border fills.
#include "gfx/img_blur.h"

#include "app/engine_state.h"
#include "app/mem.h"
#include "gfx/pix_kernels.h"
#include "posteffects/kernels/pfx_k_mirror.h"

// The channel's scratch entry, or null when the blur cannot run: no frame,
// no scratch frame, or a box whose margins the frame cannot hold (the fills
// read back to pixel W - 2h - 2 and row H - n - 1).
static uint32_t** blur_scratch(uint32_t** frame, int n, int channel, bool h, bool v)
{
    if (!frame || !*frame || channel < 0 || channel >= FX_FRAME_COUNT)
        return nullptr;
    uint32_t** scratch = &fx_frames[channel];
    if (!*scratch || *scratch == *frame || frame_width <= 0 || frame_height <= 0)
        return nullptr;
    if (n < 1 || (h && frame_width < 2 * (n / 2) + 2) || (v && frame_height < n + 1))
        return nullptr;
    return scratch;
}

static void blur_h(uint32_t** frame, uint32_t** scratch, int n)
{
    pix_kernels_active()->box_h(*scratch, *frame, frame_width, frame_height, n, (size_t)frame_width);
    mem_swap_ptr(frame, scratch);
    pfx_k_mirror_cols(*frame, n);
}

static void blur_v(uint32_t** frame, uint32_t** scratch, int n)
{
    pix_kernels_active()->box_v(*scratch, *frame, frame_width, frame_height, n, (size_t)frame_width);
    mem_swap_ptr(frame, scratch);
    pfx_k_mirror_rows(*frame, n);
}

void img_box_blur_h(uint32_t** frame, uint8_t n, int channel)
{
    uint32_t** scratch = blur_scratch(frame, n, channel, true, false);
    if (scratch)
        blur_h(frame, scratch, n);
}

void img_box_blur_v(uint32_t** frame, uint8_t n, int channel)
{
    uint32_t** scratch = blur_scratch(frame, n, channel, false, true);
    if (scratch)
        blur_v(frame, scratch, n);
}

void img_box_blur_hv(uint32_t** frame, uint8_t n, int channel)
{
    uint32_t** scratch = blur_scratch(frame, n, channel, true, true);
    if (!scratch)
        return;
    blur_h(frame, scratch, n);
    blur_v(frame, scratch, n);
}
