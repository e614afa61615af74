// The tone effects: saturation, gamma, copper and crt change the channel's
// frame in place; sharpen builds into the scratch frame and exchanges it.
#include "posteffects/effects/pfx_fx_tone.h"

#include <algorithm>
#include <cmath>

#include "app/engine_state.h"
#include "app/mem.h"
#include "gfx/gfx_ramp.h"
#include "gfx/pix_ops.h"
#include "posteffects/effects/pfx_fx.h"
#include "posteffects/effects/pfx_fx_colour.h"
#include "posteffects/effects/pfx_fx_frame.h"
#include "posteffects/kernels/pfx_k_scratch.h"
#include "posteffects/kernels/pfx_k_sharpen.h"

// The level at which pix_saturation is skipped and the frame stays as it is.
#define SATURATION_SAME 64

void pfx_fx_saturation(module_ctx* ctx)
{
    uint32_t* frame = pfx_fx_colour_frame(ctx);
    if (!frame)
        return;
    pfx_record* r = (pfx_record*)ctx->instance;
    // The clamp follows the link, so pix_saturation gets 0..127 whatever the stored or linked
    // level was.
    const int32_t level = std::clamp(pfx_fx_level(ctx, &r->saturation_level, r->saturation_level_gen, 0, 127), 0, 127);
    if (level != SATURATION_SAME)
        pix_saturation(frame, level);
}

// Entry i is 255 x (i / 255) ^ (1 / b), cut to a whole number. Level 128 gives b = 1; lower levels
// darken the middle tones and higher ones lighten them, while entry 255 stays 255.
void pfx_gamma_curve(int32_t level, uint8_t curve[256])
{
    const int32_t l = std::clamp(level, 0, 255);
    const float step = (float)(l - 128) * (1.0f / 128.0f);
    float b = step + 1.0f;
    // Above 128 the step counts twice, so b runs from 0 at level 0 to just under 3 at level 255.
    // Level 64 gives b = 0.5 and turns 128 into 64; level 192 gives b = 2 and turns 64 into 127.
    if (l > 128)
        b += step;
    // At level 0, b is 0 and the exponent becomes infinite under IEEE arithmetic: pow then yields
    // 0 for each entry below 255 and 1 for entry 255.
    const double e = 1.0 / (double)b;
    for (int i = 0; i < 256; i++)
        curve[i] = (uint8_t)(int)(255.0 * pow(i / 255.0, e));
}

void pfx_fx_gamma(module_ctx* ctx)
{
    uint32_t* frame = pfx_fx_colour_frame(ctx);
    if (!frame)
        return;
    uint8_t curve[256];
    // The level is read straight from the record with no link applied; the curve brings it into
    // range.
    pfx_gamma_curve(((pfx_record*)ctx->instance)->gamma_level, curve);
    const size_t n = engine_frame_pixels();
    for (size_t i = 0; i < n; i++) {
        const uint32_t p = frame[i];
        // One curve serves all three components, and the top byte passes through unchanged.
        frame[i] = (p & 0xFF000000u) | (uint32_t)curve[(p >> 16) & 0xFF] << 16 |
                   (uint32_t)curve[(p >> 8) & 0xFF] << 8 | curve[p & 0xFF];
    }
}

// A band of n columns at the left or right edge of every row, each in the
// colour of the column next to it.
static void copper_cols(uint32_t* frame, int w, int h, int n, bool right, uint8_t mode)
{
    for (int y = 0; y < h; y++) {
        uint32_t* row = frame + (size_t)y * w;
        // The colour comes from the first column outside the band, so n must be at most w - 1 or
        // this reads outside the row.
        if (right)
            gfx_span_ramp(row + w - n, row[w - n - 1], n, mode);
        else
            gfx_span_ramp(row, row[n], n, mode);
    }
}

// A band of n rows at the top or bottom, each a copy of the row next to it.
static void copper_rows(uint32_t* frame, int w, int h, int n, bool bottom, uint8_t mode)
{
    if (bottom)
        gfx_rows_ramp(frame + (size_t)(h - n) * w, frame + (size_t)(h - n - 1) * w, n, mode);
    else
        gfx_rows_ramp(frame, frame + (size_t)n * w, n, mode);
}

// The band width of a type at level 1..255; never reaches the far edge, and
// a band of 0 is not drawn (the ramps divide by it).
static int copper_width(uint8_t type, int w, int h, int level)
{
    // 64 bits keep span x level from overflowing. With w = 720, PFX_COPPER_LEFT at level 128 gives
    // 719 x 128 / 255 = 360 columns.
    int64_t span;
    switch (type) {
    case PFX_COPPER_LEFT:
    case PFX_COPPER_RIGHT: span = w - 1; break;
    case PFX_COPPER_TOP:
    case PFX_COPPER_BOTTOM: span = h - 1; break;
    // Half the width less one keeps both the bands and their source columns apart, so drawing the
    // left band first cannot change the colours the right one picks up.
    case PFX_COPPER_LEFT_RIGHT: span = w / 2 - 1; break;
    case PFX_COPPER_TOP_BOTTOM: span = h / 2 - 1; break;
    default: return 0;
    }
    return span > 0 ? (int)(span * level / 255) : 0;
}

void pfx_fx_copper(module_ctx* ctx)
{
    uint32_t* frame = pfx_fx_colour_frame(ctx);
    if (!frame)
        return;
    pfx_record* r = (pfx_record*)ctx->instance;
    const int level = std::clamp(pfx_fx_level(ctx, &r->copper_level, r->copper_level_gen, 0, 255), 0, 255);
    const int w = frame_width, h = frame_height;
    const int n = level ? copper_width(r->copper_type, w, h, level) : 0;
    // Besides level 0 and unknown types, this catches low levels whose width rounds down to 0,
    // such as level 2 on a span of 99.
    if (n < 1)
        return;
    const uint8_t near = r->copper_shade ? GFX_RAMP_UP : GFX_RAMP_FLAT;
    const uint8_t far = r->copper_shade ? GFX_RAMP_DOWN : GFX_RAMP_FLAT;
    switch (r->copper_type) {
    case PFX_COPPER_LEFT: copper_cols(frame, w, h, n, false, near); break;
    case PFX_COPPER_RIGHT: copper_cols(frame, w, h, n, true, far); break;
    case PFX_COPPER_TOP: copper_rows(frame, w, h, n, false, near); break;
    case PFX_COPPER_BOTTOM: copper_rows(frame, w, h, n, true, far); break;
    case PFX_COPPER_LEFT_RIGHT:
        copper_cols(frame, w, h, n, false, near);
        copper_cols(frame, w, h, n, true, far);
        break;
    case PFX_COPPER_TOP_BOTTOM:
        copper_rows(frame, w, h, n, false, near);
        copper_rows(frame, w, h, n, true, far);
        break;
    default: break;
    }
}

// The pixel words each pattern keeps, in its order.
static const uint32_t crt_v1_keep[3] = {0xFF0000FFu, 0xFF00FF00u, 0xFFFF0000u};
// Unlike the v1 words, these also clear the top byte.
static const uint32_t crt_v23_keep[3] = {0x00FF0000u, 0x0000FF00u, 0x000000FFu};

void pfx_fx_crt(module_ctx* ctx)
{
    uint32_t* frame = pfx_fx_colour_frame(ctx);
    if (!frame)
        return;
    const int w = frame_width, h = frame_height;
    switch (((pfx_record*)ctx->instance)->crt_type) {
    case PFX_CRT_V1: {
        // The pattern runs through the frame as one sequence, so its phase carries over from row
        // to row unless the width is a multiple of 3: at width 640, row 1 starts with green. One
        // or two pixels left at the end stay unchanged.
        const size_t n = engine_frame_pixels() / 3 * 3;
        for (size_t i = 0; i < n; i += 3)
            for (int k = 0; k < 3; k++)
                frame[i + k] &= crt_v1_keep[k];
        break;
    }
    case PFX_CRT_V2:
        for (int y = 0; y < h; y++) {
            uint32_t* row = frame + (size_t)y * w;
            // Whole rows keep one component each: red, green, blue, then red again.
            const uint32_t keep = crt_v23_keep[y % 3];
            for (int x = 0; x < w; x++)
                row[x] &= keep;
        }
        break;
    case PFX_CRT_V3:
        for (int y = 0; y < h; y++) {
            uint32_t* row = frame + (size_t)y * w;
            // Column x keeps component x mod 3 in every row, giving vertical stripes at any width,
            // with the last columns included.
            for (int k = 0; k < 3; k++)
                for (int x = k; x < w; x += 3)
                    row[x] &= crt_v23_keep[k];
        }
        break;
    default: break;
    }
}

void pfx_fx_sharpen(module_ctx* ctx)
{
    if (!pfx_fx_colour_frame(ctx))
        return;
    uint32_t** scratch = pfx_k_scratch(ctx->target, ctx->slot);
    if (!scratch)
        return;
    pfx_k_sharpen(*scratch, *ctx->target);
    // The exchange makes the sharpened picture the frame; a pointer to the frame taken earlier now
    // names the scratch buffer.
    mem_swap_ptr(ctx->target, scratch);
}
