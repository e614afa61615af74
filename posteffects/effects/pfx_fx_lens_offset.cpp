// Lens and twirl, and offset: pixels displaced through precomputed maps. The
// lens and twirl bulge or twist a disc of radius 220 around the layer's
// mouse; the offset pulls every pixel toward the place an offset pair names.
#include <algorithm>
#include <atomic>
#include <cstring>

#include "app/engine_state.h"
#include "app/mem.h"
#include "gfx/pix_ops.h"
#include "posteffects/effects/pfx_fx.h"
#include "posteffects/effects/pfx_fx_frame.h"
#include "posteffects/pfx_buffers.h"
#include "posteffects/pfx_maps.h"

static int32_t shared_level(int32_t* level)
{
    return std::atomic_ref<int32_t>(*level).load(std::memory_order_relaxed);
}

// The channel's map for its mode, rebuilt when the shared level differs from
// the one this channel's map was built for: every channel follows a change.
static const int32_t* lens_map_for(int32_t c, uint8_t twirl)
{
    if (twirl) {
        const int32_t level = shared_level(&pfx_twirl_level);
        if (level != pfx_twirl_built[c]) {
            pfx_twirl_built[c] = level;
            twirl_map_build(c, PFX_LENS_SIDE, PFX_LENS_SIDE, 1.0f - (float)level / 128.0f);
        }
        return pfx_twirl_maps[c];
    }
    const int32_t level = shared_level(&pfx_lens_level);
    if (level != pfx_lens_built[c]) {
        pfx_lens_built[c] = level;
        lens_map_build(c, PFX_LENS_SIDE, PFX_LENS_SIDE, (float)level / 255.0f);
    }
    return pfx_lens_maps[c];
}

void pfx_fx_lens_twirl(module_ctx* ctx)
{
    const int32_t c = ctx->slot;
    if (!ctx->instance || !ctx->target || !*ctx->target || c >= PFX_CHANNELS || !pfx_lens_windows[c] ||
        frame_width <= 0 || frame_height <= 0)
        return;
    const pfx_record* rec = (const pfx_record*)ctx->instance;
    const int32_t* map = lens_map_for(c, rec->twirl);
    if (!map)
        return;
    const int32_t w = frame_width, h = frame_height, side = PFX_LENS_SIDE;
    const int32_t cx = ctx->env ? std::clamp(ctx->env->x, 0, w - 1) : w / 2;
    const int32_t cy = ctx->env ? std::clamp(ctx->env->y, 0, h - 1) : h / 2;
    // Window column i lies at frame column left + i; only the columns and
    // rows inside the frame are copied in and written back.
    const int32_t left = cx - PFX_LENS_RADIUS, top = cy - PFX_LENS_RADIUS;
    const int32_t i0 = std::max(0, -left), i1 = std::min(side, w - left);
    const int32_t j0 = std::max(0, -top), j1 = std::min(side, h - top);
    uint32_t* win = pfx_lens_windows[c];
    uint32_t* frame = *ctx->target;
    memset(win, 0, (size_t)side * side * 4);
    for (int32_t j = j0; j < j1; j++)
        memcpy(win + (size_t)j * side + i0, frame + (size_t)(top + j) * w + left + i0, (size_t)(i1 - i0) * 4);
    for (int32_t j = j0; j < j1; j++) {
        const int32_t* m = map + (size_t)j * side;
        uint32_t* out = frame + (size_t)(top + j) * w + left;
        for (int32_t i = i0; i < i1; i++)
            out[i] = win[m[i]];
    }
}

void pfx_fx_offset(module_ctx* ctx)
{
    const int32_t c = ctx->slot;
    if (!ctx->instance || !ctx->target || !*ctx->target || c >= PFX_CHANNELS)
        return;
    uint32_t** scratch = pfx_scratch(c);
    pfx_record* rec = (pfx_record*)ctx->instance;
    const int32_t level = std::clamp(pfx_fx_level(ctx, &rec->offset_level, rec->offset_level_gen, 0, 255), 0, 255);
    const int32_t pair = rec->offset_map;
    // A map number naming no loaded pair leaves the frame.
    if (level == 0 || pair < 0 || pair >= pfx_offset_count || !*scratch || *scratch == *ctx->target)
        return;
    const int32_t* table = pfx_offset_pairs[pair].table;
    if (level < 255) {
        table = pfx_offset_maps[c];
        if (table && (level != rec->offset_built_level || pair != rec->offset_built_map)) {
            offset_table_build(&pfx_offset_pairs[pair], pfx_offset_maps[c], level, rec->offset_antialias);
            rec->offset_built_level = level;
            rec->offset_built_map = pair;
        }
    }
    if (!table)
        return;
    pix_remap(*ctx->target, *scratch, table);
    mem_swap_ptr(ctx->target, scratch);
}
