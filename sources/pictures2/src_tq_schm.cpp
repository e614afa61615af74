// The tq-schm source: defaults, keys, links, parameter lines and the tick.
#include "sources/pictures2/src_tq_schm.h"

#include <cmath>
#include <cstring>

#include "app/engine_state.h"
#include "sources/frame/src_frame.h"

// Turns the engine time into a moving offset, crop and pan for one picture, and maps the module
// commands onto that work. The command handler picks the state instance; the tick chooses a motion
// by type and leaves its numbers in that state, and the render reads them later without
// recomputing them. The fields off_x, crop_w and crop_h are shared between types, so a value left
// by one type is what the next one starts from. Reset writes the static block, and the picture
// list must be gathered before the tick moves anything.
tq_schm_state tq_schm_block;
src_pic_list tq_schm_pics;

// The name this source gives the image cache; it adds no picture of its own.
static const char* const tq_schm_source = "tqscheme";

#define S tq_schm_state
#define R 100000
#define LAYERS SRC_PIC_LAYERS
// Saved in this order. The speed divisor and the periods (v2, v4, v6 .. v8)
// load at their panel minimum 1 or above; v9 has its own replacement of 0.
static const src_line tq_schm_rows[] = {
    SRC_I32(S, "v1", v1, 0, R),
    SRC_I32(S, "v2", v2, 1, R),
    SRC_I32(S, "v3", v3, 0, R),
    SRC_I32(S, "v4", v4, 1, R),
    SRC_I32(S, "v5", v5, 0, R),
    SRC_I32(S, "v6", v6, 1, R),
    SRC_I32(S, "v7", v7, 1, R),
    SRC_I32(S, "v8", v8, 1, R),
    SRC_I32(S, "v9", v9, 0, R),
    SRC_PIC(S, "scheme", scheme, LAYERS, "TQ-Scheme: image %s not found"),
    SRC_I32(S, "type", type, 0, R),
    SRC_U8(S, "keep_bg", keep_bg, 0, 1),
};
#undef LAYERS
#undef R
#undef S

const src_line_table tq_schm_lines = {tq_schm_rows, (int32_t)(sizeof tq_schm_rows / sizeof tq_schm_rows[0]),
                                      &tq_schm_pics};

// Writes the defaults; the offsets keep their values.
static void reset()
{
    // Restarting the clock here makes the scroll's elapsed time begin at 0. The 1 x 1 crop is a
    // valid, non-empty one until the first tick sets a real size.
    tq_schm_state* st = &tq_schm_block;
    st->scheme = 0;
    st->start_ms = engine_time_ms;
    st->type = TQ_SCHM_SCROLL;
    st->v1 = 10;
    st->v2 = 10;
    st->v3 = 0;
    st->v4 = 640;
    st->v5 = 640;
    st->v6 = 1000;
    st->v7 = 2000;
    st->v8 = 1000;
    st->v9 = 2000;
    st->pan_x = st->pan_y = 0;
    st->crop_w = st->crop_h = 1;
    st->keep_bg = 1;
}

// sin(2 pi (T mod p) / p) at the engine time; a period below 1 counts as 1.
static double wave(int32_t period)
{
    // Period 1 makes the remainder 0, so a zero or negative period gives a steady sin(0) = 0
    // instead of a division by zero.
    return sin(src_wave_angle(engine_time_ms, period > 0 ? period : 1));
}

static int64_t half(int64_t x)
{
    return x / 2;
}

static int64_t quarter(int64_t x)
{
    // Differs from x / 4 below zero, because the shift rounds down first: -3 gives -2, then -1,
    // where -3 / 4 is 0.
    return (x >> 1) / 2;
}

static void tick_scroll(tq_schm_state* st, int64_t hp)
{
    int64_t e = (int64_t)engine_time_ms - st->start_ms;
    int64_t a = half(st->v4), b = half(st->v5);
    // Each term runs from 0 to twice its half amplitude, so v4 = v5 = 640 swings the sum between 0
    // and 1280.
    double waves = (double)a + wave(st->v6) * (double)a + (double)b + wave(st->v7) * (double)b;
    // The whole-number part in 64 bits: E x v1 outgrows 32 bits within the
    // hour.
    int64_t step = e * st->v1 / (st->v2 > 0 ? st->v2 : 1) + st->off_x - st->v3;
    // The fraction is cut once, after the sum: 10.6 + -12 gives -1.
    int64_t n = (int64_t)((long double)waves + (long double)step);
    int64_t r = n % hp;
    // Keeps the offset in 0 .. hp - 1: with hp = 480, -30 becomes 450. The result feeds the next
    // tick's step, so the scroll accumulates from tick to tick.
    st->off_x = (int32_t)(r < 0 ? r + hp : r);
}

static void tick_pan_zoom(tq_schm_state* st, int64_t wp, int64_t hp)
{
    const int64_t w = frame_width, h = frame_height;
    int64_t a = half(st->v4), b = half(st->v5);
    int64_t ay = half((int64_t)st->v4 * h / (w > 0 ? w : 1)), by = half((int64_t)st->v5 * h / 900);
    double s6 = wave(st->v6), s7 = wave(st->v7);
    // The crop swings from the frame's width up to about v4 + v5 more. It may exceed the picture
    // here; the caller cuts it afterwards.
    st->crop_w = src_clamp32(src_trunc64((double)(w + a) + a * s6 + (double)b + b * s7));
    st->crop_h = src_clamp32(src_trunc64((double)(h + ay) + s6 * ay + (double)by + s7 * by));
    // Stored in the state, so a later save writes 1000 rather than 0.
    if (st->v9 == 0)
        st->v9 = 1000;
    double u = wave(st->v8) + wave(st->v9);
    // u lies in -2 .. 2, so u * p + 2 * p runs from 0 to 4 * p, the whole spare width: picture
    // 1024 and crop 640 give p = 96 and a pan of 0 .. 384.
    int64_t p = quarter(wp - st->crop_w), q = quarter(hp - st->crop_h);
    st->pan_x = src_clamp32(src_trunc64(u * p + (double)(2 * p)));
    st->pan_y = src_clamp32(src_trunc64(u * q + (double)(2 * q)));
}

static int32_t pulse(int64_t side, int32_t period)
{
    // The margin runs from 0 to half the side: 640 gives 0 .. 320, and the callers' side - 2 *
    // margin then shrinks from 640 to 0.
    int64_t a = quarter(side);
    return src_clamp32(src_trunc64((double)a + wave(period) * (double)a));
}

void tq_schm_tick(tq_schm_state* st)
{
    if (src_pics_count(&tq_schm_pics) == 0)
        return;
    const picture* p = st->scheme >= 0 ? src_pics_entry(&tq_schm_pics, st->scheme) : nullptr;
    const int64_t wp = p ? p->width : frame_width, hp = p ? p->height : frame_height;
    // Also keeps the scroll's remainder by hp from dividing by zero.
    if (wp < 1 || hp < 1)
        return;
    switch (st->type) {
    case TQ_SCHM_SCROLL:
        tick_scroll(st, hp);
        break;
    case TQ_SCHM_PAN_ZOOM:
        tick_pan_zoom(st, wp, hp);
        break;
    case TQ_SCHM_PULSE_H:
        // v2 is a period in milliseconds here, not the scroll's divisor.
        st->off_x = pulse(wp, st->v2);
        st->crop_w = src_clamp32(wp - 2 * (int64_t)st->off_x);
        st->crop_h = frame_height;
        break;
    case TQ_SCHM_PULSE_V:
        st->off_y = pulse(hp, st->v4);
        st->crop_h = src_clamp32(hp - 2 * (int64_t)st->off_y);
        st->crop_w = frame_width;
        st->off_x = (int32_t)((wp - frame_width) >> 1);
        break;
    case TQ_SCHM_PULSE_HV:
        st->off_x = pulse(wp, st->v2);
        st->off_y = pulse(hp, st->v4);
        st->crop_w = src_clamp32(wp - 2 * (int64_t)st->off_x);
        st->crop_h = src_clamp32(hp - 2 * (int64_t)st->off_y);
        break;
    default:
        break;
    }
    // Never more than the picture; a negative size becomes 1 (0 stays).
    if (st->crop_h > hp)
        st->crop_h = (int32_t)hp;
    if (st->crop_h < 0)
        st->crop_h = 1;
    if (st->crop_w > wp)
        st->crop_w = (int32_t)wp;
    if (st->crop_w < 0)
        st->crop_w = 1;
}

int32_t tq_schm_type_down(int32_t type)
{
    return type - 1 < 0 ? TQ_SCHM_TYPES - 1 : type - 1;
}

int32_t tq_schm_type_up(int32_t type)
{
    // Brings a large loaded type back into range (100000 gives 6) and widens first so the + 1
    // cannot overflow; the down step only wraps below 0.
    return (int32_t)(((int64_t)type + 1) % TQ_SCHM_TYPES);
}

static void input(tq_schm_state* st, const module_ctx* ctx)
{
    // Unlike the panel's type links, these keys neither restart the scroll clock nor set the tile
    // preset.
    switch (src_key_down(ctx)) {
    case 'Q':
        st->scheme = src_pics_step(&tq_schm_pics, st->scheme, -1, SRC_PICS_LAYER_LOWEST);
        break;
    case 'W':
        st->scheme = src_pics_step(&tq_schm_pics, st->scheme, 1, SRC_PICS_LAYER_LOWEST);
        break;
    case 'Z':
        st->type = tq_schm_type_down(st->type);
        break;
    case 'X':
        st->type = tq_schm_type_up(st->type);
        break;
    default:
        break;
    }
}

void src_tq_schm_proc(uint8_t cmd, module_ctx* ctx)
{
    // The instance can be null, so each command that uses it checks first; reset and gathering
    // work on the statics.
    tq_schm_state* st = src_instance<tq_schm_state>(ctx);
    switch (cmd) {
    case MOD_CMD_RESET:
        reset();
        break;
    case MOD_CMD_TICK:
        if (st)
            tq_schm_tick(st);
        break;
    case MOD_CMD_INPUT:
        if (st)
            input(st, ctx);
        break;
    case MOD_CMD_RENDER:
        if (st && ctx->target)
            tq_schm_render(st, ctx->slot, *ctx->target);
        break;
    case MOD_CMD_SAVE:
        if (st)
            src_lines_save(&tq_schm_lines, st, ctx->line_writer);
        break;
    case MOD_CMD_LOAD_LINE:
        if (st)
            src_lines_load(&tq_schm_lines, st, ctx->line);
        break;
    case MOD_CMD_BUILD_GUI:
        tq_schm_build_panels(ctx);
        break;
    case MOD_CMD_INIT_DONE:
        src_pics_gather(&tq_schm_pics, tq_schm_source, nullptr);
        break;
    default:
        break;
    }
    src_report(ctx, tq_schm_block);
}
