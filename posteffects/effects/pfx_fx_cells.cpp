// The blur, emboss and cell effects: each takes its level (through its
// generator link, held to the effect's range), chooses the kernel by the
// record's type and hands it the channel's frame. The kernels that exchange
// leave their result as the frame; the cell and font kernels work in place.
#include "app/engine_numeric.h"
#include "gfx/img_blur.h"
#include "posteffects/effects/pfx_fx.h"
#include "posteffects/effects/pfx_fx_frame.h"
#include "posteffects/kernels/cells/pfx_k_font_cells.h"
#include "posteffects/kernels/cells/pfx_k_mosaic.h"
#include "posteffects/kernels/cells/pfx_k_pixelate.h"
#include "posteffects/kernels/pfx_font.h"
#include "posteffects/kernels/pfx_k_blur.h"
#include "posteffects/kernels/pfx_k_contour.h"
#include "posteffects/kernels/pfx_k_emboss.h"
#include "posteffects/kernels/pfx_k_emboss_blur.h"
#include "posteffects/kernels/pfx_k_luma.h"
#include "posteffects/pfx_buffers.h"

// The channel's record when the call can run: a record, a frame and a
// posteffects channel.
static pfx_record* record_of(module_ctx* ctx)
{
    if (!ctx->instance || !ctx->target || !*ctx->target || ctx->slot >= PFX_CHANNELS)
        return nullptr;
    return (pfx_record*)ctx->instance;
}

// A linked level for this frame, held to lo..hi also without a link.
static int32_t level(module_ctx* ctx, int32_t* field, uint8_t link, int32_t lo, int32_t hi)
{
    return engine_clamp(pfx_fx_level(ctx, field, link, lo, hi), lo, hi);
}

void pfx_fx_blur(module_ctx* ctx)
{
    static void (*const kernels[6])(uint32_t**, int32_t) = {pfx_k_blur1, pfx_k_blur2, pfx_k_blur3,
                                                            pfx_k_blur4, pfx_k_blur5, pfx_k_blur6};
    pfx_record* r = record_of(ctx);
    if (!r || r->blur_size < 1 || r->blur_size > 6)
        return;
    const uint32_t* before = *ctx->target;
    kernels[r->blur_size - 1](ctx->target, ctx->slot);
    // A kernel that could not run left the frame as it was: no band to fill.
    if (*ctx->target != before)
        pfx_k_blur_border(*ctx->target, pfx_k_blur_band(r->blur_size));
}

void pfx_fx_gausian(module_ctx* ctx)
{
    pfx_record* r = record_of(ctx);
    if (!r)
        return;
    const int32_t size = level(ctx, &r->gausian_size, r->gausian_size_gen, 0, 255);
    if (size == 0)
        return;
    switch (r->gausian_type) {
    case 0: img_box_blur_h(ctx->target, (uint8_t)size, ctx->slot); break;
    case 1: img_box_blur_v(ctx->target, (uint8_t)size, ctx->slot); break;
    case 2: img_box_blur_hv(ctx->target, (uint8_t)size, ctx->slot); break;
    default: break;
    }
}

void pfx_fx_emboss(module_ctx* ctx)
{
    pfx_record* r = record_of(ctx);
    uint8_t* lut = r ? pfx_emboss_lut[ctx->slot] : nullptr;
    if (!lut)
        return;
    if (r->emboss_x != r->emboss_built_x || r->emboss_y != r->emboss_built_y ||
        r->emboss_level != r->emboss_built_level) {
        r->emboss_built_x = r->emboss_x;
        r->emboss_built_y = r->emboss_y;
        r->emboss_built_level = r->emboss_level;
        pfx_k_emboss_table(lut, r->emboss_x, r->emboss_y, r->emboss_level);
    }
    pfx_k_emboss(ctx->target, ctx->slot, lut, r->emboss_type, r->emboss_level);
}

void pfx_fx_emboss_blur(module_ctx* ctx)
{
    pfx_record* r = record_of(ctx);
    if (!r)
        return;
    const int32_t size = level(ctx, &r->emboss_blur_size, r->emboss_blur_size_gen, 0, 255);
    if (size)
        pfx_k_emboss_blur(ctx->target, ctx->slot, (uint8_t)size);
}

typedef void (*luma_kernel)(uint32_t**, int32_t, uint8_t, uint8_t);

// Types 0 and 1 ("light_luma", "dark_luma") take the luma kernel, 2 and 3
// the rgb one; the odd types are the dark ones.
static void luma_effect(module_ctx* ctx, int32_t* field, uint8_t link, uint8_t type, luma_kernel luma,
                        luma_kernel rgb)
{
    const int32_t size = level(ctx, field, link, 0, 255);
    if (size == 0 || type > PFX_LUMA_DARK_RGB)
        return;
    (type <= PFX_LUMA_DARK_LUMA ? luma : rgb)(ctx->target, ctx->slot, type & 1, (uint8_t)size);
}

void pfx_fx_luma_blur(module_ctx* ctx)
{
    pfx_record* r = record_of(ctx);
    if (r)
        luma_effect(ctx, &r->luma_blur_size, r->luma_blur_size_gen, r->luma_blur_type, pfx_k_luma_blur_luma,
                    pfx_k_luma_blur_rgb);
}

void pfx_fx_luma_pixel(module_ctx* ctx)
{
    pfx_record* r = record_of(ctx);
    if (r)
        luma_effect(ctx, &r->luma_pixel_size, r->luma_pixel_size_gen, r->luma_pixel_type, pfx_k_luma_pixel_luma,
                    pfx_k_luma_pixel_rgb);
}

void pfx_fx_pixelate_interpol(module_ctx* ctx)
{
    pfx_record* r = record_of(ctx);
    if (!r)
        return;
    const int32_t size = level(ctx, &r->pixelate_interpol_size, r->pixelate_interpol_size_gen, 0, 255);
    if (size)
        pfx_k_pixelate_interpol(*ctx->target, (uint8_t)size);
}

void pfx_fx_mosaic(module_ctx* ctx)
{
    pfx_record* r = record_of(ctx);
    if (!r)
        return;
    const int32_t size = level(ctx, &r->mosaic_size, r->mosaic_size_gen, 0, 255);
    if (size)
        pfx_k_mosaic(ctx->target, r->mosaic_type, size);
}

void pfx_fx_mosaic816(module_ctx* ctx)
{
    pfx_record* r = record_of(ctx);
    if (!r)
        return;
    switch (r->mosaic816_type) {
    case PFX_MOSAIC816_8: pfx_k_mosaic8(ctx->target); break;
    case PFX_MOSAIC816_8_INTERPOL: pfx_k_mosaic8_interpol(ctx->target, ctx->slot); break;
    case PFX_MOSAIC816_8_SMOOTH: pfx_k_mosaic8_smooth(ctx->target, ctx->slot); break;
    case PFX_MOSAIC816_16: pfx_k_mosaic16(ctx->target); break;
    case PFX_MOSAIC816_16_INTERPOL: pfx_k_mosaic16_interpol(ctx->target, ctx->slot); break;
    case PFX_MOSAIC816_16_SMOOTH: pfx_k_mosaic16_smooth(ctx->target, ctx->slot); break;
    default: break;
    }
}

// Types 0 to 2 take the luma kernel, the others the rgb one; the mode is
// the type's place in its three (contour, light, dark).
void pfx_fx_countour(module_ctx* ctx)
{
    pfx_record* r = record_of(ctx);
    if (!r)
        return;
    const int32_t step = level(ctx, &r->countour_step, r->countour_step_gen, PFX_CNTR_STEP_MIN, 255);
    const uint8_t mode = (uint8_t)(r->countour_type % 3);
    if (r->countour_type <= PFX_CNTR_DARK_LUMA)
        pfx_k_countour_luma(ctx->target, ctx->slot, (uint8_t)step, mode);
    else
        pfx_k_countour_rgb(ctx->target, ctx->slot, (uint8_t)step, mode);
}

// The font of font_face by its cell size and the mix: nothing without that
// font.
void pfx_fx_font(module_ctx* ctx)
{
    pfx_record* r = record_of(ctx);
    if (!r || r->font_face >= pfx_font_count)
        return;
    const pfx_font& f = pfx_fonts[r->font_face];
    if (!f.glyphs)
        return;
    void (*kernel)(uint32_t*, const uint8_t*, const uint8_t*);
    if (f.cell_w == 8 && f.cell_h == 8)
        kernel = r->font_mix == 1 ? pfx_k_font8_rgb : pfx_k_font8;
    else if (f.cell_w == 16 && f.cell_h == 16)
        kernel = r->font_mix == 1 ? pfx_k_font16_rgb : pfx_k_font16;
    else
        kernel = r->font_mix == 1 ? pfx_k_font8x16_rgb : pfx_k_font8x16;
    kernel(*ctx->target, f.glyphs, f.brightness_map);
}
