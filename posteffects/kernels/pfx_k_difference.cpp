/*
 * Turns a frame, in place, into its difference from an earlier one. One entry hands whole pixels
 * to the active kernel set; the other works on the blue bytes through lookup tables, writes grey,
 * and keeps the unchanged frame in prev for the next call.
 */
#include "posteffects/kernels/pfx_k_difference.h"

#include "app/engine_state.h"
#include "app/mem.h"
#include "gfx/coltab.h"
#include "posteffects/kernels/pfx_k_tables.h"
#include "posteffects/kernels/pfx_kernels.h"

void pfx_k_difference(uint32_t* prev, uint8_t type, uint32_t* frame)
{
    if (!frame)
        frame = out_frame;
    if (!prev || !frame || type >= PFX_DIFF_TYPES)
        return;
    pfx_kernels_active()->difference(frame, prev, type, engine_frame_pixels());
}

void pfx_k_difference_prev(uint32_t* prev, uint8_t type, uint32_t* frame)
{
    if (!frame)
        frame = out_frame;
    if (!prev || !frame || type >= PFX_DIFF_TYPES || !pfx_diff_table || !coltab)
        return;
    const size_t n = engine_frame_pixels();
    for (size_t i = 0; i < n; i++) {
        uint32_t f = frame[i];
        uint32_t fb = f & 0xFF;
        uint32_t v = pfx_diff_table[fb * 256 + (prev[i] & 0xFF)];
        // The difference picks the table row: v = 200 takes row 228 for light and row 27 for
        // shadow.
        if (type == PFX_DIFF_LIGHT)
            v = coltab[(128 + (v >> 1)) * 256 + fb];
        else if (type == PFX_DIFF_SHADOW)
            v = coltab[(127 - (v >> 1)) * 256 + fb];
        // The product copies v into B, G and R with alpha 0: 0x40 becomes 0x404040. prev takes the
        // pixel read before this write.
        frame[i] = v * 0x010101u;
        prev[i] = f;
    }
}
