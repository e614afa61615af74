// The capture source's render: the ring slot chosen, drawn at the render size
// (the 640 x 480 fast paths, or the remap and zoom tables), then flip, 16:9
// letterbox and centre zoom, the panel thumbnail and the live picture.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "app/engine_state.h"
#include "app/mem.h"
#include "gfx/gfx_fill.h"
#include "gfx/gfx_upscale.h"
#include "gfx/pix_ops.h"
#include "gfx/scalers.h"
#include "gui/win_sources.h"
#include "platform/plat_rand.h"
#include "sources/frame/src_frame.h"
#include "sources/video/capture/src_capture.h"

int capture_build_maps()
{
    const int64_t W = frame_width, H = frame_height, w = capture_g.width, h = capture_g.height;
    if (W <= 0 || H <= 0 || w <= 0 || h <= 0)
        return 0;
    const size_t n = (size_t)(W * H);
    if (!mem_alloc(&capture_g.remap, n * 4, 1))
        return 0;
    const int64_t wd = W > 1 ? W - 1 : 1, hd = H > 1 ? H - 1 : 1;
    for (int64_t r = 0; r < H; r++) {
        const int64_t row = (h - 1) * (H - 1 - r) / hd * w * 4;
        for (int64_t c = 0; c < W; c++)
            capture_g.remap[r * W + c] = (int32_t)(row + (w - 1) * c / wd * 4);
    }
    if (W <= w && H <= h) {
        if (!mem_alloc(&capture_g.zoom_map, n * 4, 1))
            return 0;
        for (int64_t r = 0; r < H; r++)
            for (int64_t c = 0; c < W; c++)
                capture_g.zoom_map[r * W + c] = (int32_t)((H - 1 - r) * w * 4 + c * 4);
    }
    return 1;
}

// The ring slot to show; moves the instance's playhead.
static int32_t choose_slot(capture_state* st)
{
    const int32_t n = capture_g.ring_size;
    int64_t index = st->random ? crt_rand() % n : capture_g.write_index;
    if (st->back || st->forward) {
        int64_t p = ((int64_t)st->playhead % n + n) % n;
        if (st->back)
            p = p - 1 < 0 ? n - 1 : p - 1;
        else
            p = (p + 1) % n;
        st->playhead = (int32_t)p;
        index = p;
    }
    return (int32_t)(((index - st->frame_delay) % n + n) % n);
}

// 640 x 480 from a 640 x 480 frame stored bottom row first.
static void draw_640(const uint32_t* src, uint32_t* dst)
{
    for (int32_t r = 0; r < 480; r++)
        memcpy(dst + (size_t)r * 640, src + (size_t)(479 - r) * 640, 640 * 4);
}

// 640 x 480 from a 320 x 240 frame stored bottom row first, by display style.
static void draw_320(const uint32_t* src, uint32_t* dst, int32_t mode)
{
    if (mode == CAPTURE_DISPLAY_SMOOTH) {
        gfx_upscale_320x240(dst, src);
        return;
    }
    for (int32_t t = 0; t < 240; t++) {
        const uint32_t* s = src + (size_t)(239 - t) * 320;
        uint32_t* d0 = dst + (size_t)(2 * t) * 640;
        uint32_t* d1 = d0 + 640;
        if (mode == CAPTURE_DISPLAY_MESH2X2) {
            for (int32_t k = 0; k < 160; k++) {
                const uint32_t p = s[2 * k], q = s[2 * k + 1];
                uint32_t* a = d0 + 4 * k;
                uint32_t* b = d1 + 4 * k;
                a[0] = p, a[1] = q, a[2] = q, a[3] = p;
                b[0] = q, b[1] = p, b[2] = p, b[3] = q;
            }
        } else if (mode == CAPTURE_DISPLAY_MESH4X4) {
            if (t % 2)
                continue;
            const uint32_t* s1 = src + (size_t)(239 - t - 1) * 320;
            uint32_t* d2 = d1 + 640;
            uint32_t* d3 = d2 + 640;
            for (int32_t k = 0; k < 160; k++) {
                const uint32_t a = s[2 * k], b = s[2 * k + 1], c = s1[2 * k], d = s1[2 * k + 1];
                uint32_t* r0 = d0 + 4 * k;
                uint32_t* r1 = d1 + 4 * k;
                uint32_t* r2 = d2 + 4 * k;
                uint32_t* r3 = d3 + 4 * k;
                r0[0] = a, r0[1] = c, r0[2] = b, r0[3] = d;
                r1[0] = b, r1[1] = d, r1[2] = a, r1[3] = c;
                r2[0] = c, r2[1] = a, r2[2] = d, r2[3] = b;
                r3[0] = d, r3[1] = b, r3[2] = c, r3[3] = a;
            }
        } else {
            for (int32_t x = 0; x < 320; x++)
                d0[2 * x] = d0[2 * x + 1] = s[x];
            memcpy(d1, d0, 640 * 4);
        }
    }
}

static void draw_remap(const capture_state* st, const module_ctx* ctx, const uint32_t* ring, uint32_t* dst)
{
    const size_t bytes = (size_t)capture_g.pixels * 4;
    const int64_t W = frame_width, H = frame_height, w = capture_g.width, h = capture_g.height;
    const int32_t* table = capture_g.remap;
    size_t skip = 0;   // pixels of the device frame before the window
    if (st->zoom && capture_g.zoom_map) {
        int64_t mx = ctx->env ? ctx->env->x : 0, my = ctx->env ? ctx->env->y : 0;
        mx = std::clamp<int64_t>(mx, 0, W - 1);
        my = std::clamp<int64_t>(my, 0, H - 1);
        const int64_t x0 = W > 1 ? (w - W) * mx / (W - 1) : 0;
        const int64_t y0 = (h - H) - (H > 1 ? (h - H) * my / (H - 1) : 0);
        skip = (size_t)(x0 + w * y0);
        table = capture_g.zoom_map;
    }
    const uint32_t* src = ring;
    if (capture_g.deinterlace && capture_g.deint_frame) {
        // Only the device rows the table reads are deinterlaced (each output
        // row reads one), each as the whole-frame line doubling makes it; it
        // leaves the last row (the picture's top) and any frame under four
        // rows unwritten: those keep the frame's own.
        uint32_t* deint = capture_g.deint_frame;
        if (h < 4) {
            memcpy(deint, ring, bytes);
        } else {
            int64_t done = -1;
            for (int64_t r = 0; r < H; r++) {
                const int64_t row = ((int64_t)skip * 4 + table[r * W]) / (w * 4);
                if (row == done || row < 0 || row >= h)
                    continue;
                done = row;
                if (row == h - 1)
                    memcpy(deint + (size_t)row * w, ring + (size_t)row * w, (size_t)w * 4);
                else
                    pix_deint_row(ring, deint, (int)w, (int)h, 0, (int)row);
            }
        }
        src = deint;
    }
    pix_remap_sized(src + skip, bytes - skip * 4, dst, table);
}

// The finishing transforms on the target frame (any render size: the 640 x
// 480 proportions scaled). 16:9 and the centre zoom build in the slot's
// scratch frame and hand it over by exchanging the two pointers.
static void finish(int32_t slot, uint32_t** target)
{
    const int32_t W = frame_width, H = frame_height;
    uint32_t* t = *target;
    if (capture_g.flip.load())
        for (int32_t j = 0; j < H / 2; j++)
            std::swap_ranges(t + (size_t)j * W, t + (size_t)(j + 1) * W, t + (size_t)(H - 1 - j) * W);
    uint32_t** scratch = src_scratch_frame(slot);
    if (!scratch || !*scratch)
        return;
    const int32_t band = H / 8, inner = H - 2 * band;
    if (capture_g.wide_16_9.load() && inner > 0) {
        uint32_t* s = *scratch;
        memset(s, 0, (size_t)band * W * 4);
        memset(s + (size_t)(band + inner) * W, 0, (size_t)(H - band - inner) * W * 4);
        img_shrink_rgb32(s + (size_t)band * W, W, inner, *target, W, H, W);
        mem_swap_ptr(target, scratch);
    }
    const int32_t side = W / 8, wide = W - 2 * side;
    if (capture_g.wide_full.load() && inner > 0 && wide > 0) {
        gfx_scale_bilinear32(*scratch, W, H, *target + (size_t)band * W + side, wide, inner, W, W);
        mem_swap_ptr(target, scratch);
    }
}

// The thumbnail of a slot that a panel area shows, while the GUI is in use.
static void make_thumbnail(int32_t slot, const uint32_t* frame)
{
    if (!gui_shown || slot < 0 || slot >= MOD_SLOTS || !capture_thumbs[slot].pixels)
        return;
    if (gui_area_state.selected_slot[0] != slot && gui_area_state.selected_slot[1] != slot)
        return;
    gfx_thumb80x60(pic_px32(&capture_thumbs[slot]), frame);
    capture_thumb_fresh[slot].store(1);
}

// One copy a value of the engine time, opaque, however many slots render.
static void copy_live(const uint32_t* frame)
{
    if (engine_time_ms == capture_last_copy_time || !capture_live_picture.pixels)
        return;
    const size_t n = engine_frame_pixels();
    uint32_t* live = pic_px32(&capture_live_picture);
    for (size_t i = 0; i < n; i++)
        live[i] = frame[i] | 0xFF000000u;
    capture_last_copy_time = engine_time_ms;
}

void capture_render(capture_state* st, module_ctx* ctx)
{
    if (!ctx->target || !*ctx->target)
        return;
    if (!capture_g.running.load() || capture_g.render_w != frame_width || capture_g.render_h != frame_height) {
        gfx_clear(*ctx->target);
        return;
    }
    std::lock_guard<std::mutex> hold(capture_frame_lock);
    const uint32_t* src = capture_g.ring[choose_slot(st)];
    uint32_t* dst = *ctx->target;
    if (capture_g.path == CAPTURE_PATH_640X480)
        draw_640(src, dst);
    else if (capture_g.path == CAPTURE_PATH_320X240)
        draw_320(src, dst, st->display_mode);
    else
        draw_remap(st, ctx, src, dst);
    finish(ctx->slot, ctx->target);
    make_thumbnail(ctx->slot, *ctx->target);
    copy_live(*ctx->target);
}
