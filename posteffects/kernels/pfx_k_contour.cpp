// The contour kernels' entries: the contour picture in the scratch frame,
// then the finish by mode.
#include "posteffects/kernels/pfx_k_contour.h"

#include <cstring>

#include "app/engine_state.h"
#include "app/mem.h"
#include "gfx/pix_ops.h"
#include "posteffects/kernels/pfx_k_scratch.h"
#include "posteffects/kernels/pfx_kernels.h"

typedef void (*contour_loop)(uint32_t* d, const uint32_t* s, int step, int w, int h);

static void contour(uint32_t** frame, int32_t channel, uint8_t step, uint8_t mode, contour_loop loop)
{
    uint32_t** scratch = pfx_k_scratch(frame, channel);
    // The mode is tested before anything is written, so an unknown one leaves the scratch frame
    // alone too.
    if (!scratch || mode > 2)
        return;
    // The loop writes selected pixels only. The rest must be 0: black after the exchange of mode
    // 0, and without effect when added or subtracted in modes 1 and 2.
    memset(*scratch, 0, 4 * engine_frame_pixels());
    // A small step is raised to the minimum, so step 5 runs as 16.
    loop(*scratch, *frame, step < PFX_CNTR_STEP_MIN ? PFX_CNTR_STEP_MIN : step, frame_width, frame_height);
    if (mode == 0)
        mem_swap_ptr(frame, scratch);
    else if (mode == 1)
        pix_add(*frame, *scratch);
    else
        pix_sub(*frame, *scratch);
}

void pfx_k_countour_luma(uint32_t** frame, int32_t channel, uint8_t step, uint8_t mode)
{
    contour(frame, channel, step, mode, pfx_kernels_active()->contour_luma);
}

void pfx_k_countour_rgb(uint32_t** frame, int32_t channel, uint8_t step, uint8_t mode)
{
    contour(frame, channel, step, mode, pfx_kernels_active()->contour_rgb);
}
