// The lumatron source: defaults, the tick, keys, parameter lines, the
// gathering of render-size pictures and the keyed drawing.
#include "sources/pictures2/src_lumatron.h"

#include <algorithm>
#include <cstring>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "app/engine_state.h"
#include "gfx/coltab.h"
#include "gfx/gfx_fill.h"
#include "gfx/pix_kernels.h"
#include "gfx/pix_ops.h"
#include "gfx/sprite.h"
#include "sources/frame/src_frame.h"

lumatron_state lumatron_block;
src_pic_list lumatron_pics;

static const char* const lumatron_source = "lumatron";

#define S lumatron_state
// Saved in this order; places, speeds and ranges are not saved.
static const src_line lumatron_rows[] = {
    SRC_PIC(S, "pic1", pic1, SRC_PIC_LAYERS, "lumatron: image %s not found"),
    SRC_PIC(S, "pic2", pic2, SRC_PIC_LAYERS, "lumatron: image %s not found"),
    SRC_U8(S, "keep_bg", keep_bg, 0, 1),
    SRC_U8(S, "overlay", overlay, 0, 1),
    SRC_U8(S, "col_r", col_r, 0, 255),
    SRC_U8(S, "col_g", col_g, 0, 255),
    SRC_U8(S, "col_b", col_b, 0, 255),
};
#undef S

const src_line_table lumatron_lines = {lumatron_rows, (int32_t)(sizeof lumatron_rows / sizeof lumatron_rows[0]),
                                       &lumatron_pics};

static void reset()
{
    lumatron_state* st = &lumatron_block;
    memset(st, 0, sizeof *st);
    st->keep_bg = 1;
    st->col_r = st->col_g = st->col_b = 255;
}

// A place moved by e x v and wrapped once by the size: a step larger than
// the frame leaves it outside until later ticks bring it back. Held to the
// 32-bit range.
static int32_t moved(int32_t pos, int32_t e, int32_t v, int32_t size)
{
    int64_t p = (int64_t)pos + (int64_t)e * v;
    if (p < 0)
        p += size;
    if (p >= size)
        p -= size;
    return src_clamp32(p);
}

void lumatron_tick(lumatron_state* st, int32_t elapsed)
{
    st->x1 = moved(st->x1, elapsed, st->vx1, frame_width);
    st->y1 = moved(st->y1, elapsed, st->vy1, frame_height);
    st->x2 = moved(st->x2, elapsed, st->vx2, frame_width);
    st->y2 = moved(st->y2, elapsed, st->vy2, frame_height);
}

static bool resolve(int32_t slot, int32_t choice, picture* p)
{
    return src_pics_resolve(&lumatron_pics, slot, choice, p) && src_pics_render_size(p);
}

// The keyed pixels of a row of n pixels: where luma lies in lo .. hi, the
// picture's pixel made opaque, else 0.
static void key_row(uint32_t* key, const uint8_t* luma, const uint32_t* px, size_t n, int32_t lo, int32_t hi)
{
    size_t i = 0;
#ifdef __SSE2__
    // Four pixels at a time: the luminance bytes widened to 32-bit lanes and
    // tested against both ends.
    const __m128i lo4 = _mm_set1_epi32(lo), hi4 = _mm_set1_epi32(hi), opaque = _mm_set1_epi32((int)0xFF000000u);
    const __m128i z = _mm_setzero_si128();
    for (; i + 4 <= n; i += 4) {
        int32_t four;
        memcpy(&four, luma + i, 4);
        const __m128i l = _mm_unpacklo_epi16(_mm_unpacklo_epi8(_mm_cvtsi32_si128(four), z), z);
        const __m128i out = _mm_or_si128(_mm_cmpgt_epi32(lo4, l), _mm_cmpgt_epi32(l, hi4));
        const __m128i p = _mm_or_si128(_mm_loadu_si128((const __m128i*)(px + i)), opaque);
        _mm_storeu_si128((__m128i*)(key + i), _mm_andnot_si128(out, p));
    }
#endif
    for (; i < n; i++)
        key[i] = lo <= luma[i] && luma[i] <= hi ? px[i] | 0xFF000000u : 0;
}

// The picture's pixels whose luminance lies in lo .. hi, opaque, the others
// clear, in the slot's second scratch frame (the luminance in its scratch
// frame), drawn over the frame at (x, y). Unless `scratch` is set, the
// keyed pixels are copied straight from the picture where that gives the
// same bytes, and the scratch frames are left alone (the second picture
// fills them after the first anyway).
static void draw_keyed(uint32_t* frame, int32_t slot, const picture* p, int32_t lo, int32_t hi, int32_t x,
                       int32_t y, bool scratch)
{
    if (!scratch && p->kind == PIC_32BIT && p->width == frame_width && p->height == frame_height &&
        gfx_blit_luma_key(frame, x, y, p, lo, hi))
        return;
    uint32_t* luma_frame = *src_scratch_frame(slot);
    uint32_t* key = *src_scratch2_frame(slot);
    const uint32_t* px = pic_px32(p);
    pix_luma8((uint8_t*)luma_frame, px);
    key_row(key, (const uint8_t*)luma_frame, px, engine_frame_pixels(), lo, hi);
    const picture keyed{PIC_32BIT, frame_width, frame_height, key, nullptr, nullptr, 0};
    gfx_blit_sprite(frame, x, y, -1, -1, &keyed, 0, 0, 1, 0, 255);
}

uint8_t lumatron_row_pass = 1;

namespace {

// Byte range of a frame-size pixel array.
struct span {
    const uint8_t* lo;
    const uint8_t* hi;
};

span frame_span(const void* p)
{
    const uint8_t* b = (const uint8_t*)p;
    return {b, b + engine_frame_pixels() * 4};
}

bool overlap(span a, span b)
{
    return a.lo < b.hi && b.lo < a.hi;
}

// Row j of a render-size picture as a picture of one row.
picture pic_row(const picture* p, int64_t j)
{
    return {PIC_32BIT, frame_width, 1, pic_px32(p) + j * frame_width, nullptr, nullptr, 0};
}

// What the frame and the scratch frames hold after the clear and both
// keyed drawings, worked a row at a time so that each row of the pictures,
// the keyed picture and the frame is read and written while it is in the
// cache: frame row f is cleared and the first picture's keyed row drawn
// over it, then the second picture's; the second picture's luminance and
// keyed rows go to the scratch frames on the way. Every pixel takes the
// same steps in the same order as in the whole-frame passes. A kept frame
// `keep` (null for none) takes each finished row as it leaves; *kept tells
// whether it did (not where it shares bytes with the others). False, doing
// nothing, where those would not give these bytes: a colour table of other
// weights, or pictures sharing bytes with the frames written.
bool draw_rows(const lumatron_state* st, int32_t slot, uint32_t* frame, const picture* p1, const picture* p2,
               uint32_t* keep, bool* kept)
{
    *kept = false;
    if (!lumatron_row_pass || !coltab_weighed())
        return false;
    uint32_t* luma_frame = *src_scratch_frame(slot);
    uint32_t* key = *src_scratch2_frame(slot);
    for (const picture* p : {p1, p2}) {
        if (p->kind != PIC_32BIT || p->width != frame_width || p->height != frame_height)
            return false;
        for (const void* out : {(const void*)frame, (const void*)luma_frame, (const void*)key})
            if (overlap(frame_span(p->pixels), frame_span(out)))
                return false;
    }
    if (overlap(frame_span(frame), frame_span(luma_frame)) || overlap(frame_span(frame), frame_span(key)) ||
        overlap(frame_span(luma_frame), frame_span(key)))
        return false;
    if (keep)
        for (const void* other : {(const void*)frame, (const void*)luma_frame, (const void*)key, (const void*)p1->pixels,
                                  (const void*)p2->pixels})
            if (overlap(frame_span(keep), frame_span(other)))
                keep = nullptr;
    const pix_kernels* k = pix_kernels_active();
    const int64_t w = frame_width, h = frame_height;
    uint8_t* luma = (uint8_t*)luma_frame;
    // Frame row f cleared with the first picture's row f - y1 over it.
    auto first = [&](int64_t f) {
        memset(frame + f * w, 0, (size_t)w * 4);
        const int64_t j = f - st->y1;
        if (j >= 0 && j < h) {
            const picture row = pic_row(p1, j);
            gfx_blit_luma_key(frame, st->x1, (int)f, &row, st->lo1, st->hi1);
        }
    };
    // Frame row f done: into the kept frame while it is in the cache.
    auto done = [&](int64_t f) {
        if (keep)
            memcpy(keep + f * w, frame + f * w, (size_t)w * 4);
    };
    // Rows above the second picture, then those it covers, then those below.
    const int64_t top = std::min<int64_t>(std::max<int64_t>(st->y2, 0), h);
    for (int64_t f = 0; f < top; f++) {
        first(f);
        done(f);
    }
    for (int64_t j = 0; j < h; j++) {
        const uint32_t* px = pic_px32(p2) + j * w;
        k->luma_key(luma + j * w, key + j * w, px, (size_t)w, st->lo2, st->hi2);
        const int64_t f = st->y2 + j;
        if (f < 0 || f >= h)
            continue;
        first(f);
        const picture row = pic_row(p2, j);
        gfx_blit_luma_key(frame, st->x2, (int)f, &row, st->lo2, st->hi2);
        done(f);
    }
    for (int64_t f = std::max<int64_t>(top, st->y2 + h); f < h; f++) {
        first(f);
        done(f);
    }
    *kept = keep != nullptr;
    return true;
}

}  // namespace

void lumatron_render(const lumatron_state* st, int32_t slot, uint32_t* frame)
{
    if (!frame)
        return;
    uint32_t** scratch = src_scratch_frame(slot);
    uint32_t** scratch2 = src_scratch2_frame(slot);
    picture p1, p2;
    const bool drawn = scratch && *scratch && scratch2 && *scratch2 && resolve(slot, st->pic1, &p1) &&
                       resolve(slot, st->pic2, &p2);
    // The kept frame shows only when nothing is drawn: a drawing clears it.
    if (st->keep_bg && !drawn)
        src_keep_load(slot, frame);
    // The kept frame src_keep_store would write, for the row pass to fill.
    uint32_t** keep = src_keep_frame(slot);
    uint32_t* keep_rows = st->keep_bg && keep && *keep && *keep != frame ? *keep : nullptr;
    bool kept = false;
    if (drawn && !draw_rows(st, slot, frame, &p1, &p2, keep_rows, &kept)) {
        gfx_clear(frame);
        draw_keyed(frame, slot, &p1, st->lo1, st->hi1, st->x1, st->y1, false);
        draw_keyed(frame, slot, &p2, st->lo2, st->hi2, st->x2, st->y2, true);
    }
    if (st->keep_bg && !kept)
        src_keep_store(slot, frame);
}

void src_lumatron_proc(uint8_t cmd, module_ctx* ctx)
{
    lumatron_state* st = src_instance<lumatron_state>(ctx);
    switch (cmd) {
    case MOD_CMD_RESET:
        reset();
        break;
    case MOD_CMD_TICK:
        if (st)
            lumatron_tick(st, ctx->arg);
        break;
    case MOD_CMD_INPUT:
        if (st)
            src_pics_keys(&lumatron_pics, src_key_down(ctx), &st->pic1, &st->pic2);
        break;
    case MOD_CMD_RENDER:
        if (st && ctx->target)
            lumatron_render(st, ctx->slot, *ctx->target);
        break;
    case MOD_CMD_SAVE:
        if (st)
            src_lines_save(&lumatron_lines, st, ctx->line_writer);
        break;
    case MOD_CMD_LOAD_LINE:
        if (st)
            src_lines_load(&lumatron_lines, st, ctx->line);
        break;
    case MOD_CMD_BUILD_GUI:
        lumatron_build_panels(ctx);
        break;
    case MOD_CMD_INIT_DONE:
        src_pics_gather(&lumatron_pics, lumatron_source, src_pics_render_size);
        break;
    default:
        break;
    }
    src_report(ctx, lumatron_block);
}
