// Flip, mirror and mirror with a soft seam: the picture turned over or one
// half repeated onto the other, in place. Each direction keeps the picture
// it started from in the second scratch frame while a combo cross-fade fades
// its switch, and blends its result back toward it.
#include <algorithm>
#include <cstring>

#include "app/engine_state.h"
#include "gfx/coltab.h"
#include "posteffects/effects/pfx_fx.h"
#include "posteffects/effects/pfx_fx_frame.h"
#include "posteffects/pfx_buffers.h"

// The smallest frame the soft seams fit: a band of 256 columns, and rows 112
// to 367.
#define SEAM_BAND 256
#define SEAM_TOP 112
#define SEAM_MIN_W SEAM_BAND
#define SEAM_MIN_H (SEAM_TOP + SEAM_BAND)

typedef void (*frame_op)(uint32_t* frame, int32_t w, int32_t h);

// One direction of an effect: its switch, its fade place and its work.
static void run_switch(module_ctx* ctx, uint8_t on, int32_t fade, frame_op op)
{
    const pfx_record* rec = (const pfx_record*)ctx->instance;
    uint32_t* frame = *ctx->target;
    uint32_t* saved = *pfx_scratch2(ctx->slot);
    if (saved == frame)
        saved = nullptr;
    pfx_switch_fade_keep(rec, fade, frame, saved);
    if (on)
        op(frame, frame_width, frame_height);
    pfx_switch_fade_blend(rec, fade, frame, saved);
}

static int frame_ready(module_ctx* ctx)
{
    return ctx->instance && ctx->target && *ctx->target && frame_width > 0 && frame_height > 0;
}

static void flip_columns(uint32_t* f, int32_t w, int32_t h)
{
    for (int32_t y = 0; y < h; y++)
        std::reverse(f + (size_t)y * w, f + (size_t)y * w + w);
}

static void flip_rows(uint32_t* f, int32_t w, int32_t h)
{
    for (int32_t y = 0; y < h / 2; y++)
        std::swap_ranges(f + (size_t)y * w, f + (size_t)y * w + w, f + (size_t)(h - 1 - y) * w);
}

static void mirror_columns(uint32_t* f, int32_t w, int32_t h)
{
    for (int32_t y = 0; y < h; y++) {
        uint32_t* row = f + (size_t)y * w;
        for (int32_t x = 0; x < w / 2; x++)
            row[w - 1 - x] = row[x];
    }
}

static void mirror_rows(uint32_t* f, int32_t w, int32_t h)
{
    for (int32_t y = 0; y < h / 2; y++)
        memcpy(f + (size_t)(h - 1 - y) * w, f + (size_t)y * w, (size_t)w * 4);
}

// B, G and R of a become a's mix with b at weight k / 127 on b; alpha stays.
static inline uint32_t seam_mix(uint32_t a, uint32_t b, int32_t k)
{
    const coltab_rows t = coltab_mix_rows(coltab, k);
    uint32_t out = a & 0xFF000000u;
    for (int32_t s = 0; s < 24; s += 8)
        out |= (uint32_t)(uint8_t)(t.keep[a >> s & 255] + t.put[b >> s & 255]) << s;
    return out;
}

// The band of 256 columns in the middle fades from the picture into its
// mirror image, reading the pixels it has already rewritten; the part right
// of it mirrors the part left of it.
static void seam_columns(uint32_t* f, int32_t w, int32_t h)
{
    const int32_t c = (w - SEAM_BAND) / 2;
    for (int32_t y = 0; y < h; y++) {
        uint32_t* row = f + (size_t)y * w;
        for (int32_t p = 0; p < SEAM_BAND; p++) {
            // At the narrowest frames the first partner would be the next
            // row's first pixel: the row's last one stands in.
            const int32_t s = std::min(w - c - p, w - 1);
            row[c + p] = seam_mix(row[c + p], row[s], p / 2);
        }
        for (int32_t m = 0; m < c; m++)
            row[w - 1 - m] = row[m];
    }
}

// Rows 112 to 367 fade into the mirrored rows below them; each band row is
// then copied to its mirror place, so later band rows read earlier ones.
static void seam_rows(uint32_t* f, int32_t w, int32_t h)
{
    const size_t bytes = (size_t)w * 4;
    for (int32_t y = 0; y < SEAM_TOP; y++)
        memcpy(f + (size_t)(h - 1 - y) * w, f + (size_t)y * w, bytes);
    for (int32_t b = 0; b < SEAM_BAND; b++) {
        const int32_t r = SEAM_TOP + b, m = h - 1 - r, k = b / 2;
        uint32_t* row = f + (size_t)r * w;
        const uint32_t* other = f + (size_t)m * w;
        for (int32_t x = 0; x < w; x++)
            row[x] = seam_mix(row[x], other[x], k);
        if (m != r)
            memcpy(f + (size_t)m * w, row, bytes);
    }
}

void pfx_fx_flip(module_ctx* ctx)
{
    if (!frame_ready(ctx))
        return;
    const pfx_record* rec = (const pfx_record*)ctx->instance;
    run_switch(ctx, rec->flip_hor, PFX_XF_FLIP_HOR, flip_columns);
    run_switch(ctx, rec->flip_ver, PFX_XF_FLIP_VER, flip_rows);
}

void pfx_fx_mirror(module_ctx* ctx)
{
    if (!frame_ready(ctx))
        return;
    const pfx_record* rec = (const pfx_record*)ctx->instance;
    run_switch(ctx, rec->mirror_hor, PFX_XF_MIRROR_HOR, mirror_columns);
    run_switch(ctx, rec->mirror_ver, PFX_XF_MIRROR_VER, mirror_rows);
}

void pfx_fx_mirror_smooth(module_ctx* ctx)
{
    if (!frame_ready(ctx) || !coltab || frame_width < SEAM_MIN_W || frame_height < SEAM_MIN_H)
        return;
    const pfx_record* rec = (const pfx_record*)ctx->instance;
    run_switch(ctx, rec->mirror_hor_cross, PFX_XF_MIRROR_HOR_CROSS, seam_columns);
    run_switch(ctx, rec->mirror_ver_cross, PFX_XF_MIRROR_VER_CROSS, seam_rows);
}
