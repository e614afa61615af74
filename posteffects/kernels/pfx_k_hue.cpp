/*
 * Splits a hue level into a third of the turn and a mixing weight for the active kernel set: level
 * 200 gives third 1, weight 72.
 */
#include "posteffects/kernels/pfx_k_hue.h"

#include "app/engine_state.h"
#include "gfx/coltab.h"
#include "posteffects/kernels/pfx_kernels.h"

void pfx_k_hue(uint32_t* frame, int32_t level, int32_t count)
{
    if (!frame || !coltab || level < 0 || level >= PFX_HUE_LEVELS)
        return;
    size_t n = count == -1 ? engine_frame_pixels() : count > 0 ? (size_t)count : 0;
    coltab_rows rows = coltab_mix_rows(coltab, level % 128);
    pfx_kernels_active()->hue(frame, rows.keep, rows.put, level / 128, n);
}
