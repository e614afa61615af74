// The slider's show: the tick that runs the time through the bank's cycle
// and keeps the current and the next slide's pictures loaded, and the render
// that shows the current picture alone or changing into the next one.
#include <cstring>

#include "app/engine_state.h"
#include "config/picture_load.h"
#include "config/picture_pooled.h"
#include "gfx/gfx_fill.h"
#include "gfx/img_mix.h"
#include "gui/win_sources.h"
#include "platform/plat_rand.h"
#include "sources/frame/src_panel.h"
#include "sources/pictures2/src_slider.h"

picture slider_preview[SLIDER_SLOTS];
std::atomic<uint8_t> slider_preview_fresh[SLIDER_SLOTS];

static bool slot_ok(int32_t slot)
{
    return slot >= 0 && slot < SLIDER_SLOTS;
}

// x brought into 0 .. n - 1 (n above 0), negative x too.
static int64_t wrap(int64_t x, int64_t n)
{
    const int64_t r = x % n;
    return r < 0 ? r + n : r;
}

static const slider_bank* shown_bank(const slider_state* st)
{
    if (st->bank < 0 || st->bank >= SLIDER_BANKS)
        return nullptr;
    const slider_bank* b = &slider_banks[st->bank];
    return b->loaded && b->count > 0 ? b : nullptr;
}

// The picture at position k of the bank, or the one the slot's shuffled
// order puts there.
static int32_t shown_at(const slider_bank* b, int32_t slot, int64_t k)
{
    const int32_t i = b->first + (int32_t)k;
    if (!b->rand || !slot_ok(slot))
        return i;
    const int32_t s = slider_pics[i].shuffle[slot];
    return s >= b->first && s < b->first + b->count ? s : i;
}

// A held picture's block goes back to the instance's pool for the next load.
static void release(slider_state* st, picture* pic, int32_t* index)
{
    if (*index != -1)
        pic_pool_give_pixels(&st->pool, pic);
    pic->pixels = nullptr;
    *index = -1;
}

void src_slider_release(slider_state* st)
{
    release(st, &st->pic_a, &st->idx_a);
    release(st, &st->pic_b, &st->idx_b);
    pic_pool_free(&st->pool);
}

void src_slider_choose(slider_state* st, int32_t b)
{
    // The blocks stay for the new bank's pictures.
    release(st, &st->pic_a, &st->idx_a);
    release(st, &st->pic_b, &st->idx_b);
    st->bank = b;
    st->time = 0;
    st->paused = 0;
}

// A slide's picture, 32-bit, the render width wide and at least its height
// high; false when it could not be had (the place stays empty).
static bool load(slider_state* st, picture* out, int32_t index)
{
    picture p{};
    if (dpack_load_picture_pooled(slider_pics[index].path, &p, &st->pool) != 0 || !p.pixels)
        return false;
    gfx_pic_grey_to_rgb_pooled(&p, &st->pool);
    if (p.kind != PIC_32BIT) {
        pic_pool_give_pixels(&st->pool, &p);
        return false;
    }
    gfx_pic_fit_screen_pooled(&p, &st->pool);
    if (!p.pixels)
        return false;
    *out = p;
    return true;
}

// Every place of the bank but p gets a picture of the bank drawn at random,
// in table order, for this slot.
static void redraw(const slider_bank* b, int32_t slot, int64_t p)
{
    for (int32_t k = 0; k < b->count; k++)
        if (k != p)
            slider_pics[b->first + k].shuffle[slot] = b->first + crt_rand() % b->count;
}

void src_slider_tick(slider_state* st, int32_t slot, int32_t elapsed)
{
    const slider_bank* b = shown_bank(st);
    if (!b)
        return;
    const int64_t slide = (int64_t)b->hold_ms + b->fade_ms;
    if (slide <= 0)
        return;
    const int64_t cycle = slide * b->count;
    if (!st->paused)
        st->time = wrap(st->time + elapsed + st->speed_adj, cycle);
    st->phase = wrap(st->time, slide);
    st->hold_ms = b->hold_ms;
    st->fade_ms = b->fade_ms;
    const int64_t slides = (st->time - st->phase) / slide;
    const int64_t p = wrap(slides + st->pos_offset, b->count);
    const int64_t q = (p + 1) % b->count;
    const int32_t cur = shown_at(b, slot, p);
    int32_t nxt = shown_at(b, slot, q);
    if (b->rand && slot_ok(slot) && cur != st->idx_a && st->phase < b->fade_ms) {
        redraw(b, slot, p);
        release(st, &st->pic_b, &st->idx_b);
        nxt = shown_at(b, slot, q);
    }
    if (st->idx_b != -1 && st->idx_b == cur) {
        release(st, &st->pic_a, &st->idx_a);
        st->pic_a = st->pic_b;
        st->idx_a = cur;
        st->pic_b.pixels = nullptr;
        st->idx_b = -1;
    } else if (cur != st->idx_a) {
        release(st, &st->pic_a, &st->idx_a);
        if (!load(st, &st->pic_a, cur))
            return;
        st->idx_a = cur;
    }
    if (st->idx_b != nxt) {
        release(st, &st->pic_b, &st->idx_b);
        if (!load(st, &st->pic_b, nxt))
            return;
        st->idx_b = nxt;
    }
}

// A held picture the render can read W x H pixels of from any row offset
// it computes.
static bool drawable(const picture* p)
{
    return p->kind == PIC_32BIT && p->pixels && p->width == frame_width && p->height >= frame_height;
}

static void mix(int32_t slot, uint8_t mode, uint32_t* f, const uint32_t* b, int32_t level)
{
    switch (mode) {
    case SLIDER_MODE_CROSS:
        img_mix_step(slot, f, b, nullptr, level, PFX_MIX_CROSS, 127);
        break;
    case SLIDER_MODE_ADD:
        img_mix_step(slot, f, b, nullptr, level, PFX_MIX_ADDSATUR, 127);
        break;
    case SLIDER_MODE_LUMA:
        // The luma-key tables have a row for each layer slot only.
        if (slot_ok(slot))
            img_mix_step(slot, f, b, nullptr, level, PFX_MIX_LUMAKEY, 127);
        break;
    default:
        break;
    }
}

void src_slider_render(slider_state* st, int32_t slot, uint32_t* f)
{
    if (!f)
        return;
    if (st->bank < 0 || st->bank >= SLIDER_BANKS) {
        gfx_clear(f);
        return;
    }
    if (st->idx_a == -1 || st->idx_b == -1 || !drawable(&st->pic_a) || !drawable(&st->pic_b))
        return;
    const int64_t slide = (int64_t)st->hold_ms + st->fade_ms;
    if (slide <= 0)
        return;
    const int64_t W = frame_width, H = frame_height;
    const int64_t phase = st->phase < 0 ? 0 : st->phase >= slide ? slide - 1 : st->phase;
    const int64_t ha = st->pic_a.height, hb = st->pic_b.height;
    int64_t off_a = 0, off_b = 0;
    if (st->scroll) {
        off_a = (ha - H) * phase / slide;
    } else {
        off_a = (ha - H) / 2;
        off_b = (hb - H) / 2;
    }
    memcpy(f, pic_px32(&st->pic_a) + off_a * W, (size_t)(W * H) * 4);
    if (phase >= st->hold_ms) {
        const int64_t fade = st->fade_ms > 0 ? st->fade_ms : 1;
        int64_t level = (phase - st->hold_ms) * 255 / fade;
        level = level < 0 ? 0 : level > 254 ? 254 : level;
        mix(slot, slider_banks[st->bank].mode, f, pic_px32(&st->pic_b) + off_b * W, (int32_t)level);
    }
    if (gui_shown && slot_ok(slot) && slider_preview[slot].pixels && src_panel_shows(slot)) {
        gfx_thumb80x60(pic_px32(&slider_preview[slot]), f);
        slider_preview_fresh[slot].store(1);
    }
}
