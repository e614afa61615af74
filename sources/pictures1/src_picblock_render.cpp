// The picblock source's render: the opacity pulse, cutting a block into the
// slot's buffer, its alpha shape, and its place on the frame.
#include <cmath>

#include "app/engine_state.h"
#include "gfx/gfx_fill.h"
#include "gfx/scalers.h"
#include "gfx/sprite.h"
#include "platform/plat_rand.h"
#include "sources/frame/src_frame.h"
#include "sources/pictures1/src_picblock.h"

// The period of the region's size swing, ms.
#define PICBLOCK_SWING_MS 7000

static int32_t at_least1(int32_t v)
{
    return v < 1 ? 1 : v;
}

static int32_t clamp_byte(int64_t v)
{
    return v < 0 ? 0 : v > 255 ? 255 : (int32_t)v;
}

// The block's opacity at time t; with fade_pic it rises from 0 to the pulse
// over the first half of the period and falls back over the second.
static int32_t opacity(const picblock_state* st, int64_t t, int64_t rem)
{
    int64_t a = st->v12 / 2;
    int32_t op = clamp_byte(src_trunc64(a + a * sin(src_wave_angle(t, at_least1(st->v11))) + st->v10));
    if (!st->fade_pic)
        return op;
    int64_t h = at_least1(st->v9) / 2;
    if (h == 0)
        h = 1;
    if (rem < h)
        return clamp_byte(op * rem / h);
    return clamp_byte(op - (rem - h) * op / h);
}

// The ramp of a shaded block: n bytes rising from 0 at both ends to the
// middle; with an odd n the last byte stays 0.
static void ramp(uint8_t* r, int32_t n)
{
    int32_t m = n / 2;
    for (int32_t k = 0; k < n; k++)
        r[k] = 0;
    for (int32_t k = 0; k < m; k++)
        r[k] = r[2 * m - 1 - k] = (uint8_t)(255 * k / m);
}

static void shape(const picblock_state* st, picture* block)
{
    uint32_t* px = pic_px32(block);
    int32_t bw = block->width, bh = block->height;
    if (st->round) {
        if (picblock_mask_usable())
            gfx_alpha_from8(block, &picblock_mask, 1);
        return;
    }
    if (!st->shad)
        return;   // the scaler left every alpha at 255
    uint8_t r[PICBLOCK_BUFFER_SIDE];
    ramp(r, st->shad_dir ? bh : bw);
    for (int32_t y = 0; y < bh; y++)
        for (int32_t x = 0; x < bw; x++) {
            uint32_t& p = px[(size_t)y * bw + x];
            p = (p & 0x00FFFFFF) | (uint32_t)r[st->shad_dir ? y : x] << 24;
        }
}

// Cuts a new block out of p into the slot's buffer. Returns 0 when p is too
// small to cut a region from (under 2 x 2 pixels).
static int cut(picblock_state* st, const picture* p, picture* buffer, int64_t t)
{
    if (p->width < 2 || p->height < 2)
        return 0;
    int32_t bw, bh;
    if (st->round) {
        bw = bh = PICBLOCK_ROUND_SIDE;
    } else {
        int64_t w = (int64_t)st->v1 + crt_rand() % at_least1(st->v3);
        int64_t h = (int64_t)st->v2 + crt_rand() % at_least1(st->v4);
        bw = (int32_t)(w < 1 ? 1 : w);
        bh = (int32_t)(h < 1 ? 1 : h);
    }
    if (bw > buffer->width)
        bw = buffer->width;
    if (bh > buffer->height)
        bh = buffer->height;
    double sn = sin(src_wave_angle(t, PICBLOCK_SWING_MS));
    int64_t c7 = st->v7 / 2, c8 = st->v8 / 2;
    int64_t sw = src_trunc64(c7 + c7 * sn + ((int64_t)st->v5 + bw));
    int64_t sh = src_trunc64(c8 + c8 * sn + ((int64_t)st->v6 + bh));
    if (sw > p->width - 1)
        sw = p->width - 1;
    if (sh > p->height - 1)
        sh = p->height - 1;
    // A region of no pixels is not scaled: held to one pixel.
    if (sw < 1)
        sw = 1;
    if (sh < 1)
        sh = 1;
    st->src_w = (int32_t)sw;
    st->src_h = (int32_t)sh;
    st->src_x = crt_rand() % (p->width - st->src_w);
    st->src_y = crt_rand() % (p->height - st->src_h);

    picture block = {PIC_32BIT, bw, bh, buffer->pixels, nullptr, nullptr, 0};
    const uint32_t* from = pic_px32(p) + (size_t)st->src_y * p->width + st->src_x;
    img_scale_bilinear32(block.pixels, bw, bh, from, st->src_w, st->src_h, p->width);
    shape(st, &block);
    st->block = block;
    return 1;
}

// Where a region's corner lies in the picture's free range, the same share
// of the frame; a free range of no pixels (a narrower picture than the one
// the block came from) counts as one.
static int64_t place(int32_t corner, int32_t side, int32_t cut_side, int32_t frame_side)
{
    int64_t free_range = (int64_t)side - cut_side;
    if (free_range < 1)
        free_range = 1;
    return (int64_t)corner * frame_side / free_range;
}

void picblock_render(picblock_state* st, int32_t slot, uint32_t* frame)
{
    if (st->keep_bg)
        src_keep_load(slot, frame);
    if (st->clear_bg)
        gfx_clear(frame);
    picture p;
    picture* buffer = slot >= 0 && slot < PICBLOCK_BUFFERS ? &picblock_buffers[slot] : nullptr;
    if (buffer && buffer->pixels && src_pics_resolve(&picblock_pics, slot, st->photo, &p)) {
        int64_t t = engine_time_ms;
        int32_t period = at_least1(st->v9);
        int64_t step = t / period, rem = t % period;
        // A block cut in another slot's buffer (the instance moved) is not
        // read from there: this slot cuts its own.
        bool fresh = step != st->block_step || st->block.pixels != buffer->pixels;
        if (st->fade_pic || fresh) {
            int32_t op = opacity(st, t, rem);
            bool ready = !fresh || cut(st, &p, buffer, t);
            if (ready) {
                st->block_step = (int32_t)step;
                int32_t shift = st->round ? 1 : 2;
                int64_t x = place(st->src_x, p.width, st->src_w, frame_width) - (st->block.width >> shift);
                int64_t y = place(st->src_y, p.height, st->src_h, frame_height) - (st->block.height >> shift);
                gfx_blit_sprite(frame, src_clamp32(x), src_clamp32(y), -1, -1, &st->block, 0, 0, 1, 0,
                                (uint8_t)op);
            }
        }
    }
    if (st->keep_bg)
        src_keep_store(slot, frame);
}
