// The clip player's frame: the position wrapped into the loop range, the
// frame decoded by the instance's own reader (outside the lock, which only
// covers the positions), deinterlaced into the slot's buffer, placed into
// the render frame through the clip's fit table or a direct copy (the
// panel's preview is made from it here), then painted, cross-faded from the
// slot's last output and kept for the next one.
//
// Slot frames: the hold frame is keep_frames[s], the fade's scratch
// fx_frames[s], the paint thumbnail tmp_frames[s]; slots without a kept
// frame (4 and 5) play without paint and cross-fade.
#include <cstring>
#include <mutex>

#include "app/engine_state.h"
#include "app/mem.h"
#include "gfx/gfx_fill.h"
#include "gfx/gfx_upscale.h"
#include "gfx/pix_ops.h"
#include "gfx/scalers.h"
#include "modules/mod_input.h"
#include "platform/plat_rand.h"
#include "posteffects/kernels/pfx_k_paint.h"
#include "sources/frame/src_frame.h"
#include "sources/frame/src_panel.h"
#include "sources/video/aviplay/aviplay.h"
#include "sources/video/aviplay/aviplay_panel.h"

static void clear_rows(uint32_t* f, int32_t from, int32_t to)
{
    if (to > from)
        memset(f + (size_t)from * frame_width, 0, (size_t)(to - from) * frame_width * 4);
}

bool aviplay_place(uint32_t* f, const uint32_t* src, int32_t w, int32_t h, const aviplay_clip* c)
{
    const int32_t rw = frame_width, rh = frame_height;
    if (c->fit_table) {
        pix_remap_sized(src, (size_t)w * h * 4, f, c->fit_table);
        return true;
    }
    if (c->nostretch && w <= rw && h <= rh) {
        gfx_clear(f);
        const int32_t x0 = (rw - w) / 2, y0 = (rh - h) / 2;
        for (int32_t r = 0; r < h; r++)
            memcpy(f + (size_t)(y0 + r) * rw + x0, src + (size_t)(h - 1 - r) * w, (size_t)w * 4);
        return true;
    }
    if (w == rw / 2 && w > 0) {
        if (w == 320 && h == 240 && rw == 640 && rh == 480) {
            gfx_upscale_320x240(f, src);
            return true;
        }
        // 2 x 2 blocks; a taller picture shows its middle rows.
        const int32_t rows = h < rh / 2 ? h : rh / 2;
        const int32_t skip = h > rh / 2 ? (h - rh / 2) / 2 : 0;
        const int32_t top = rh / 2 - rows;
        clear_rows(f, 0, top);
        for (int32_t r = 0; r < rows; r++) {
            const uint32_t* in = src + (size_t)(rows - 1 - r + skip) * w;
            uint32_t* out = f + (size_t)(top + 2 * r) * rw;
            for (int32_t x = 0; x < w; x++)
                out[2 * x] = out[2 * x + 1] = in[x];
            if (rw & 1)
                out[rw - 1] = 0;
            memcpy(out + rw, out, (size_t)rw * 4);
        }
        clear_rows(f, top + 2 * rows, rh);
        return true;
    }
    if (w == rw && h <= rh) {
        const int32_t y0 = (rh - h) / 2;
        clear_rows(f, 0, y0);
        for (int32_t i = 0; i < h; i++)
            memcpy(f + (size_t)(y0 + i) * rw, src + (size_t)(h - 1 - i) * w, (size_t)w * 4);
        clear_rows(f, y0 + h, rh);
        return true;
    }
    return false;
}

// The position to show: jitter, the mouse's shift, then wrapped into the
// loop range by its period hi - lo (lo alone when hi <= lo).
static int32_t shown_position(const module_ctx* ctx, const aviplay_state* s, int32_t lo, int32_t hi)
{
    int64_t p = s->frame;
    if (s->rand_frame)
        p = p - 16 - crt_rand() % 32;
    if (s->mouse_pos) {
        const int64_t mx = ctx->env ? ctx->env->x : mod_input.x;
        const int64_t rw = frame_width;
        if (rw > 1)
            p += ((int64_t)hi - lo) * (rw / 2 - mx) / (rw - 1);
    }
    if (hi <= lo)
        return lo;
    const int64_t period = (int64_t)hi - lo;
    if (p > hi)
        p -= (p - hi + period - 1) / period * period;
    if (p < lo)
        p += (lo - p + period - 1) / period * period;
    return (int32_t)p;
}

void src_aviplay_render(module_ctx* ctx)
{
    aviplay_state* s = src_instance<aviplay_state>(ctx);
    if (!s || !ctx->target || !*ctx->target)
        return;
    uint32_t* f = *ctx->target;
    const int32_t slot = ctx->slot;
    const int32_t n = std::atomic_ref<int32_t>(aviplay_clip_count).load(std::memory_order_acquire);
    if (s->clip < 0 || s->clip >= n) {
        gfx_clear(f);
        return;
    }
    aviplay_clip* c = &aviplay_clips[s->clip];
    int32_t lo, hi;
    aviplay_loop_range(s, c, &lo, &hi);
    const int32_t p = shown_position(ctx, s, lo, hi);
    const int64_t fr = (int64_t)(c->deinterlace ? p >> 1 : p) + s->first_frame;
    const int32_t at = fr < 0 ? -1 : src_clamp32(fr);
    {
        std::lock_guard<plat_mutex> hold(aviplay_lock);
        c->current_frame = p;
        s->reader.position = at;
    }
    const uint32_t* px = s->reader.is_open && at >= 0 && at < s->reader.length ? avi_reader_frame(&s->reader, at)
                                                                               : nullptr;
    s->frame_bits = px;
    if (!px)
        return;
    const int32_t w = s->reader.width, h = s->reader.height;
    const uint32_t* src = px;
    if (c->deinterlace && slot >= 0 && slot < AVIPLAY_SLOTS) {
        // Each slot deinterlaces into a buffer of its own.
        uint32_t*& buf = c->deinterlace_buffer[slot];
        if (!buf)
            mem_alloc(&buf, (size_t)w * h * 4, 1);
        if (buf && c->fit_table) {
            // Through the fit table each output row reads one clip row:
            // only those rows are made, each as below.
            const int odd = (p & 1) == c->field;
            int64_t done = -1;
            for (int64_t r = 0; r < frame_height; r++) {
                const int64_t row = c->fit_table[r * frame_width] / ((int64_t)w * 4);
                if (row == done || row < 0 || row >= h)
                    continue;
                done = row;
                if (!pix_deint_row(px, buf, w, h, odd, (int)row))
                    memcpy(buf + (size_t)row * w, px + (size_t)row * w, (size_t)w * 4);
            }
            src = buf;
        } else if (buf) {
            // In place over a copy: the rows the deinterlacer leaves (the
            // first or the last) keep this frame's pixels, not an older one's.
            memcpy(buf, px, (size_t)w * h * 4);
            if ((p & 1) == c->field)
                pix_deint_odd(buf, buf, w, h);
            else
                pix_deint_even(buf, buf, w, h);
            src = buf;
        }
    }
    if (!aviplay_place(f, src, w, h, c))
        return;
    // The panel's preview of the layer, while a panel shows it: the placed
    // clip frame, before paint and cross-fade.
    if (gui_shown && slot < AVIPLAY_PREVIEWS && aviplay_previews[slot].pixels && src_panel_shows(slot)) {
        gfx_thumb80x60(pic_px32(&aviplay_previews[slot]), f);
        aviplay_preview_fresh[slot].store(1);
    }

    const size_t bytes = engine_frame_pixels() * 4;
    uint32_t** keep = src_keep_frame(slot);
    uint32_t** scratch = src_scratch_frame(slot);
    uint32_t** thumb = src_scratch2_frame(slot);
    const bool held = keep && *keep;
    if (s->paint && held) {
        if (thumb && *thumb) {
            img_scale_bilinear32(*thumb, VEC_THUMB_W, VEC_THUMB_H, f, frame_width, frame_height, frame_width);
            if (s->vec_record)
                src_aviplay_vec_thumb(slot, *thumb);
        }
        mem_swap_ptr(ctx->target, keep);
        f = *ctx->target;
        memset(f, 0, bytes);
        img_paint_strokes(f, slot, *keep, 400, 75, GPF_SHADER_WALK, 255, 1, 8, 16, 0, 360, 360, 10, 0,
                          s->vec_record ? src_aviplay_vec_writers[slot] : nullptr);
    }
    if (s->vec_record)
        src_aviplay_vec_end_frame(slot);
    if (s->xfade && s->xfade_start != -1 && held && scratch && *scratch) {
        memcpy(*scratch, *keep, bytes);
        const int64_t t = (int64_t)engine_time_ms - s->xfade_start;
        if (s->xfade_time > 0 && t < s->xfade_time) {
            int64_t a = 255 - t * 255 / s->xfade_time;
            a = a < 0 ? 0 : a > 255 ? 255 : a;
            pix_blend(f, *scratch, (int)a, -1);
        } else {
            s->xfade_start = -1;
        }
    }
    if (held)
        memcpy(*keep, f, bytes);
}
