// Zoom2x, zoom and shift: the picture doubled around a point with an
// eight-frame transition, a centred window stretched over the frame, and the
// picture scrolled with wrap-around. Each writes the channel's scratch frame
// and exchanges it with the frame.
#include <algorithm>

#include "app/engine_state.h"
#include "app/mem.h"
#include "gfx/img_mix.h"
#include "gfx/pix_ops.h"
#include "posteffects/effects/pfx_fx.h"
#include "posteffects/effects/pfx_fx_frame.h"
#include "posteffects/kernels/pfx_k_resize.h"
#include "posteffects/pfx_buffers.h"
#include "posteffects/pfx_link.h"
#include "posteffects/pfx_maps.h"

#define ZOOM2X_STEPS 8

static int32_t wrap(int64_t v, int32_t n)
{
    const int64_t m = v % n;
    return (int32_t)(m < 0 ? m + n : m);
}

// Every pixel (x0 + c, y0 + r) of the frame fills the 2 x 2 block at (2c, 2r);
// with an odd side the last column or row repeats the block beside it.
static void double_at(const uint32_t* f, uint32_t* out, int32_t x0, int32_t y0)
{
    const int32_t w = frame_width, h = frame_height, hw = w / 2, hh = h / 2;
    for (int32_t y = 0; y < h; y++) {
        const uint32_t* src = f + (size_t)(y0 + std::min(y / 2, hh - 1)) * w + x0;
        uint32_t* row = out + (size_t)y * w;
        for (int32_t x = 0; x < w; x++)
            row[x] = src[std::min(x / 2, hw - 1)];
    }
}

void pfx_fx_zoom2x(module_ctx* ctx)
{
    uint32_t** scratch = pfx_fx_scratch(ctx);
    if (!scratch || frame_width < 2 || frame_height < 2)
        return;
    pfx_record* rec = (pfx_record*)ctx->instance;
    const int32_t w = frame_width, h = frame_height;
    if (rec->zoom2x_mouse && ctx->env) {
        rec->zoom2x_pos_x = ctx->env->x;
        rec->zoom2x_pos_y = ctx->env->y;
    }
    if (rec->zoom2x_dir && rec->zoom2x_phase < ZOOM2X_STEPS)
        rec->zoom2x_phase++;
    else if (!rec->zoom2x_dir && rec->zoom2x_phase > 0)
        rec->zoom2x_phase--;
    const int32_t s = rec->zoom2x_phase;
    const int32_t px = std::clamp(rec->zoom2x_pos_x, 0, w), py = std::clamp(rec->zoom2x_pos_y, 0, h);
    const int32_t hx = px / 2, hy = py / 2;
    if (s >= 1 && s < ZOOM2X_STEPS) {
        // The window shrinks toward half size around the point, which keeps
        // its place on the screen.
        pfx_rect_stretch(ctx->target, ctx->slot, s * hx / 8, s * hy / 8, w - 1 - s * (w / 2 - hx - 1) / 8,
                         h - 1 - s * (h / 2 - hy - 1) / 8);
    } else if (s == ZOOM2X_STEPS && rec->zoom2x) {
        double_at(*ctx->target, *scratch, hx, hy);
        mem_swap_ptr(ctx->target, scratch);
    }
}

void pfx_fx_zoom(module_ctx* ctx)
{
    uint32_t** scratch = pfx_fx_scratch(ctx);
    if (!scratch)
        return;
    pfx_record* rec = (pfx_record*)ctx->instance;
    const int32_t half = frame_width / 2;
    const int32_t size = std::clamp(pfx_fx_level(ctx, &rec->zoom_size, rec->zoom_size_gen, 0, half), 0, half);
    if (size == 0)
        return;
    if (rec->zoom_aa) {
        pfx_k_zoom_resize(*scratch, *ctx->target, size);
        mem_swap_ptr(ctx->target, scratch);
        rec->zoom_built_size = -1;
        return;
    }
    const int32_t c = ctx->slot;
    if (!pfx_zoom_maps[c])
        return;
    if (size != rec->zoom_built_size) {
        zoom_table_build(c, size);
        rec->zoom_built_size = size;
    }
    pix_remap(*ctx->target, *scratch, pfx_zoom_maps[c]);
    mem_swap_ptr(ctx->target, scratch);
}

void pfx_fx_shift(module_ctx* ctx)
{
    uint32_t** scratch = pfx_fx_scratch(ctx);
    if (!scratch)
        return;
    pfx_record* rec = (pfx_record*)ctx->instance;
    const int32_t w = frame_width, h = frame_height;
    rec->pos_x = wrap(rec->pos_x, w);
    rec->pos_y = wrap(rec->pos_y, h);
    int32_t x = rec->pos_x, y = rec->pos_y;
    // Both coordinates of the point move within the row's width.
    pfx_gen_link_point(rec, ctx->slot, &x, &y, rec->pos_gen, 0, w - 1);
    x = wrap(x, w);
    y = wrap(y, h);
    if (x == 0 && y == 0)
        return;
    img_shift_wrap(*scratch, *ctx->target, x, y);
    mem_swap_ptr(ctx->target, scratch);
}
