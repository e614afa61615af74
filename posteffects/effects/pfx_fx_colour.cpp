// The colour and tone effects: gray, nega, strobo, threshold, posterize,
// levels, hue, modulo and difference. Each changes the channel's frame in
// place, pixel by pixel; threshold and difference fade with their switch.
#include <algorithm>

#include "app/engine_state.h"
#include "gfx/pix_ops.h"
#include "posteffects/effects/pfx_fx.h"
#include "posteffects/effects/pfx_fx_colour.h"
#include "posteffects/effects/pfx_fx_frame.h"
#include "posteffects/kernels/pfx_k_difference.h"
#include "posteffects/kernels/pfx_k_hue.h"
#include "posteffects/kernels/pfx_k_modulo.h"
#include "posteffects/kernels/pfx_k_tile.h"
#include "posteffects/kernels/pfx_kernels.h"
#include "posteffects/pfx_buffers.h"

uint32_t* pfx_fx_colour_frame(module_ctx* ctx)
{
    if (!ctx->instance || !ctx->target || ctx->slot >= PFX_CHANNELS)
        return nullptr;
    return *ctx->target;
}

uint32_t pfx_fx_colour_word(const int32_t rgb[3])
{
    uint32_t w = 0;
    for (int i = 0; i < 3; i++)
        w = w << 8 | (uint32_t)std::clamp(rgb[i], 0, 255);
    return w;
}

void pfx_fx_gray(module_ctx* ctx)
{
    if (uint32_t* frame = pfx_fx_colour_frame(ctx))
        pix_grey(frame);
}

void pfx_fx_nega(module_ctx* ctx)
{
    if (uint32_t* frame = pfx_fx_colour_frame(ctx))
        pfx_k_negate(frame);
}

// The hard strobe inverts delay + 1 frames of every 2 x delay + 2 (the
// counter is a byte); the faded strobe moves its position a step a frame up
// to the period and back down to 0, inverting by position / period.
void pfx_fx_strobo(module_ctx* ctx)
{
    uint32_t* frame = pfx_fx_colour_frame(ctx);
    if (!frame)
        return;
    pfx_record* r = (pfx_record*)ctx->instance;
    const int delay = std::clamp(r->strobo_delay, 0, 255);
    const int period = 2 * delay + 2;
    if (!r->strobo_xfd) {
        r->strobo_count = (uint8_t)(((r->strobo_count + 1) & 0xFF) % period);
        if (r->strobo_count > delay)
            pix_invert_mix(frame, 255);
        return;
    }
    // The position is a byte: periods above 255 turn at 255.
    const int top = std::min(period, 255);
    if (r->strobo_fade >= top) {
        r->strobo_fade = (uint8_t)top;
        r->strobo_fade_up = 0;
    }
    if (r->strobo_fade_up == 1 && r->strobo_fade < top) {
        if (++r->strobo_fade == top)
            r->strobo_fade_up = 0;
    } else if (r->strobo_fade_up == 0 && r->strobo_fade > 0) {
        if (--r->strobo_fade == 0)
            r->strobo_fade_up = 1;
    }
    pix_invert_mix(frame, r->strobo_fade * 255 / top);
}

void pfx_fx_threshold(module_ctx* ctx)
{
    uint32_t* frame = pfx_fx_colour_frame(ctx);
    if (!frame)
        return;
    pfx_record* r = (pfx_record*)ctx->instance;
    const int32_t level = pfx_fx_level(ctx, &r->trashhold_level, r->trashhold_level_gen, 0, 255);
    const uint32_t high = pfx_fx_colour_word(r->high_color), low = pfx_fx_colour_word(r->low_color);
    uint32_t* saved = *pfx_scratch(ctx->slot);
    pfx_switch_fade_keep(r, PFX_XF_TRASHHOLD, frame, saved);
    if (r->trashhold_mix)
        pix_threshold2_rgb(frame, level, low, high);
    else
        pix_threshold2(frame, level, low, high);
    pfx_switch_fade_blend(r, PFX_XF_TRASHHOLD, frame, saved);
}

void pfx_fx_posterize(module_ctx* ctx)
{
    uint32_t* frame = pfx_fx_colour_frame(ctx);
    if (!frame)
        return;
    pfx_record* r = (pfx_record*)ctx->instance;
    const int32_t level = std::clamp(pfx_fx_level(ctx, &r->posterize_level, r->posterize_level_gen, 0, 255), 0, 255);
    if (level > 1)
        pfx_kernels_active()->posterize(frame, level, engine_frame_pixels());
}

void pfx_fx_levels(module_ctx* ctx)
{
    uint32_t* frame = pfx_fx_colour_frame(ctx);
    if (!frame)
        return;
    pfx_record* r = (pfx_record*)ctx->instance;
    const int32_t red = pfx_fx_level(ctx, &r->red_level, r->red_level_gen, 0, 255);
    const int32_t green = pfx_fx_level(ctx, &r->green_level, r->green_level_gen, 0, 255);
    const int32_t blue = pfx_fx_level(ctx, &r->blue_level, r->blue_level_gen, 0, 255);
    if (red >= 255 && green >= 255 && blue >= 255)
        return;
    const int32_t gains[3] = {red, green, blue};
    pix_tint(frame, 0xFF000000u | pfx_fx_colour_word(gains));
}

void pfx_fx_hue(module_ctx* ctx)
{
    uint32_t* frame = pfx_fx_colour_frame(ctx);
    if (!frame)
        return;
    pfx_record* r = (pfx_record*)ctx->instance;
    const int32_t level = pfx_fx_level(ctx, &r->hue_level, r->hue_level_gen, 0, PFX_HUE_LEVELS - 1);
    if (level != 0)
        pfx_k_hue(frame, level, -1);
}

void pfx_fx_modulo(module_ctx* ctx)
{
    if (uint32_t* frame = pfx_fx_colour_frame(ctx))
        pfx_k_modulo(frame, ((pfx_record*)ctx->instance)->modulo_type);
}

// Against the channel's freeze frame, which keeps the frame before this
// run's change for the next run; with gray on the grey form.
void pfx_fx_difference(module_ctx* ctx)
{
    uint32_t* frame = pfx_fx_colour_frame(ctx);
    if (!frame)
        return;
    pfx_record* r = (pfx_record*)ctx->instance;
    uint32_t* saved = *pfx_scratch(ctx->slot);
    pfx_switch_fade_keep(r, PFX_XF_DIFFERENCE, frame, saved);
    if (r->gray)
        pfx_k_difference_prev(pfx_shot_frames[ctx->slot], r->difference_type, frame);
    else
        pfx_k_difference(pfx_shot_frames[ctx->slot], r->difference_type, frame);
    pfx_switch_fade_blend(r, PFX_XF_DIFFERENCE, frame, saved);
}
