// What the effects' process functions share.
#include "posteffects/effects/pfx_fx_frame.h"

#include <cstring>

#include "app/engine_state.h"
#include "gfx/pix_ops.h"
#include "posteffects/pfx_buffers.h"
#include "posteffects/pfx_link.h"

int32_t pfx_fx_level(module_ctx* ctx, int32_t* level, uint8_t link, int32_t lo, int32_t hi)
{
    return pfx_gen_link((pfx_record*)ctx->instance, ctx->slot, level, link, lo, hi, 0);
}

uint32_t** pfx_fx_scratch(module_ctx* ctx)
{
    if (!ctx->instance || !ctx->target || !*ctx->target || ctx->slot >= PFX_CHANNELS || frame_width <= 0 ||
        frame_height <= 0)
        return nullptr;
    // The address of the variable is returned, not the frame itself, so that a caller can swap it
    // with ctx->target once its picture is drawn.
    uint32_t** s = pfx_scratch(ctx->slot);
    return *s && *s != *ctx->target ? s : nullptr;
}

// An index outside the switch table counts as steady, so keep and blend both skip it and
// xfade_mode is not read out of bounds.
static uint8_t fade_mode(const pfx_record* rec, int32_t s)
{
    return s >= 0 && s < PFX_XFADE_SWITCHES ? rec->xfade_mode[s] : (uint8_t)PFX_XFADE_STEADY;
}

void pfx_switch_fade_keep(const pfx_record* rec, int32_t s, const uint32_t* frame, uint32_t* saved)
{
    if (saved && frame && fade_mode(rec, s) != PFX_XFADE_STEADY)
        memcpy(saved, frame, engine_frame_pixels() * 4);
}

void pfx_switch_fade_blend(const pfx_record* rec, int32_t s, uint32_t* frame, const uint32_t* saved)
{
    // The mode is read afresh here, so it must not change after the keep call, or saved may hold
    // an older picture.
    const uint8_t mode = fade_mode(rec, s);
    if (!saved || !frame || (mode != PFX_XFADE_OUT && mode != PFX_XFADE_IN))
        return;
    const int32_t level = rec->xfade_level < 0 ? 0 : rec->xfade_level > 255 ? 255 : rec->xfade_level;
    // At fade level 200 the weight is 200 when switching out and 55 when switching in.
    pix_blend(frame, saved, mode == PFX_XFADE_OUT ? level : 255 - level, -1);
}

int32_t pfx_gapper_active(pfx_record* rec)
{
    // Reloaded on each call while off, so the count starts from gapper_frames when the gapper
    // comes on.
    if (!rec->gapper)
        rec->gapper_frames_cur = rec->gapper_frames;
    return rec->gapper;
}
