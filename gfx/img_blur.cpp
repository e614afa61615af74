// Box blurs: a running sum per channel (the kernels), then the margins the
// sums cannot reach, copied from the blurred pixels next to them.
#include "gfx/img_blur.h"

#include <algorithm>
#include <cstring>

#include "app/engine_state.h"
#include "app/mem.h"
#include "gfx/pix_kernels.h"

// The channel's scratch entry, or null when the blur cannot run: no frame,
// no scratch frame, or a box size the frame cannot hold.
static uint32_t** blur_scratch(uint32_t** frame, int n, int channel, int length)
{
    if (!frame || !*frame || channel < 0 || channel >= FX_FRAME_COUNT)
        return nullptr;
    uint32_t** scratch = &fx_frames[channel];
    if (!*scratch || *scratch == *frame || frame_width <= 0 || frame_height <= 0)
        return nullptr;
    return n >= 1 && n < length ? scratch : nullptr;
}

static void blur_h(uint32_t** frame, uint32_t** scratch, int n)
{
    int w = frame_width, h = frame_height;
    pix_kernels_active()->box_h(*scratch, *frame, w, h, n, (size_t)w);
    mem_swap_ptr(frame, scratch);
    uint32_t* f = *frame;
    for (int r = 0; r < h; r++) {
        uint32_t* row = f + (size_t)r * w;
        for (int k = 0; k < n / 2; k++)
            row[k] = row[2 * (n / 2) - 1 - k];
    }
    for (int r = 0; r < h; r++) {
        uint32_t* row = f + (size_t)r * w;
        // An even box one pixel narrower than the row would reach left of
        // the row: the first pixel stands in.
        for (int t = 0; t <= n / 2; t++)
            row[w - n / 2 - 1 + t] = row[std::max(0, w - n / 2 - 2 - t)];
    }
}

static void blur_v(uint32_t** frame, uint32_t** scratch, int n)
{
    int w = frame_width, h = frame_height;
    pix_kernels_active()->box_v(*scratch, *frame, w, h, n, (size_t)w);
    mem_swap_ptr(frame, scratch);
    uint32_t* f = *frame;
    size_t row = 4 * (size_t)w;
    for (int k = 0; k < n / 2; k++)
        memcpy(f + (size_t)k * w, f + (size_t)(n - 1 - k) * w, row);
    for (int e = 0; e <= n / 2; e++) {
        int to = h - 1 - e, from = h - n - 1 + e;
        if (to != from)
            memcpy(f + (size_t)to * w, f + (size_t)from * w, row);
    }
}

void img_box_blur_h(uint32_t** frame, uint8_t n, int channel)
{
    uint32_t** scratch = blur_scratch(frame, n, channel, frame_width);
    if (scratch)
        blur_h(frame, scratch, n);
}

void img_box_blur_v(uint32_t** frame, uint8_t n, int channel)
{
    uint32_t** scratch = blur_scratch(frame, n, channel, frame_height);
    if (scratch)
        blur_v(frame, scratch, n);
}

void img_box_blur_hv(uint32_t** frame, uint8_t n, int channel)
{
    uint32_t** scratch = blur_scratch(frame, n, channel, std::min(frame_width, frame_height));
    if (!scratch)
        return;
    blur_h(frame, scratch, n);
    blur_v(frame, scratch, n);
}
