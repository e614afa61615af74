// The luma fader types: "lumakey" keys input B over input A by brightness,
// "lumashade" darkens A where B is bright, "lumacut" and "lumacutinv" copy
// B's brightest or darkest pixels first. Each works on the brightness of whole
// pixels (parameter "luma", or empty) or on each channel alone ("rgb").
#include <cstdio>
#include <cstring>

#include "app/engine_state.h"
#include "gfx/coltab.h"
#include "gfx/pix_ops.h"
#include "mixer/fader_luma.h"
#include "mixer/faders/fader_blend.h"

static bool is_luma(const char* param)
{
    return !param[0] || strcmp(param, "luma") == 0;
}

static bool is_rgb(const char* param)
{
    return strcmp(param, "rgb") == 0;
}

// Keys A, S, D .. L set the key level 0, 16 .. 112, 127 (lumakey, lumashade);
// Z and X, with the key level keys or alone, the parameter "luma" or "rgb".
static void key_input(fader_ctx* ctx, bool key_levels)
{
    const mod_env* in = ctx->input;
    if (!in || in->kind != MOD_EVENT_KEY_DOWN || !in->ctrl_left)
        return;
    static const char level_keys[] = "ASDFGHJKL";
    const char* k = key_levels && in->key ? strchr(level_keys, in->key) : nullptr;
    if (k)
        mixer_state.fader_key_level = k - level_keys == 8 ? 127 : 16 * (int32_t)(k - level_keys);
    else if (in->key == 'Z')
        snprintf(ctx->param, sizeof ctx->param, "luma");
    else if (in->key == 'X')
        snprintf(ctx->param, sizeof ctx->param, "rgb");
}

// The commands every luma type answers alike; true for a blend.
static bool common(uint8_t cmd, fader_ctx* ctx, bool key_levels)
{
    if (cmd == FADER_CMD_SELECT)
        snprintf(ctx->param, sizeof ctx->param, "luma");
    else if (cmd == FADER_CMD_INPUT)
        key_input(ctx, key_levels);
    return cmd == FADER_CMD_BLEND;
}

// Per channel c of B, G, R: k from the slot's channel table at b.c + 2p; the
// mixed channel through coltab rows 127 - k (of A) and, with `put`, k (of B).
static void channel_key(const fader_ctx* ctx, bool put)
{
    uint32_t *a, *b;
    if (!fader_inputs(ctx, &a, &b) || !coltab)
        return;
    const int32_t slot = fader_lumakey_slot(ctx);
    fader_lumakey_tables(slot, mixer_state.fader_key_level);
    const uint32_t* chan = fader_lumakey_chan[slot] + 2 * fader_position(ctx);
    const size_t n = engine_frame_pixels();
    for (size_t i = 0; i < n; i++) {
        const uint32_t x = a[i], y = b[i];
        uint32_t out = x & 0xFF000000u;
        for (int c = 0; c < 24; c += 8) {
            const uint32_t yc = (y >> c) & 0xFF;
            const coltab_rows rows = coltab_mix_rows(coltab, (int32_t)(chan[yc] >> 8));
            uint8_t v = rows.keep[(x >> c) & 0xFF];
            if (put)
                v = (uint8_t)(v + rows.put[yc]);
            out |= (uint32_t)v << c;
        }
        a[i] = out;
    }
}

void fader_lumakey_proc(uint8_t cmd, fader_ctx* ctx)
{
    if (!common(cmd, ctx, true))
        return;
    if (is_luma(ctx->param)) {
        uint32_t *a, *b;
        if (!fader_inputs(ctx, &a, &b))
            return;
        const int32_t slot = fader_lumakey_slot(ctx);
        fader_lumakey_tables(slot, mixer_state.fader_key_level);
        pix_blend_lumakey(slot, a, b, fader_position(ctx), -1);
    } else if (is_rgb(ctx->param)) {
        channel_key(ctx, true);
    }
}

void fader_lumashade_proc(uint8_t cmd, fader_ctx* ctx)
{
    if (!common(cmd, ctx, true))
        return;
    const bool mix = mixer_state.fader.mix != 0;
    if (!mix || is_luma(ctx->param)) {
        uint32_t *a, *b;
        if (fader_inputs(ctx, &a, &b)) {
            const int32_t slot = fader_lumakey_slot(ctx);
            fader_lumakey_tables(slot, mixer_state.fader_key_level);
            fader_lumashade(slot, a, b, fader_position(ctx));
        }
    }
    if (mix || is_rgb(ctx->param))
        channel_key(ctx, false);
}

// The channel pass of the cut types: each channel of B above h (below for
// the inverted cut) replaces A's, after the outline in each channel around
// the channels that pass.
template <bool Above>
static void channel_cut(const fader_ctx* ctx, int32_t h)
{
    uint32_t *a, *b;
    if (!fader_inputs(ctx, &a, &b))
        return;
    const size_t n = engine_frame_pixels();
    // Per byte: the channels of a pixel that pass, as a byte mask.
    auto passing = [h](uint32_t p) {
        uint32_t m = 0;
        for (int c = 0; c < 24; c += 8) {
            const int32_t v = (int32_t)((p >> c) & 0xFF);
            if (Above ? v > h : v < h)
                m |= 0xFFu << c;
        }
        return m;
    };
    if (mixer_state.fader.outline && frame_height >= 3) {
        const size_t w = (size_t)frame_width;
        const uint32_t colour = fader_outline_colour();
        for (size_t i = w + 1; i <= (size_t)(frame_height - 1) * w - 2; i++) {
            const uint32_t m = passing(b[i - 1]) | passing(b[i + 1]) | passing(b[i - w]) | passing(b[i + w]);
            a[i] = (a[i] & ~m) | (colour & m);
        }
    }
    for (size_t i = 0; i < n; i++) {
        const uint32_t m = passing(b[i]);
        a[i] = (a[i] & ~m) | (b[i] & m);
    }
}

// Both cut types: the luma pass (outline, then the whole pixels that pass)
// and the channel pass, as the mix switch and the parameter ask.
template <bool Above>
static void cut(const fader_ctx* ctx, bool luma_param)
{
    const bool mix = mixer_state.fader.mix != 0;
    if (!mix || luma_param) {
        uint32_t *a, *b;
        if (fader_inputs(ctx, &a, &b)) {
            // Thresholds 765 - 3p above, 3p below.
            const int32_t level = Above ? fader_position(ctx) : 255 - fader_position(ctx);
            if (mixer_state.fader.outline) {
                if (Above)
                    fader_luma_outline(a, b, level, fader_outline_colour());
                else
                    fader_luma_outline_inv(a, b, level, fader_outline_colour());
            }
            if (Above)
                fader_lumacut(a, b, level);
            else
                fader_lumacut_inv(a, b, level);
        }
    }
    if (mix || is_rgb(ctx->param))
        channel_cut<Above>(ctx, Above ? 255 - fader_position(ctx) : fader_position(ctx));
}

void fader_lumacut_proc(uint8_t cmd, fader_ctx* ctx)
{
    if (common(cmd, ctx, false))
        cut<true>(ctx, is_luma(ctx->param) || strcmp(ctx->param, "lumacut") == 0);
}

void fader_lumacutinv_proc(uint8_t cmd, fader_ctx* ctx)
{
    if (common(cmd, ctx, false))
        cut<false>(ctx, is_luma(ctx->param));
}
