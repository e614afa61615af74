// The lumatron source: defaults, the tick, keys, parameter lines, the
// gathering of render-size pictures and the keyed drawing.
#include "sources/pictures2/src_lumatron.h"

#include <cstring>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "app/engine_state.h"
#include "gfx/gfx_fill.h"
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
    const uint8_t* luma = (const uint8_t*)luma_frame;
    const uint32_t* px = pic_px32(p);
    pix_luma8((uint8_t*)luma_frame, px);
    const size_t n = engine_frame_pixels();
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
    const picture keyed{PIC_32BIT, frame_width, frame_height, key, nullptr, nullptr, 0};
    gfx_blit_sprite(frame, x, y, -1, -1, &keyed, 0, 0, 1, 0, 255);
}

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
    if (drawn) {
        gfx_clear(frame);
        draw_keyed(frame, slot, &p1, st->lo1, st->hi1, st->x1, st->y1, false);
        draw_keyed(frame, slot, &p2, st->lo2, st->hi2, st->x2, st->y2, true);
    }
    if (st->keep_bg)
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
