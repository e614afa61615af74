// The gradient map and the overlay: each puts a picture into the channel's
// scratch frame (a fader map coloured through the gradient table, or a
// picture of the posteffects picture list) and mixes it with the frame; the
// overlay's "alfa" draws its picture straight onto the frame.
#include "posteffects/effects/pfx_fx_gradient.h"

#include <algorithm>
#include <cmath>

#include "app/engine_state.h"
#include "gfx/gfx_blit.h"
#include "gfx/gfx_fill.h"
#include "gfx/img_mix.h"
#include "gfx/imgcache.h"
#include "gfx/sprite.h"
#include "mixer/fader_maps.h"
#include "platform/plat_rand.h"
#include "posteffects/effects/pfx_fx.h"
#include "posteffects/effects/pfx_fx_colour.h"
#include "posteffects/effects/pfx_fx_frame.h"
#include "posteffects/pfx_buffers.h"
#include "posteffects/pfx_link.h"

#define GRAD_ENTRIES 256
#define POS_RANGE 9999

// The wave's value for step l (1..interval).
static int32_t grad_wave(uint8_t wave, int32_t l, int32_t interval, int32_t half)
{
    switch (wave) {
    case PFX_GRAD_SAW: return l;
    case PFX_GRAD_TRG: return l < half ? 2 * l : std::max(interval + 2 * half - 2 * l, 0);
    case PFX_GRAD_SIN:
        return half + (int32_t)(sin((double)(float)l * 6.283185306 / (double)(float)interval) * (double)(float)half);
    case PFX_GRAD_SQR: return l >= half ? interval : 0;
    case PFX_GRAD_RND: return crt_rand() % interval;
    default: return 0;
    }
}

void pfx_grad_table(uint32_t table[256], int32_t low_r, int32_t low_g, int32_t low_b, int32_t high_r,
                    int32_t high_g, int32_t high_b, int32_t interval, int32_t pos, uint8_t wave, uint8_t inv)
{
    interval = std::clamp(interval, 1, GRAD_ENTRIES);
    pos = std::clamp(pos, 0, GRAD_ENTRIES - 1);
    int32_t s[3] = {low_r, low_g, low_b}, e[3] = {high_r, high_g, high_b};
    for (int k = 0; k < 3; k++) {
        s[k] = std::clamp(s[k], 0, 255);
        e[k] = std::clamp(e[k], 0, 255);
        if (inv)
            std::swap(s[k], e[k]);
    }
    const int32_t half = interval / 2;
    int32_t h = pos % interval;
    for (int i = 0; i < GRAD_ENTRIES; i++) {
        const int32_t l = h + 1;
        const int32_t r = std::clamp(grad_wave(wave, l, interval, half), 0, interval);
        uint32_t word = 0;
        for (int k = 0; k < 3; k++)
            word = word << 8 | (uint32_t)(s[k] + (e[k] - s[k]) * r / interval);
        table[i] = word;
        h = l % interval;
    }
}

// A field with a generator link only: the touchpad does not move it.
static int32_t gen_only(module_ctx* ctx, int32_t* field, uint8_t link, int32_t lo, int32_t hi)
{
    const uint8_t gen = link >= PFX_LINK_GEN1 && link <= PFX_LINK_GEN6 ? link : 0;
    return std::clamp(pfx_fx_level(ctx, field, gen, lo, hi), lo, hi);
}

void pfx_fx_grad_map(module_ctx* ctx)
{
    if (!pfx_fx_colour_frame(ctx))
        return;
    pfx_record* r = (pfx_record*)ctx->instance;
    const int32_t c = ctx->slot;
    const int32_t interval = gen_only(ctx, &r->grad_interval, r->grad_interval_gen, 1, GRAD_ENTRIES);
    const int32_t pos = gen_only(ctx, &r->grad_interval_pos, r->grad_interval_pos_gen, 0, GRAD_ENTRIES - 1);
    uint32_t table[GRAD_ENTRIES];
    pfx_grad_table(table, r->grad_low_color[0], r->grad_low_color[1], r->grad_low_color[2], r->grad_high_color[0],
                   r->grad_high_color[1], r->grad_high_color[2], interval, pos, r->grad_interval_type,
                   r->grad_map_inv);
    const int32_t level = std::clamp(pfx_fx_level(ctx, &r->grad_map_level, r->grad_map_level_gen, 0, 255), 0, 255);
    uint32_t* scratch = *pfx_scratch(c);
    const fader_map_entry* entry = fader_map_get(r->grad_map_pic);
    if (level == 0 || !scratch || !entry)
        return;
    // Only a map of the frame's size, one byte a pixel, can be read.
    const picture* map = &entry->map;
    if (map->kind != PIC_8BIT || !map->pixels || map->width != frame_width || map->height != frame_height)
        return;
    const uint8_t* m = pic_px8(map);
    const size_t n = engine_frame_pixels();
    for (size_t i = 0; i < n; i++)
        scratch[i] = table[m[i]];
    pfx_frame_mix(ctx->target, c, level, std::min<uint8_t>(r->grad_map_fader, PFX_MIX_LUMACUTINV),
                  r->grad_map_level_dir);
}

// floor(a / 2) also for negative a.
static int32_t half_down(int32_t a)
{
    return a >= 0 ? a / 2 : -((-a + 1) / 2);
}

// The picture of list position p: a position past the list shows its last
// picture; with an empty list the image cache's entry 0.
static const picture* overlay_picture(int64_t p)
{
    const int32_t count = std::clamp(pfx_picture_count, 0, PFX_PICTURE_LIST_MAX);
    int32_t entry = 0;
    if (count > 0)
        entry = pfx_picture_list[std::clamp<int64_t>(p, 0, count - 1)];
    return gfx_imgcache_get(std::max(entry, 0));
}

void pfx_fx_overlay(module_ctx* ctx)
{
    uint32_t* frame = pfx_fx_colour_frame(ctx);
    if (!frame)
        return;
    pfx_record* r = (pfx_record*)ctx->instance;
    const int32_t c = ctx->slot;
    // The animation: a generator cycles the offset over 0 .. len + 1; a
    // touchpad axis sets it.
    int32_t k = 0;
    const int32_t len = std::clamp(r->overlay_pic_len, 0, 999);
    const uint8_t link = r->overlay_pic_len_gen;
    if (link && len) {
        const int32_t v = pfx_gen_link(r, c, &k, link, 0, len + 1, 1);
        if (link != PFX_LINK_TOUCH_X && link != PFX_LINK_TOUCH_Y)
            k = v;
    }
    const picture* pic = overlay_picture((int64_t)r->overlay_pic + k);
    if (!pic || !pic->pixels)
        return;
    int32_t x = half_down(frame_width - pic->width) + std::clamp(r->overlay_pos_x, -POS_RANGE, POS_RANGE);
    int32_t y = half_down(frame_height - pic->height) + std::clamp(r->overlay_pos_y, -POS_RANGE, POS_RANGE);
    pfx_gen_link_point(r, c, &x, &y, r->overlay_pos_gen, -POS_RANGE, POS_RANGE);
    const int32_t level = std::clamp(pfx_fx_level(ctx, &r->overlay_level, r->overlay_level_gen, 0, 255), 0, 255);
    if (level == 0)
        return;
    const bool rgb = pic->kind == PIC_32BIT;
    if (r->overlay_fader == PFX_MIX_ALFA) {
        if (rgb)
            gfx_blit_sprite(frame, x, y, -1, -1, pic, 0, 0, 1, 0, (uint8_t)level);
        else
            gfx_blit8_grey_mix(frame, x, y, -1, -1, pic, 0, 0, level);
        return;
    }
    uint32_t* scratch = *pfx_scratch(c);
    if (!scratch || scratch == frame || r->overlay_fader > PFX_MIX_LUMACUTINV)
        return;
    gfx_clear(scratch);
    if (rgb)
        gfx_blit(scratch, x, y, -1, -1, pic, 0, 0);
    else
        gfx_blit8_grey(scratch, x, y, -1, -1, pic, 0, 0);
    pfx_frame_mix(ctx->target, c, level, r->overlay_fader, r->overlay_level_dir);
}
