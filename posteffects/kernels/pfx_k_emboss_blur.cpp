// The emboss blur kernel's entry: the gain table of the level, then the loop.
#include "posteffects/kernels/pfx_k_emboss_blur.h"

#include "app/engine_state.h"
#include "app/mem.h"
#include "posteffects/kernels/pfx_k_scratch.h"
#include "posteffects/kernels/pfx_kernels.h"

void pfx_k_emboss_blur(uint32_t** frame, int32_t channel, uint8_t level)
{
    uint32_t** scratch = pfx_k_scratch(frame, channel);
    if (!scratch)
        return;
    uint8_t table[512];
    uint8_t* gain = table + 256;
    for (int d = -256; d < 256; d++)
        gain[d] = (uint8_t)(d >= 0 ? level * d / 255 : level * (-d - 1) / 255);
    pfx_kernels_active()->emboss_blur(*scratch, *frame, gain, frame_width, frame_height);
    mem_swap_ptr(frame, scratch);
}
