// The rotozoom source: entry, list, defaults, keys, lines and the render.
#include "sources/pictures1/src_rotozoom.h"

#include <cmath>
#include <cstring>

#include "app/engine_state.h"
#include "gfx/gfx_fill.h"
#include "gfx/img_mix.h"
#include "sources/frame/src_frame.h"
#include "sources/pictures1/pic_blend.h"

rotozoom_state rotozoom_block;
src_pic_list rotozoom_pics;

static const src_list_rules rotozoom_list_rules = {"rotozoom", 0, "error loading rotozoom picture %s", nullptr,
                                                   nullptr};

#define S rotozoom_state
#define PIC_RULES (SRC_PIC_NAME_FIRST | SRC_PIC_INDEX_AFTER)
// The level and its swing, whose sum is held to 0 .. 255 where it is used,
// four times that either way; periods in ms either way (a period of 0 means
// "no motion", a negative one runs backwards); angles in 1/256 of a turn,
// the wobble in 1/128 radian; zooms in 1/128 and their swing in 1/256;
// centres in pixels.
#define MS(key, field) SRC_I32(S, key, field, -SRC_MS_HI, SRC_MS_HI)
#define POS(key, field) SRC_I32(S, key, field, SRC_POS_LO, SRC_POS_HI)
#define ROTOZOOM_WOBBLE_HI (SRC_RADIANS_HI * 128)
#define ROTOZOOM_LEVEL_HI 1024
// Saved in this order.
static const src_line rotozoom_rows[] = {
    SRC_I32(S, "blend", blend, 0, 255),
    SRC_I32(S, "alfa", alfa, -ROTOZOOM_LEVEL_HI, ROTOZOOM_LEVEL_HI),
    MS("alfa_t", alfa_t),
    SRC_I32(S, "alfa_a", alfa_a, -ROTOZOOM_LEVEL_HI, ROTOZOOM_LEVEL_HI),
    SRC_PIC(S, "p1", p1, PIC_RULES, "Rotozoom: image1 %s not found"),
    SRC_PIC(S, "p2", p2, PIC_RULES, "Rotozoom: image2 %s not found"),
    SRC_I32(S, "ans1", ans1, SRC_ANGLE_LO(256), SRC_ANGLE_HI(256)),
    SRC_U8(S, "adir1", adir1, SRC_LO, SRC_HI),
    MS("anp1", anp1),
    MS("ant1", ant1),
    SRC_I32(S, "ana1", ana1, -ROTOZOOM_WOBBLE_HI, ROTOZOOM_WOBBLE_HI),
    SRC_I32(S, "ans2", ans2, SRC_ANGLE_LO(256), SRC_ANGLE_HI(256)),
    SRC_U8(S, "adir2", adir2, SRC_LO, SRC_HI),
    MS("anp2", anp2),
    MS("ant2", ant2),
    SRC_I32(S, "ana2", ana2, -ROTOZOOM_WOBBLE_HI, ROTOZOOM_WOBBLE_HI),
    SRC_I32(S, "zms1", zms1, SRC_SCALE_LO(128), SRC_SCALE_HI(128)),
    MS("zmt1", zmt1),
    SRC_I32(S, "zma1", zma1, SRC_SCALE_LO(256), SRC_SCALE_HI(256)),
    SRC_I32(S, "zms2", zms2, SRC_SCALE_LO(128), SRC_SCALE_HI(128)),
    MS("zmt2", zmt2),
    SRC_I32(S, "zma2", zma2, SRC_SCALE_LO(256), SRC_SCALE_HI(256)),
    POS("x1", x1),
    POS("y1", y1),
    POS("x2", x2),
    POS("y2", y2),
};
#undef PIC_RULES
#undef MS
#undef POS
#undef ROTOZOOM_WOBBLE_HI
#undef ROTOZOOM_LEVEL_HI
#undef S

const src_line_table rotozoom_lines = {rotozoom_rows, (int32_t)(sizeof rotozoom_rows / sizeof rotozoom_rows[0]),
                                       &rotozoom_pics};

static void reset(rotozoom_state* st)
{
    memset(st, 0, sizeof *st);
    st->alfa = 128;
    st->zms1 = st->zms2 = 128;
}

// An angle unit of 1/256 turn: pi / 128, pi cut as everywhere.
#define ROTOZOOM_TURN_UNIT (2 * 0.01227184630078125)

int32_t rotozoom_level(const rotozoom_state* st, int64_t t)
{
    int64_t l = st->alfa;
    if (st->alfa_t != 0)
        l = src_trunc64((double)st->alfa + (double)st->alfa_a * sin(src_wave_angle(t, st->alfa_t)));
    return l < 0 ? 0 : l > 255 ? 255 : (int32_t)l;
}

void rotozoom_turn(const rotozoom_state* st, int32_t k, int64_t t, float* angle, float* zoom)
{
    bool first = k == 1;
    int32_t ans = first ? st->ans1 : st->ans2, anp = first ? st->anp1 : st->anp2;
    int32_t ant = first ? st->ant1 : st->ant2, ana = first ? st->ana1 : st->ana2;
    int32_t zms = first ? st->zms1 : st->zms2, zmt = first ? st->zmt1 : st->zmt2;
    int32_t zma = first ? st->zma1 : st->zma2;
    uint8_t adir = first ? st->adir1 : st->adir2;
    float a = (float)(ans * ROTOZOOM_TURN_UNIT);
    if (anp != 0)
        a = (float)(a + 2.0 * (double)(t % anp) * SRC_PI / anp);
    if (adir)
        a = -a;
    if (ant != 0)
        a = (float)(a + ana * 0.0078125 * sin(src_wave_angle(t, ant)));
    float z = (float)(zms * 0.0078125);
    if (zmt != 0)
        z = (float)(z + zma * 0.00390625 * sin(src_wave_angle(t, zmt)));
    *angle = a;
    *zoom = z;
}

// Picture k of the list wrapped over the whole frame; a choice without an
// entry or an 8-bit entry (the drawing reads 32-bit pixels) leaves the frame
// cleared instead.
static void draw(const rotozoom_state* st, int32_t k, int64_t t, uint32_t* frame)
{
    const picture* pic = src_pics_entry(&rotozoom_pics, k == 1 ? st->p1 : st->p2);
    if (!pic || pic->kind != PIC_32BIT || !pic->pixels) {
        gfx_clear(frame);
        return;
    }
    float angle, zoom;
    rotozoom_turn(st, k, t, &angle, &zoom);
    // The row position goes first.
    if (k == 1)
        img_rotozoom_wrap(frame, pic, st->y1, st->x1, angle, zoom);
    else
        img_rotozoom_wrap(frame, pic, st->y2, st->x2, angle, zoom);
}

// Rows drawn and mixed at a time: both frames' bands stay in the cache.
#define ROTOZOOM_BAND_ROWS 32

// Both pictures drawn and mixed a band of rows at a time, while the band's
// pixels of both frames are still in the cache: the same bytes as drawing
// S and O whole and mixing them after, for a mode that mixes pixel by
// pixel. False, with nothing drawn, when a picture cannot be drawn so.
static bool draw_mixed_in_bands(const rotozoom_state* st, int64_t t, uint32_t* o, uint32_t* s, int32_t level)
{
    if (!pic_blend_in_parts(level, st->blend))
        return false;
    const picture* p1 = src_pics_entry(&rotozoom_pics, st->p1);
    const picture* p2 = src_pics_entry(&rotozoom_pics, st->p2);
    img_rotozoom_walk w1, w2;
    float angle, zoom;
    rotozoom_turn(st, 1, t, &angle, &zoom);
    if (!p1 || p1->kind != PIC_32BIT || !p1->pixels || !img_rotozoom_begin(&w1, p1, st->y1, st->x1, angle, zoom))
        return false;
    rotozoom_turn(st, 2, t, &angle, &zoom);
    if (!p2 || p2->kind != PIC_32BIT || !p2->pixels || !img_rotozoom_begin(&w2, p2, st->y2, st->x2, angle, zoom))
        return false;
    const int w = w1.w, h = w1.h;
    for (int y = 0; y < h; y += ROTOZOOM_BAND_ROWS) {
        const int y1 = h - y < ROTOZOOM_BAND_ROWS ? h : y + ROTOZOOM_BAND_ROWS;
        img_rotozoom_rows(&w1, s, y, y1);
        img_rotozoom_rows(&w2, o, y, y1);
        pic_blend_mix_part(o + (size_t)y * w, s + (size_t)y * w, level, st->blend, (y1 - y) * w);
    }
    return true;
}

void rotozoom_render(const rotozoom_state* st, int32_t slot, uint32_t** target)
{
    if (!*target)
        return;
    int64_t t = engine_time_ms;
    int32_t level = rotozoom_level(st, t);
    if (src_pics_count(&rotozoom_pics) == 0) {
        gfx_clear(*target);
        return;
    }
    uint32_t** scratch = src_scratch_frame(slot);
    if (!scratch || !*scratch || *scratch == *target) {
        // A slot without a scratch frame shows one picture, unmixed.
        draw(st, level == 255 ? 1 : 2, t, *target);
        return;
    }
    if (draw_mixed_in_bands(st, t, *target, *scratch, level))
        return;
    if (level != 0)
        draw(st, 1, t, *scratch);
    if (level == 255) {
        mem_swap_ptr(target, scratch);
        return;
    }
    draw(st, 2, t, *target);
    if (level >= 1 && level <= 254)
        pic_blend_mix(slot, *target, *scratch, level, st->blend);
}

static void input(rotozoom_state* st, const module_ctx* ctx)
{
    if (src_pics_count(&rotozoom_pics) == 0)
        return;
    pic_blend_keys(&rotozoom_pics, src_key_down(ctx), &st->p1, &st->p2, &st->blend);
}

void src_rotozoom_proc(uint8_t cmd, module_ctx* ctx)
{
    rotozoom_state* st = src_instance<rotozoom_state>(ctx);
    const char* source = ctx->name ? ctx->name : "rotozoom";
    switch (cmd) {
    case MOD_CMD_INIT:
        src_pics_load_list(&rotozoom_pics, &rotozoom_list_rules, "rotozoom\\list.txt", source);
        break;
    case MOD_CMD_RESET:
        reset(&rotozoom_block);
        break;
    case MOD_CMD_INPUT:
        if (st)
            input(st, ctx);
        break;
    case MOD_CMD_RENDER:
        if (st && ctx->target)
            rotozoom_render(st, ctx->slot, ctx->target);
        break;
    case MOD_CMD_SAVE:
        if (st)
            src_lines_save(&rotozoom_lines, st, ctx->line_writer);
        break;
    case MOD_CMD_LOAD_LINE:
        if (st)
            src_lines_load(&rotozoom_lines, st, ctx->line);
        break;
    case MOD_CMD_BUILD_GUI:
        rotozoom_build_panels(ctx);
        break;
    case MOD_CMD_INIT_DONE:
        src_pics_gather(&rotozoom_pics, source, nullptr);
        break;
    case MOD_CMD_PICTURE_ADDED:
        src_pics_added(&rotozoom_pics, ctx);
        break;
    default:
        break;
    }
    src_report(ctx, rotozoom_block);
}
