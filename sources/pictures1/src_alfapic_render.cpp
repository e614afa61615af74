// The alfapic source's render: each picture's timed path, its pan, its flat
// or turned drawing, and the mix of the two.
#include <cmath>

#include "app/engine_state.h"
#include "app/mem.h"
#include "gfx/gfx_blit.h"
#include "gfx/gfx_fill.h"
#include "gfx/gfx_rotozoom_quad.h"
#include "gfx/sprite.h"
#include "sources/frame/src_frame.h"
#include "sources/pictures1/pic_blend.h"
#include "sources/pictures1/src_alfapic.h"

// 1.5707963265 / 65536: a quarter turn over the eased path's 65536 steps.
#define ALFAPIC_EASE_STEP 2.396844980621338e-05
#define ALFAPIC_EASE_STEPS 65536
// One 1/1024 of a turn of the base angle, one of the wobble's amplitude, and
// the scale unit.
#define ALFAPIC_ANGLE_UNIT 0.0030679615751953125
#define ALFAPIC_WOBBLE_UNIT 0.006135923150390625
#define ALFAPIC_SCALE_UNIT 0.009765625f

// One picture's fields, gathered for the picture it serves.
struct alfapic_pic {
    int32_t choice, x, y, xx, yy, xxs, yys, xxe, yye, start, dur, still, fade;
    uint8_t lin, on, roto;
    int32_t xadd, yadd, xaddt, yaddt, alfa;
    int32_t r_time, r_angle, r_angle_add, r_time_angle, r_scale;
};

static alfapic_pic pic_fields(const alfapic_state* st, int n)
{
    if (n == 1)
        return {st->pic1, st->x1, st->y1, st->xx1, st->yy1, st->xx1s, st->yy1s, st->xx1e, st->yy1e,
                st->start1, st->time1_dur, st->time1_still, st->time1_fade, st->int1_lin, st->on1, st->roto1,
                st->x1add, st->y1add, st->x1addt, st->y1addt, st->alfa1, st->roto1_time, st->roto1_angle,
                st->roto1_angle_add, st->roto1_time_angle, st->roto1_scale};
    return {st->pic2, st->x2, st->y2, st->xx2, st->yy2, st->xx2s, st->yy2s, st->xx2e, st->yy2e,
            st->start2, st->time2_dur, st->time2_still, st->time2_fade, st->int2_lin, st->on2, st->roto2,
            st->x2add, st->y2add, st->x2addt, st->y2addt, st->alfa2, st->roto2_time, st->roto2_angle,
            st->roto2_angle_add, st->roto2_time_angle, st->roto2_scale};
}

// a for v <= lo, b for v >= hi, else a + (b - a)(v - lo) / (hi - lo + 1),
// exact for any 32-bit inputs and 64-bit sums of them.
static int64_t map_range(int64_t v, int64_t lo, int64_t hi, int64_t a, int64_t b)
{
    if (v <= lo)
        return a;
    if (v >= hi)
        return b;
    return (int64_t)(a + (__int128)(b - a) * (v - lo) / (hi - lo + 1));
}

// One axis of the path: rest r, start offset s, end offset e.
static int64_t path_axis(const alfapic_pic& p, int64_t t, int32_t r, int32_t s, int32_t e)
{
    int64_t begin = p.start, end_in = begin + p.dur, hold_end = end_in + p.still;
    bool out = t > hold_end;
    if (p.lin) {
        if (out)
            return map_range(t, hold_end, hold_end + p.fade, r, (int64_t)r + e);
        return map_range(t, begin, end_in, (int64_t)r + s, r);
    }
    if (out) {
        int64_t k = map_range(t, hold_end, hold_end + p.fade, 0, ALFAPIC_EASE_STEPS);
        return src_trunc64(r + (double)e - e * sin(SRC_HALF_PI + k * ALFAPIC_EASE_STEP));
    }
    int64_t k = map_range(t, begin, end_in, 0, ALFAPIC_EASE_STEPS);
    return src_trunc64(r + (double)s - s * sin(k * ALFAPIC_EASE_STEP));
}

static int64_t wobble(int64_t t, int32_t amount, int32_t period)
{
    if (period == 0)
        return 0;
    return src_trunc64(amount * sin(src_wave_angle(t, period)));
}

static void path_of(const alfapic_pic& p, int64_t t, int64_t* px, int64_t* py)
{
    *px = path_axis(p, t, p.xx, p.xxs, p.xxe) + wobble(t, p.xadd, p.xaddt);
    *py = path_axis(p, t, p.yy, p.yys, p.yye) + wobble(t, p.yadd, p.yaddt);
}

void alfapic_path(const alfapic_state* st, int n, int32_t t, int32_t* px, int32_t* py)
{
    int64_t x, y;
    path_of(pic_fields(st, n), t, &x, &y);
    *px = src_clamp32(x);
    *py = src_clamp32(y);
}

// Which part of a picture larger than the frame shows: pan 0 .. 1024 from the
// first to the last column (or row) that still fills the frame.
static int32_t pan(int32_t side, int32_t frame_side, int32_t amount)
{
    if (side < frame_side)
        return 0;
    int64_t v = ((int64_t)(side - frame_side) * amount) >> 10;
    return v < 0 ? 0 : src_clamp32(v);
}

static float turn_angle(const alfapic_pic& p, int64_t t)
{
    float angle = (float)(p.r_angle * 2.0 * ALFAPIC_ANGLE_UNIT);
    if (p.r_angle_add != 0)
        angle += (float)(2.0 * (double)(t % p.r_angle_add) * SRC_PI / p.r_angle_add);
    if (p.r_time != 0)
        angle += (float)(p.r_time_angle * ALFAPIC_WOBBLE_UNIT * sin(src_wave_angle(t, p.r_time)));
    return angle;
}

static void draw(const alfapic_pic& p, int32_t slot, uint32_t* o, int64_t t)
{
    picture* pic = src_pics_entry(&alfapic_pics, p.choice);
    if (!p.on || !pic || !pic->pixels)
        return;
    int64_t px, py;
    path_of(p, t, &px, &py);
    if (!p.roto) {
        if (p.alfa == 0)
            return;
        if (pic->kind == PIC_32BIT) {
            int32_t sx = pan(pic->width, frame_width, p.x), sy = pan(pic->height, frame_height, p.y);
            gfx_blit_sprite(o, src_clamp32(px), src_clamp32(py), -1, -1, pic, sx, sy, 1, 0, (uint8_t)p.alfa);
        } else if (pic->kind == PIC_8BIT) {
            gfx_blit8_grey_mix(o, src_clamp32(px), src_clamp32(py), -1, -1, pic, 0, 0, p.alfa);
        }
        return;
    }
    // Turned pictures are textured triangles: 32-bit pictures only.
    if (pic->kind != PIC_32BIT)
        return;
    int64_t cx = frame_width / 2 + (int64_t)p.x - 512 + px;
    int64_t cy = frame_height / 2 + (int64_t)p.y - 512 + py;
    gfx_blit_rotozoom(o, slot, src_clamp32(cx), src_clamp32(cy), (float)p.r_scale * ALFAPIC_SCALE_UNIT,
                      turn_angle(p, t), pic);
}

void alfapic_render(const alfapic_state* st, int32_t slot, uint32_t** target)
{
    if (!*target)
        return;
    if (src_pics_count(&alfapic_pics) == 0) {
        gfx_clear(*target);
        return;
    }
    int64_t t = engine_time_ms;
    if (st->clear_bg)
        gfx_clear(*target);
    draw(pic_fields(st, 2), slot, *target, t);
    // With the blend switch picture 1 goes into a frame of its own: the
    // slot's scratch frame, which changes places with the output frame and
    // is cleared, since it holds an earlier frame of the slot.
    uint32_t** scratch = src_scratch_frame(slot);
    bool blend = st->blend_mode && scratch && *scratch && *scratch != *target;
    if (blend) {
        mem_swap_ptr(target, scratch);
        gfx_clear(*target);
    }
    draw(pic_fields(st, 1), slot, *target, t);
    if (blend)
        pic_blend_mix(slot, *target, *scratch, st->level, st->blend);
}
