// The RGB split: the blue, green and red lanes of the frame moved by their
// own points into the scratch frame, which then becomes the frame.
#include "posteffects/effects/pfx_fx_rgb_split.h"

#include <algorithm>

#include "app/engine_state.h"
#include "app/mem.h"
#include "posteffects/effects/pfx_fx.h"
#include "posteffects/effects/pfx_fx_colour.h"
#include "posteffects/pfx_buffers.h"
#include "posteffects/pfx_link.h"

#define RGBS_FULL 127
#define RGBS_POINT_RANGE 96

static int32_t wrap_into(int64_t v, int32_t n)
{
    const int64_t r = v % n;
    return (int32_t)(r < 0 ? r + n : r);
}

// One row's lane: destination words x + dx from source words x, whole words
// read and written, only the lane's byte changed.
static void lane_run(uint32_t* __restrict d, const uint32_t* __restrict s, int32_t n, uint32_t mask)
{
    for (int32_t x = 0; x < n; x++)
        d[x] = (d[x] & ~mask) | (s[x] & mask);
}

void pfx_lane_shift_wrap(uint8_t* dst, const uint8_t* src, int32_t dx, int32_t dy)
{
    const int32_t w = frame_width, h = frame_height;
    if (!dst || !src || w < 1 || h < 1)
        return;
    // Frames are arrays of pixel words: the address gives the lane.
    const uintptr_t lane = (uintptr_t)dst & 3;
    if (((uintptr_t)src & 3) != lane)
        return;
    uint32_t* d = (uint32_t*)(dst - lane);
    const uint32_t* s = (const uint32_t*)(src - lane);
    const uint32_t mask = 0xFFu << (8 * lane);
    dx = wrap_into(dx, w);
    dy = wrap_into(dy, h);
    int32_t sy = dy;
    for (int32_t y = 0; y < h; y++) {
        const uint32_t* srow = s + (size_t)sy * w;
        uint32_t* drow = d + (size_t)y * w;
        // Columns dx .. W - 1 from 0 .. W - 1 - dx, then 0 .. dx - 1 from the
        // row's last dx columns.
        lane_run(drow + dx, srow, w - dx, mask);
        lane_run(drow, srow + w - dx, dx, mask);
        if (++sy == h)
            sy = 0;
    }
}

void pfx_fx_rgb_split(module_ctx* ctx)
{
    if (!pfx_fx_colour_frame(ctx))
        return;
    pfx_record* r = (pfx_record*)ctx->instance;
    const int32_t c = ctx->slot;
    uint32_t** scratch = pfx_scratch(c);
    if (!*scratch || *scratch == *ctx->target)
        return;
    // The level takes a generator only; the touchpad does not move it.
    const uint8_t level_link =
        r->rgb_split_level_gen >= PFX_LINK_GEN1 && r->rgb_split_level_gen <= PFX_LINK_GEN6 ? r->rgb_split_level_gen : 0;
    const int32_t level = std::clamp(pfx_gen_link(r, c, &r->rgb_split_level, level_link, 0, RGBS_FULL, 0), 0, RGBS_FULL);
    const int32_t p[3][2] = {{r->rgb_split_rx, r->rgb_split_ry}, {r->rgb_split_gx, r->rgb_split_gy},
                             {r->rgb_split_bx, r->rgb_split_by}};
    int32_t q[3][2];
    const uint8_t type = r->rgb_split_level_type;
    for (int k = 0; k < 3; k++) {
        if (type == PFX_RGBS_ROT || type == PFX_RGBS_INT_ROT) {
            const int32_t t3 = 3 * level, s = t3 / 128, t = t3 - 128 * s;
            const int32_t* a = p[(k + s) % 3];
            const int32_t* b = p[(k + s + 1) % 3];
            for (int i = 0; i < 2; i++)
                q[k][i] = a[i] + (b[i] - a[i]) * t / RGBS_FULL;
        } else {
            q[k][0] = p[k][0];
            q[k][1] = p[k][1];
        }
    }
    const uint8_t links[3] = {r->rgb_split_r_gen, r->rgb_split_g_gen, r->rgb_split_b_gen};
    for (int k = 0; k < 3; k++)
        pfx_gen_link_point(r, c, &q[k][0], &q[k][1], links[k], -RGBS_POINT_RANGE, RGBS_POINT_RANGE);
    const int64_t f = type == PFX_RGBS_ROT ? RGBS_FULL : level;
    uint8_t* dst = (uint8_t*)*scratch;
    const uint8_t* src = (const uint8_t*)*ctx->target;
    // Blue, green, red: lane 0, 1, 2 with the points of blue, green, red.
    for (int lane = 0; lane < 3; lane++) {
        const int32_t* pt = q[2 - lane];
        pfx_lane_shift_wrap(dst + lane, src + lane, (int32_t)(pt[0] * f / RGBS_FULL), (int32_t)(pt[1] * f / RGBS_FULL));
    }
    mem_swap_ptr(ctx->target, scratch);
}
