// The block swap, pixel sort and hologram effects: block_swap shuffles the
// frame's blocks into the channel's scratch frame (the second scratch frame
// holds the block list) and exchanges the two; pixel_sort sorts in place;
// hologram turns the centred square into a four-fold view in place.
#include "app/engine_state.h"
#include "app/mem.h"
#include "posteffects/effects/pfx_fx.h"
#include "posteffects/effects/pfx_fx_frame.h"
#include "posteffects/kernels/pfx_k_block_swap.h"
#include "posteffects/kernels/pfx_k_sort.h"

void pfx_fx_block_swap(module_ctx* ctx)
{
    pfx_record* r = (pfx_record*)ctx->instance;
    const int32_t c = ctx->slot;
    if (!r || !ctx->target || !*ctx->target || c >= PFX_CHANNELS || !fx_frames[c] || !tmp_frames[c])
        return;
    const int32_t size = pfx_fx_level(ctx, &r->block_swap_size, r->block_swap_size_gen, 16, 512);
    const int32_t amount = pfx_fx_level(ctx, &r->block_swap_rand, r->block_swap_rand_gen, 0, 512);
    uint32_t* src = *ctx->target;
    if (fx_frames[c] == src || tmp_frames[c] == src)
        return;
    pfx_k_block_swap(fx_frames[c], src, tmp_frames[c], r->block_swap_type, size, 0, amount, r->block_swap_rand_type,
                     r->block_swap_rand_seed);
    mem_swap_ptr(ctx->target, &fx_frames[c]);
}

void pfx_fx_pixel_sort(module_ctx* ctx)
{
    const pfx_record* r = (const pfx_record*)ctx->instance;
    if (r && ctx->target)
        pfx_k_pixel_sort(*ctx->target, r->pixel_sort_type);
}

// Each ring of the centred square, outermost first: every top-edge pixel
// (read as it is at that moment) goes to the places a quarter, a half and
// three quarters of a turn carry it. The first right-edge write lands on the
// top edge's last pixel before it is read, so all four corners end up with
// the ring's top-left pixel. Then the side margins go black.
void pfx_fx_hologram(module_ctx* ctx)
{
    const int32_t w = frame_width, h = frame_height;
    if (!ctx->target || !*ctx->target || w < h || h < 1)
        return;
    uint32_t* f = *ctx->target;
    const int32_t m = (w - h) / 2;
    auto px = [&](int32_t x, int32_t y) -> uint32_t& { return f[(size_t)y * w + x]; };
    for (int32_t j = 0; j < h / 2; j++) {
        const int32_t n = h - 2 * j;
        for (int32_t i = 0; i < n; i++) {
            const uint32_t v = px(m + j + i, j);
            px(m + h - 1 - j, j + i) = v;
            px(m + h - 1 - j - i, h - 1 - j) = v;
            px(m + j, h - 1 - j - i) = v;
        }
    }
    for (int32_t y = 0; y < h; y++)
        for (int32_t x = 0; x < m; x++) {
            px(x, y) = 0;
            px(w - 1 - x, y) = 0;
        }
}
