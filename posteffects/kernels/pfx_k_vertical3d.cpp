// The vertical 3D kernels: lift tables for the level, then the active set's
// loop from the frame into the scratch frame.
#include "posteffects/kernels/pfx_k_vertical3d.h"

#include "app/engine_state.h"
#include "app/mem.h"
#include "gfx/coltab.h"
#include "posteffects/kernels/pfx_k_scratch.h"
#include "posteffects/kernels/pfx_kernels.h"

enum v3d_kind { V3D_LINE_LUMA, V3D_LINE_RGB, V3D_WIRE_LUMA, V3D_WIRE_RGB, V3D_ALFA_LUMA };

// Shared body of the five entry points: builds the lift table for this level, has the kernel for
// the kind draw from *frame into the scratch frame, then exchanges the two.
static void run(uint32_t** frame, int32_t channel, uint8_t level, v3d_kind kind)
{
    // The line loops keep their pens in stack arrays sized by FRAME_SIZE_MAX, which a wider frame
    // would overrun; only the alfa kind reads coltab.
    if (level == 0 || frame_width > FRAME_SIZE_MAX || (kind == V3D_ALFA_LUMA && !coltab))
        return;
    uint32_t** scratch = pfx_k_scratch(frame, channel);
    if (!scratch)
        return;
    // Luma kinds lift by the mean of B, G and R, rgb kinds by the byte.
    uint8_t lift[768];
    // Luma kinds index the table by B + G + R, at most 765, so 768 entries cover every sum.
    const int32_t n = kind == V3D_LINE_RGB || kind == V3D_WIRE_RGB ? 256 : 768;
    // No lift exceeds level, so it fits a byte: at level 100 a sum of 600 has mean 200 and lifts
    // 78 rows.
    for (int32_t i = 0; i < n; i++)
        lift[i] = (uint8_t)((n == 768 ? i / 3 : i) * level / 255);
    const pfx_kernels* k = pfx_kernels_active();
    uint32_t *d = *scratch, *s = *frame;
    const int w = frame_width, h = frame_height;
    switch (kind) {
    case V3D_LINE_LUMA: k->v3d_line_luma(d, s, lift, w, h); break;
    case V3D_LINE_RGB: k->v3d_line_rgb(d, s, lift, w, h); break;
    case V3D_WIRE_LUMA: k->v3d_wire_luma(d, s, lift, w, h); break;
    case V3D_WIRE_RGB: k->v3d_wire_rgb(d, s, lift, w, h); break;
    case V3D_ALFA_LUMA: k->v3d_alfa_luma(d, s, lift, coltab, w, h); break;
    }
    // The exchange waits until the loop is done, so the loop reads unaltered source rows and the
    // caller's pointer ends on the finished picture.
    mem_swap_ptr(frame, scratch);
}

void pfx_k_vertical3d_line_luma(uint32_t** frame, int32_t channel, uint8_t level)
{
    run(frame, channel, level, V3D_LINE_LUMA);
}

void pfx_k_vertical3d_line_rgb(uint32_t** frame, int32_t channel, uint8_t level)
{
    run(frame, channel, level, V3D_LINE_RGB);
}

void pfx_k_vertical3d_wire_luma(uint32_t** frame, int32_t channel, uint8_t level)
{
    run(frame, channel, level, V3D_WIRE_LUMA);
}

void pfx_k_vertical3d_wire_rgb(uint32_t** frame, int32_t channel, uint8_t level)
{
    run(frame, channel, level, V3D_WIRE_RGB);
}

void pfx_k_vertical3d_alfa_luma(uint32_t** frame, int32_t channel, uint8_t level)
{
    run(frame, channel, level, V3D_ALFA_LUMA);
}
