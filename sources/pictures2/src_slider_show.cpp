// The slider's show: the tick that runs the time through the bank's cycle
// and keeps the current and the next slide's pictures loaded, and the render
// that shows the current picture alone or changing into the next one.
#include <cstring>

#include "app/engine_state.h"
#include "config/picture_load.h"
#include "config/picture_pooled.h"
#include "gfx/gfx_fill.h"
#include "gfx/img_mix.h"
#include "gfx/scalers.h"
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

int64_t slider_load_units = 0;

int64_t slider_load_allowance()
{
    if (slider_load_units > 0)
        return slider_load_units;
    const int64_t a = 2 * (int64_t)frame_width * frame_height;
    return a > SLIDER_LOAD_FLOOR ? a : SLIDER_LOAD_FLOOR;
}

// A load under way is let go: its blocks go back to the pool, and only a
// complete decode was counted.
static void carry_drop(slider_state* st)
{
    slider_carry& c = st->carry;
    if (c.steps)
        dpack_load_picture_stop(&c.src, &st->pool, &c.steps);
    else if (c.src.pixels)
        pic_pool_give_pixels(&st->pool, &c.src);
    if (c.out.pixels)
        pic_pool_give(&st->pool, c.out.pixels, pic_buffer_bytes(c.out.kind, c.out.width, c.out.height));
    c = slider_carry{};
}

void src_slider_release(slider_state* st)
{
    carry_drop(st);
    release(st, &st->pic_a, &st->idx_a);
    release(st, &st->pic_b, &st->idx_b);
    pic_pool_free(&st->pool);
}

void src_slider_choose(slider_state* st, int32_t b)
{
    // The blocks stay for the new bank's pictures.
    carry_drop(st);
    release(st, &st->pic_a, &st->idx_a);
    release(st, &st->pic_b, &st->idx_b);
    st->bank = b;
    st->time = 0;
    st->paused = 0;
}

// Rows of n pixels that left buys: at least one, at most rest (none when
// no row is left).
static int32_t rows_for(int64_t left, int64_t n, int32_t rest)
{
    if (rest < 1)
        return 0;
    const int64_t r = n > 0 ? (left + n - 1) / n : rest;
    return r > rest ? rest : r < 1 ? 1 : (int32_t)r;
}

// The stage after the decoded or grey-turned picture: grey rows for an
// 8-bit one, then the fit unless it already has the render size.
static uint8_t stage_after(const picture* p)
{
    if (p->kind == PIC_8BIT)
        return SLIDER_CARRY_GREY;
    // As gfx_pic_fit_screen: nothing to do at the render size or without a
    // size to take pixels from.
    if (p->kind != PIC_32BIT || (p->width == frame_width && p->height == frame_height))
        return SLIDER_CARRY_NONE;
    return p->width > 0 && p->height > 0 ? SLIDER_CARRY_FIT : SLIDER_CARRY_NONE;
}

// The decode is complete: the next stage; false for a kind the show cannot
// draw.
static bool decoded(slider_carry* c)
{
    c->row = 0;
    c->weight = 1;
    if (c->src.kind != PIC_8BIT && c->src.kind != PIC_32BIT)
        return false;
    c->stage = stage_after(&c->src);
    return true;
}

// What a pixel written into a block of bytes the pool just gave costs: a
// large new block faults its pages in as the stage writes it, which costs
// more than the work itself on some machines.
static int32_t weight_of(const slider_state* st, size_t bytes)
{
    const size_t frames = (size_t)2 * 4 * (size_t)frame_width * (size_t)frame_height;
    return st->pool.fresh && bytes > frames && bytes > SLIDER_FRESH_FROM ? SLIDER_FRESH_WEIGHT : 1;
}

// The block a grey or fit stage writes, w x h 32-bit, from the pool; false
// when memory ran out.
static bool take_out(slider_state* st, int32_t w, int32_t h)
{
    slider_carry& c = st->carry;
    if (c.out.pixels)
        return true;
    const size_t bytes = pic_buffer_bytes(PIC_32BIT, w, h);
    c.out = picture{};
    c.out.pixels = pic_pool_take(&st->pool, bytes);
    if (!c.out.pixels)
        return false;
    c.out.kind = PIC_32BIT;
    c.out.width = w;
    c.out.height = h;
    c.weight = weight_of(st, bytes);
    return true;
}

// One stage's share of the carried load; false when it failed (the load is
// dropped).
static bool carry_work(slider_state* st, int64_t* left)
{
    slider_carry& c = st->carry;
    const int32_t W = frame_width;
    const int32_t w = c.src.width, h = c.src.height;
    if (c.stage == SLIDER_CARRY_DECODE) {
        // The decoder keeps its own place (a file of scans takes more steps
        // than rows).
        const int64_t unit = (int64_t)w * c.weight;
        const int64_t n = rows_for(*left, unit, h);
        int64_t rows = n;
        const int32_t r = dpack_load_picture_step(slider_pics[c.index].path, &c.src, &st->pool, &c.steps, &rows);
        *left -= (n - (rows > 0 ? rows : 0)) * unit;
        if (r < 0)
            return false;
        return r == 1 ? decoded(&c) : true;
    }
    if (c.stage == SLIDER_CARRY_GREY) {
        if (!take_out(st, w, h))
            return false;
        const int32_t n = rows_for(*left, (int64_t)w * c.weight, h - c.row);
        gfx_grey_rows_to_rgb(pic_px32(&c.out) + (size_t)c.row * w, pic_px8(&c.src) + (size_t)c.row * w,
                             (size_t)n * w);
        *left -= (int64_t)n * w * c.weight;
        c.row += n;
        if (c.row == h) {
            // The grey bytes go, the 32-bit picture takes their place.
            pic_pool_give_pixels(&st->pool, &c.src);
            c.src = c.out;
            c.out = picture{};
            loaded_bytes.fetch_add((int64_t)pic_buffer_bytes(PIC_32BIT, w, h));
            c.stage = stage_after(&c.src);
            c.row = 0;
        }
        return true;
    }
    // The fit, in bands of rows: each band cleared (the black bands and the
    // alpha the scale keeps), then its scaled rows.
    const pic_fit fit = gfx_pic_fit_of(w, h);
    if (W <= 0 || fit.height <= 0)
        return false;
    if (!take_out(st, W, fit.height))
        return false;
    const int32_t n = rows_for(*left, (int64_t)W * c.weight, fit.height - c.row);
    uint32_t* out = pic_px32(&c.out);
    memset(out + (size_t)c.row * W, 0, (size_t)n * W * 4);
    gfx_scale_bilinear32_rows(out + (size_t)fit.top * W, W, fit.scaled_h, pic_px32(&c.src), w, h, c.row - fit.top, n);
    *left -= (int64_t)n * W * c.weight;
    c.row += n;
    if (c.row == fit.height) {
        loaded_bytes.fetch_add((int64_t)pic_buffer_bytes(PIC_32BIT, W, fit.height));
        pic_pool_give_pixels(&st->pool, &c.src);
        c.src = c.out;
        c.out = picture{};
        c.stage = SLIDER_CARRY_NONE;
    }
    return true;
}

// A slide's picture, 32-bit, the render width wide and at least its height
// high, into out: true once it is complete. A picture whose load is larger
// than what is left of the tick's allowance is carried over the next ticks;
// a load under way for another picture or another render size is dropped.
// False while the load goes on, and when it failed (the next tick tries
// again).
static bool load(slider_state* st, picture* out, int32_t index, int64_t* left)
{
    slider_carry& c = st->carry;
    if (c.stage != SLIDER_CARRY_NONE && (c.index != index || c.width != frame_width || c.height != frame_height))
        carry_drop(st);
    if (c.stage == SLIDER_CARRY_NONE) {
        if (*left <= 0)
            return false;
        c = slider_carry{};
        if (dpack_load_picture_begin(slider_pics[index].path, &c.src, &st->pool, &c.steps) != 0 || !c.src.pixels) {
            c = slider_carry{};
            return false;
        }
        c.index = index;
        c.width = frame_width;
        c.height = frame_height;
        c.stage = SLIDER_CARRY_DECODE;
        c.weight = weight_of(st, pic_buffer_bytes(c.src.kind, c.src.width, c.src.height));
        if (!c.steps) {
            // Any other format is decoded whole.
            *left -= (int64_t)c.src.width * c.src.height;
            if (!decoded(&c)) {
                carry_drop(st);
                return false;
            }
        }
    }
    while (c.stage != SLIDER_CARRY_NONE && *left > 0) {
        // Every share moves the load on; one that cannot fails it.
        const int64_t before = *left;
        const uint8_t stage = c.stage;
        if (!carry_work(st, left) || (*left == before && c.stage == stage)) {
            carry_drop(st);
            return false;
        }
    }
    if (c.stage != SLIDER_CARRY_NONE)
        return false;
    *out = c.src;
    c = slider_carry{};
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

// A held picture the render can read W x H pixels of from any row offset
// it computes.
static bool drawable(const picture* p)
{
    return p->kind == PIC_32BIT && p->pixels && p->width == frame_width && p->height >= frame_height;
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
    int64_t left = slider_load_allowance();
    if (b->rand && slot_ok(slot) && cur != st->idx_a && st->phase < b->fade_ms) {
        redraw(b, slot, p);
        release(st, &st->pic_b, &st->idx_b);
        nxt = shown_at(b, slot, q);
    }
    // Pictures fitted to an earlier render size load again.
    if (st->idx_a != -1 && !drawable(&st->pic_a))
        release(st, &st->pic_a, &st->idx_a);
    if (st->idx_b != -1 && !drawable(&st->pic_b))
        release(st, &st->pic_b, &st->idx_b);
    if (st->idx_b != -1 && st->idx_b == cur) {
        release(st, &st->pic_a, &st->idx_a);
        st->pic_a = st->pic_b;
        st->idx_a = cur;
        st->pic_b.pixels = nullptr;
        st->idx_b = -1;
    } else if (cur != st->idx_a) {
        release(st, &st->pic_a, &st->idx_a);
        if (!load(st, &st->pic_a, cur, &left))
            return;
        st->idx_a = cur;
    }
    if (st->idx_b != nxt) {
        release(st, &st->pic_b, &st->idx_b);
        if (!load(st, &st->pic_b, nxt, &left))
            return;
        st->idx_b = nxt;
    }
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
