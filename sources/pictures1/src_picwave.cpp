// The picwave source: entry, lines, the wave pass and the overlay.
#include "sources/pictures1/src_picwave.h"

#include <cmath>
#include <cstring>

#include "gfx/gfx_line.h"
#include "gfx/sprite.h"
#include "modules/mod_slot.h"
#include "sources/frame/src_frame.h"

picwave_state picwave_block;
src_pic_list picwave_pics;

// Consecutive segments of a row overlap by this many pixels.
#define PICWAVE_OVERLAP 20

#define S picwave_state
#define LAYERS SRC_PIC_LAYERS
// Saved in this order; cros is not saved. Periods, the lag of the step wave
// and the step size load at their panel minimum or above, so the walk
// always moves on.
static const src_line picwave_rows[] = {
    SRC_PIC(S, "pic1", pic1, LAYERS, "Picwave: image %s not found"),
    SRC_PIC(S, "pic2", pic2, LAYERS, "Picwave: image %s not found"),
    SRC_I32(S, "v1", v1, 1, 100000),
    SRC_I32(S, "v2", v2, 1, 100000),
    SRC_I32(S, "v3", v3, 0, 100000),
    SRC_I32(S, "v4", v4, 1, 100000),
    SRC_I32(S, "v5", v5, 64, 100000),
    SRC_I32(S, "v6", v6, 1, 100000),
    SRC_I32(S, "v7", v7, 1, 100000),
    SRC_I32(S, "v8", v8, 1, 100000),
    SRC_I32(S, "v9", v9, 0, 100000),
    SRC_I32(S, "v10", v10, -2000, 2000),
    SRC_I32(S, "v11", v11, 0, 64),
    SRC_I32(S, "v12", v12, 0, 255),
    SRC_I32(S, "v13", v13, 0, 128),
    SRC_U8(S, "keep_bg", keep_bg, 0, 1),
    SRC_U8(S, "overlay", overlay, 0, 1),
    SRC_U8(S, "col_r", col_r, 0, 255),
    SRC_U8(S, "col_g", col_g, 0, 255),
    SRC_U8(S, "col_b", col_b, 0, 255),
};
#undef LAYERS
#undef S

const src_line_table picwave_lines = {picwave_rows, (int32_t)(sizeof picwave_rows / sizeof picwave_rows[0]),
                                      &picwave_pics};

static void reset()
{
    picwave_state* st = &picwave_block;
    memset(st, 0, sizeof *st);
    st->v1 = 1000;
    st->v2 = 5;
    st->v3 = 10;
    st->v4 = 10000;
    st->v5 = 320;
    st->v6 = 7000;
    st->v7 = 8000;
    st->v8 = 8000;
    st->v9 = 200;
    st->v11 = 16;
    st->v12 = 255;
    st->v13 = 16;
    st->cros = 128;
    st->keep_bg = 1;
    st->col_r = st->col_g = st->col_b = 255;
}

// The weight's slow swing, the same for every row of a frame.
static int64_t slow_swing(const picwave_state* st, int64_t t)
{
    return src_trunc64(100 + 100 * sin(src_wave_angle(t, st->v1)));
}

static int32_t weight_of_row(const picwave_state* st, int64_t t, int64_t slow, int32_t a)
{
    double fast = SRC_TWO_PI * (double)(t % 100 + 3 * (int64_t)a) / 100 + 3.0 * a;
    int64_t m = src_trunc64(slow + 27 + 27 * sin(fast)) + st->cros;
    return m < 0 ? 0 : m > 255 ? 255 : (int32_t)m;
}

int32_t picwave_weight(const picwave_state* st, int64_t t, int32_t a)
{
    return weight_of_row(st, t, slow_swing(st, t), a);
}

uint8_t picwave_sines_kept = 1;

// The sines of the segments' waves, each kept under the remainder of its
// angle (lag mod period): a frame's segments step their lag by v2 or v3 ms,
// so the remainders come round again after a few thousand segments, and
// frames whose times differ by a multiple of the lag step meet the same
// remainders. An entry holds its remainder, so a clash only costs a sine.
#define PICWAVE_SINES 4096
struct wave_sines {
    int64_t period;
    int64_t key[PICWAVE_SINES];
    double value[PICWAVE_SINES];
};
// The step wave and the two vertical waves of each slot's frames.
static wave_sines slot_sines[MOD_SLOTS][3];

static void sines_for(wave_sines* w, int64_t period)
{
    if (w->period == period && period != 0)
        return;
    w->period = period;
    // No remainder reaches the period, so these keys never match.
    for (int64_t& k : w->key)
        k = INT64_MAX;
}

// sin(src_wave_angle(lag, period)), the same double, remembered when w is
// set; w null computes it.
static double wave_sine(wave_sines* w, int64_t lag, int64_t period)
{
    if (!w || period == 0)
        return sin(src_wave_angle(lag, period));
    int64_t r = lag % period;
    size_t i = (size_t)((uint64_t)r & (PICWAVE_SINES - 1));
    if (w->key[i] != r) {
        w->key[i] = r;
        w->value[i] = sin(src_wave_angle(r, period));
    }
    return w->value[i];
}

// With keep_bg the wave is laid on the kept frame; its rows are copied into
// the layer frame as soon as the walk has left them (the walk never comes
// back to a row), while they are still in the cache. frame is null when
// the wave is drawn on the layer frame itself.
struct row_copy {
    const uint32_t* canvas;
    uint32_t* frame;
    int64_t next;   // first row not copied yet
};

static void copy_rows(row_copy* c, int64_t to)
{
    if (!c->frame || to <= c->next)
        return;
    size_t w = (size_t)frame_width;
    memcpy(c->frame + (size_t)c->next * w, c->canvas + (size_t)c->next * w, (size_t)(to - c->next) * w * 4);
    c->next = to;
}

int64_t picwave_work_allowance(int32_t w, int32_t h)
{
    int64_t frames = (int64_t)PICWAVE_WORK_FRAMES * w * h;
    return frames > PICWAVE_WORK_MAX ? frames : PICWAVE_WORK_MAX;
}

// Columns of the frame that a segment of w pixels at x covers.
static int64_t visible_columns(int64_t x, int64_t w)
{
    int64_t left = x > 0 ? x : 0, right = x + w < frame_width ? x + w : frame_width;
    return right > left ? right - left : 0;
}

// The frame laid down as a walk of one-row segments: b, the end column,
// advances by a step between 0 and v5 pixels; passing A's width it wraps and
// moves the row a down. The walk stops once its segments have taken the
// frame's allowance: the rows it has not reached then are not drawn, as
// rows it jumps over.
static void wave(picwave_state* st, int32_t slot, uint32_t* frame, const picture* a_pic, const picture* b_pic,
                 row_copy* done)
{
    int64_t h = frame_height < FRAME_SIZE_MAX ? frame_height : FRAME_SIZE_MAX;
    int64_t width_a = a_pic->width;
    int64_t q = b_pic->height > h ? (b_pic->height - h) / 4 : 0;
    memset(st->row_x, 0, sizeof st->row_x);
    if (h < 1)
        return;
    int64_t t = engine_time_ms;
    int64_t s = st->v5 / 2;
    int64_t xo = src_trunc64(st->v9 * sin(src_wave_angle(t, st->v6)));
    uint8_t alpha_a = st->pic1 >= 0, alpha_b = st->pic2 >= 0;
    int64_t a = 0, b = 0, g = 0;
    // The weight depends on the row alone: worked out once a row.
    int64_t m_row = -1, slow = slow_swing(st, t);
    int32_t m = 0;
    wave_sines* sines = picwave_sines_kept && slot >= 0 && slot < MOD_SLOTS ? slot_sines[slot] : nullptr;
    if (sines) {
        sines_for(&sines[0], st->v4);
        sines_for(&sines[1], st->v7);
        sines_for(&sines[2], st->v8);
    }
    int64_t work = 0, allowance = picwave_work_allowance(frame_width, (int32_t)h);
    for (int64_t k = 0; a < h && work < allowance; k++) {
        int64_t lag = t - k * st->v2;
        int64_t next = src_trunc64(b + s + s * wave_sine(sines, lag, st->v4));
        // A step that would not move the end on moves it one column.
        b = next > b ? next : b + 1;
        if (b >= width_a) {
            a += b / width_a;
            b %= width_a;
        }
        if (a >= h)
            break;
        if (a != m_row) {
            m = weight_of_row(st, t, slow, (int32_t)a);
            m_row = a;
            copy_rows(done, a);
        }
        st->row_x[a] = (int32_t)((st->row_x[a] + g + xo) >> 1);
        int64_t seen = visible_columns(g + xo, b - g + 1);
        work += seen > 0 ? PICWAVE_SEGMENT_WORK + seen * ((m != 0) + (m != 255)) : PICWAVE_SEGMENT_OFF_WORK;
        // A segment wholly left or right of the frame blits nothing.
        if (seen > 0) {
            double waves = wave_sine(sines ? &sines[1] : nullptr, lag, st->v7) +
                           wave_sine(sines ? &sines[2] : nullptr, t - k * st->v3, st->v8);
            int32_t sy = src_clamp32(src_trunc64(a + 2 * q + q * waves));
            int32_t x = src_clamp32(g + xo), w = src_clamp32(b - g + 1);
            // A blit at opacity 0 would change nothing (the colour table's
            // row 0 is all 0 and row 127 the identity): left out.
            if (m != 0)
                gfx_blit_sprite(frame, x, (int32_t)a, w, 1, b_pic, (int32_t)g, sy, alpha_b, 0, (uint8_t)m);
            if (m != 255)
                gfx_blit_sprite(frame, x, (int32_t)a, w, 1, a_pic, (int32_t)g, sy, alpha_a, 0,
                                (uint8_t)(255 - m));
        }
        g = b - PICWAVE_OVERLAP > 0 ? b - PICWAVE_OVERLAP : 0;
    }
}

// v11 polylines, a point every v11 rows half a hop below its row, each at
// its base column plus the place the wave recorded there; a point left of
// the frame breaks its line.
static void overlay(const picwave_state* st, uint32_t* frame)
{
    int32_t hop = st->v11, h = frame_height < FRAME_SIZE_MAX ? frame_height : FRAME_SIZE_MAX;
    if (hop < 1 || h < 1)
        return;
    const uint8_t rgb[3] = {st->col_r, st->col_g, st->col_b};
    for (int32_t i = 0; i < hop; i++) {
        int64_t px = 0, py = 0;
        bool first = true;
        for (int32_t y = 0; y < h; y += hop) {
            int64_t x = (int64_t)st->v10 + (int64_t)i * st->v13 + st->row_x[(i + y) % h];
            int64_t yy = y + hop / 2;
            if (!first && px >= 0)
                gfx_line_aa(frame, src_clamp32(px), src_clamp32(py), src_clamp32(x), src_clamp32(yy), rgb,
                            (uint8_t)st->v12, 0);
            px = x, py = yy, first = false;
        }
    }
}

void picwave_render(picwave_state* st, int32_t slot, uint32_t* frame)
{
    // With keep_bg the wave is laid on the kept frame and copied out once.
    uint32_t* canvas = st->keep_bg ? src_keep_canvas(slot, frame) : frame;
    row_copy done = {canvas, canvas != frame ? frame : nullptr, 0};
    picture a, b;
    if (src_pics_resolve(&picwave_pics, slot, st->pic1, &a) && src_pics_resolve(&picwave_pics, slot, st->pic2, &b))
        wave(st, slot, canvas, &a, &b, &done);
    copy_rows(&done, frame_height);
    if (st->overlay)
        overlay(st, frame);
}

void src_picwave_proc(uint8_t cmd, module_ctx* ctx)
{
    picwave_state* st = src_instance<picwave_state>(ctx);
    switch (cmd) {
    case MOD_CMD_RESET:
        reset();
        break;
    case MOD_CMD_INPUT:
        if (st)
            src_pics_keys(&picwave_pics, src_key_down(ctx), &st->pic1, &st->pic2);
        break;
    case MOD_CMD_RENDER:
        if (st && ctx->target && *ctx->target)
            picwave_render(st, ctx->slot, *ctx->target);
        break;
    case MOD_CMD_SAVE:
        if (st)
            src_lines_save(&picwave_lines, st, ctx->line_writer);
        break;
    case MOD_CMD_LOAD_LINE:
        if (st)
            src_lines_load(&picwave_lines, st, ctx->line);
        break;
    case MOD_CMD_BUILD_GUI:
        picwave_build_panels(ctx);
        break;
    case MOD_CMD_INIT_DONE:
        src_pics_gather(&picwave_pics, "picwave", nullptr);
        break;
    default:
        break;
    }
    src_report(ctx, picwave_block);
}
