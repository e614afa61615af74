// The time and glitch effects: median along rows or columns, raster's block
// permutations, histo_dist's histogram-driven row turns, the gapper's held
// periods, anaglyph, and fader_snap's grey snapshot for fader 1's map.
// median, raster and histo_dist work into the channel's scratch frame and
// exchange it with the frame.
#include <algorithm>
#include <atomic>
#include <cstring>

#include "app/engine_state.h"
#include "app/mem.h"
#include "gfx/gfx_fill.h"
#include "gfx/gfx_histogram.h"
#include "gfx/pix_ops.h"
#include "mixer/fader_maps.h"
#include "mixer/mixer.h"
#include "posteffects/effects/pfx_fx.h"
#include "posteffects/effects/pfx_fx_frame.h"
#include "posteffects/effects/pfx_fx_snap.h"
#include "posteffects/kernels/pfx_k_anaglyph.h"
#include "posteffects/kernels/pfx_k_median.h"
#include "posteffects/kernels/pfx_k_raster.h"
#include "posteffects/kernels/pfx_k_row.h"
#include "posteffects/pfx_buffers.h"

// The channel record, and its frame with the scratch frame that the effect may
// exchange it with (null when any is missing or they are one frame).
static pfx_record* channel_frames(module_ctx* ctx, uint32_t** scratch)
{
    pfx_record* r = (pfx_record*)ctx->instance;
    const int32_t c = ctx->slot;
    if (!r || !ctx->target || !*ctx->target || c >= PFX_CHANNELS)
        return nullptr;
    *scratch = fx_frames[c];
    if (!*scratch || *scratch == *ctx->target)
        return nullptr;
    return r;
}

void pfx_fx_median(module_ctx* ctx)
{
    uint32_t* scratch = nullptr;
    pfx_record* r = channel_frames(ctx, &scratch);
    if (!r)
        return;
    const int32_t level = std::clamp(pfx_fx_level(ctx, &r->median_level, r->median_level_gen, 0, 127), 0, 127);
    if (level == 0)
        return;
    pfx_k_median(scratch, *ctx->target, level, r->median_type);
    mem_swap_ptr(ctx->target, &fx_frames[ctx->slot]);
}

enum pfx_raster_type {
    PFX_RASTER_SWAP_DIAG = 0,   // 2 x 2: the diagonal corners change places
    PFX_RASTER_SWAP_ROWS = 1,   // 2 x 2: the two rows
    PFX_RASTER_SWAP_COLS = 2,   // 2 x 2: the two columns
    PFX_RASTER_FLIP4 = 3,       // 4 x 4: (r xor 1, c xor 1)
    PFX_RASTER_QUAD4 = 4,       // 4 x 4: the quadrants diagonally
    PFX_RASTER_SCRAMBLE4 = 5,   // 4 x 4: a fixed scramble
    PFX_RASTER_RANDOM4 = 6,     // 4 x 4: drawn anew every frame
    PFX_RASTER_RANDOM8 = 7,     // 8 x 8: drawn anew every frame
};

// Source places (row B + column within the block) of destination place k for
// the fixed raster types 0 .. 5.
struct raster_perm {
    int32_t side;
    int32_t pos[16];
};

static const raster_perm raster_fixed[6] = {
    {2, {3, 1, 2, 0}},
    {2, {2, 3, 0, 1}},
    {2, {1, 0, 3, 2}},
    {4, {5, 4, 7, 6, 1, 0, 3, 2, 13, 12, 15, 14, 9, 8, 11, 10}},
    {4, {10, 11, 8, 9, 14, 15, 12, 13, 2, 3, 0, 1, 6, 7, 4, 5}},
    {4, {2, 14, 0, 11, 12, 10, 9, 8, 7, 6, 5, 3, 4, 15, 1, 13}},
};

// The right columns and bottom rows outside whole side x side blocks keep the
// frame's own pixels in the scratch frame that replaces it.
static void raster_edges(uint32_t* dst, const uint32_t* src, int32_t side)
{
    const int32_t w = frame_width, h = frame_height;
    const int32_t bw = w / side * side, bh = h / side * side;
    if (bw < w)
        for (int32_t y = 0; y < bh; y++)
            memcpy(dst + (size_t)y * w + bw, src + (size_t)y * w + bw, (size_t)(w - bw) * 4);
    if (bh < h)
        memcpy(dst + (size_t)bh * w, src + (size_t)bh * w, (size_t)(h - bh) * w * 4);
}

void pfx_fx_raster(module_ctx* ctx)
{
    uint32_t* scratch = nullptr;
    pfx_record* r = channel_frames(ctx, &scratch);
    if (!r || r->raster_type > PFX_RASTER_RANDOM8 || frame_width <= 0 || frame_height <= 0)
        return;
    const uint32_t* src = *ctx->target;
    if (r->raster_type >= PFX_RASTER_RANDOM4) {
        const int32_t side = r->raster_type == PFX_RASTER_RANDOM4 ? 4 : 8;
        raster_edges(scratch, src, side);
        pfx_k_raster_shuffle(scratch, src, side);
    } else {
        const raster_perm& p = raster_fixed[r->raster_type];
        raster_edges(scratch, src, p.side);
        pfx_k_raster_apply(scratch, src, p.side, p.pos);
    }
    mem_swap_ptr(ctx->target, &fx_frames[ctx->slot]);
}

// Each channel's blue, green and red histograms, rebuilt on every call.
static int32_t histograms[PFX_CHANNELS][GFX_HISTOGRAM_BINS];

void pfx_fx_histo_dist(module_ctx* ctx)
{
    uint32_t* scratch = nullptr;
    pfx_record* r = channel_frames(ctx, &scratch);
    const int32_t w = frame_width, h = frame_height;
    if (!r || h < 2 || w < 1)
        return;
    const int32_t level =
        std::clamp(pfx_fx_level(ctx, &r->histodistort_level, r->histodistort_level_gen, 0, 320), 0, 320);
    if (level == 0)
        return;
    int32_t* hist = histograms[ctx->slot];
    const uint8_t* src = (const uint8_t*)*ctx->target;
    uint8_t* dst = (uint8_t*)scratch;
    gfx_histogram(hist, *ctx->target);
    gfx_histogram_scale(hist, level);
    int32_t s = 0;
    for (int32_t k = 0; k < 3; k++)
        for (int32_t y = 0; y < h; y++) {
            const int32_t b = (int32_t)((int64_t)y * 255 / (h - 1));
            s = (s + hist[k * 256 + b]) / 2;
            const size_t row = (size_t)y * w * 4 + (size_t)k;
            pfx_k_row_rotate(src + row, dst + row, s);
        }
    mem_swap_ptr(ctx->target, &fx_frames[ctx->slot]);
}

void pfx_fx_gapper(module_ctx* ctx)
{
    pfx_record* r = (pfx_record*)ctx->instance;
    const int32_t c = ctx->slot;
    if (!r || !ctx->target || !*ctx->target || c >= PFX_CHANNELS)
        return;
    uint32_t* held[2] = {pfx_gapper_frames[2 * c], pfx_gapper_frames[2 * c + 1]};
    if (!held[0] || !held[1])
        return;
    if (r->gapper_frames_cur != r->gapper_frames)
        r->gapper_frames = r->gapper_frames_cur;
    const int32_t f = std::clamp(r->gapper_frames, 2, 64);
    // A period made shorter than the count has run restarts the count, so the
    // phase is always one of the channel's two frames.
    int32_t count = r->gapper_count;
    if (count >= 2 * f)
        count = 0;
    const int32_t q = count / f, rest = count % f;
    const size_t pixels = engine_frame_pixels();
    uint32_t* frame = *ctx->target;
    if (r->gapper_xfd) {
        if (rest == 0)
            memset(held[q], 0, pixels * 4);
        pix_add_mix(held[q], frame, 128 / f, (int)pixels);
    } else if (rest == 0) {
        memcpy(held[q], frame, pixels * 4);
    }
    count = (count + 1) % (2 * f);
    r->gapper_count = (uint8_t)count;
    if (r->gapper_primed)
        memcpy(frame, held[1 - q], pixels * 4);
    else if (count == 0)
        r->gapper_primed = 1;
}

void pfx_fx_anaglyph(module_ctx* ctx)
{
    const pfx_record* r = (const pfx_record*)ctx->instance;
    if (!r || !ctx->target || !*ctx->target || ctx->slot >= PFX_CHANNELS)
        return;
    pfx_k_anaglyph(ctx->target, ctx->slot, std::clamp(r->anaglyph_level, 0, 320));
}

// The render worker keeps the grey snapshot in its channel's own map; the
// engine thread's tick copies it into the mixer's map. The flag hands the map
// from one to the other: set, only the engine thread touches it.
static std::atomic<uint8_t> snap_ready[PFX_CHANNELS];

void pfx_fx_fader_snap(module_ctx* ctx)
{
    pfx_record* r = (pfx_record*)ctx->instance;
    const int32_t c = ctx->slot;
    if (!r || !ctx->target || !*ctx->target || c >= PFX_CHANNELS)
        return;
    uint8_t* map = pfx_snap_maps[c];
    // A snapshot the engine has not taken yet keeps the request for the next frame.
    if (!map || snap_ready[c].load(std::memory_order_acquire))
        return;
    const uint8_t* px = (const uint8_t*)*ctx->target;
    const size_t pixels = engine_frame_pixels();
    for (size_t i = 0; i < pixels; i++)
        map[i] = (uint8_t)((px[4 * i] + px[4 * i + 1] + px[4 * i + 2]) / 3);
    snap_ready[c].store(1, std::memory_order_release);
    r->fader_snap = 0;
}

void pfx_fader_snap_take(int32_t c)
{
    if (c < 0 || c >= PFX_CHANNELS || !snap_ready[c].load(std::memory_order_acquire))
        return;
    const fader_map_entry* e = fader_map_get(mixer_state.fader_map);
    if (e && pfx_snap_maps[c]) {
        fader_map_entry* entry = &fader_maps[e - fader_maps];
        const picture& m = entry->map;
        if (m.kind == 1 && m.pixels && m.width == frame_width && m.height == frame_height) {
            memcpy(m.pixels, pfx_snap_maps[c], engine_frame_pixels());
            const picture& t = entry->thumb;
            if (gui_shown && t.kind == 1 && t.pixels && t.width == 32 && t.height == 24)
                gfx_thumb8_32x24((const uint8_t*)m.pixels, (uint8_t*)t.pixels);
        }
    }
    snap_ready[c].store(0, std::memory_order_release);
}

void pfx_fader_snap_drop()
{
    for (auto& f : snap_ready)
        f.store(0, std::memory_order_release);
}
