/*
 * Draws soft-edged bars over a background in a fixed order: load the kept frame, clear or dim it,
 * draw the bars along x and then along y, distort, and store the result. One reading of the engine
 * time drives the window, thickness, opacity, positions and colours, so they agree within a frame.
 * Reset and the panel work on copper_block, while rendering, saving and loading use the instance
 * from src_instance.
 */
#include "sources/generative/src_copper.h"

#include <cmath>
#include <cstring>

#include "gfx/gfx_fill.h"
#include "gfx/coltab.h"
#include "gfx/gfx_pixel.h"
#include "gfx/pix_ops.h"
#include "mixer/time_distort.h"
#include "sources/frame/src_frame.h"

copper_state copper_block;
int32_t copper_td_ready;

#define C copper_state
#define N(key, field) SRC_I32(C, key, field, 0, 20000)
#define T(key, field) SRC_I32(C, key, field, 1, 20000)
#define FLAG(key, field) SRC_U8(C, key, field, 0, 1)
#define BYTE(key, field) SRC_U8(C, key, field, 0, 20000)
// The rows of "w" and "h" take the render size as their bound when a line
// loads (copper_load).
static src_line copper_rows[] = {
    SRC_I32(C, "bar_cnt", bar_cnt, 0, COPPER_BARS), SRC_I32(C, "bar_size", bar_size, 0, COPPER_SIZE_MAX),
    T("time2", time2), SRC_I32(C, "amp2", amp2, 0, COPPER_AMP_MAX),
    T("time1", time1), N("mul1", mul1), N("alfa", alfa), T("alfa_time", alfa_time), N("alfa_amp", alfa_amp),
    SRC_I32(C, "levels", levels, 0, 255), BYTE("dir_h", dir_h), BYTE("dir_v", dir_v), BYTE("shade", shade),
    N("shade_size", shade_size), FLAG("keep_bg", keep_bg), FLAG("clear_bg", clear_bg), FLAG("erase", erase),
    FLAG("time_ds", time_ds), N("x", x), T("sx", sx), N("ax", ax), N("y", y), T("sy", sy), N("ay", ay),
    SRC_I32(C, "w", w, 0, 0), T("sw", sw), N("aw", aw), SRC_I32(C, "h", h, 0, 0), T("sh", sh), N("ah", ah),
    N("col_r", col_r), T("col_rs", col_rs), N("col_ra", col_ra), N("col_rm", col_rm), N("col_g", col_g),
    T("col_gs", col_gs), N("col_ga", col_ga), N("col_gm", col_gm), N("col_b", col_b), T("col_bs", col_bs),
    N("col_ba", col_ba), N("col_bm", col_bm),
};
#undef N
#undef T
#undef FLAG
#undef BYTE
// Positions in copper_rows counted from 0. A row added or removed before "w" or "h" must move
// these numbers too.
#define COPPER_ROW_W 24
#define COPPER_ROW_H 27
const src_line_table copper_lines = {copper_rows, (int32_t)(sizeof copper_rows / sizeof copper_rows[0]),
                                            nullptr};

void copper_load(copper_state* st, const char* line)
{
    // The table is shared by all instances, so its bounds are written anew before a line is read.
    // A render size of 0 or less gives a bound of 0.
    copper_rows[COPPER_ROW_W].max = frame_width > 0 ? frame_width : 0;
    copper_rows[COPPER_ROW_H].max = frame_height > 0 ? frame_height : 0;
    src_lines_load(&copper_lines, st, line);
}

// sin of two pi x (t mod period) / period.
static double wave(int64_t t, int32_t period)
{
    return sin(src_wave_angle(t, period));
}

static int32_t clamp(int64_t v, int32_t lo, int32_t hi)
{
    return v < lo ? lo : v > hi ? hi : (int32_t)v;
}

// Each value swings about its base on a sine of its own. The position is held inside the frame
// first, then the size is cut to what is left: in a frame 640 wide, x 600 with w 200 ends as w 40.
copper_window copper_window_at(const copper_state* st, int32_t t, int32_t W, int32_t H)
{
    copper_window o;
    const int64_t x = src_trunc64(st->x + wave(t, st->sx) * st->ax);
    const int64_t y = src_trunc64(st->y + wave(t, st->sy) * st->ay);
    const int64_t w = src_trunc64(st->w + wave(t, st->sw) * st->aw);
    const int64_t h = src_trunc64(st->h + wave(t, st->sh) * st->ah);
    o.x = clamp(x, 0, W - 1);
    o.w = clamp(w, 0, W);
    o.y = clamp(y, 0, H - 1);
    o.h = clamp(h, 0, H);
    if (o.x + o.w > W)
        o.w = W - o.x;
    if (o.y + o.h > H)
        o.h = H - o.y;
    return o;
}

// The wave lifts the channel from base to about base + amp: 128 with 32 gives 128 to 160. Bar i
// reads it i x offset ms in the past, so with an offset of 500 bar 2 has the colour bar 0 had a
// second ago.
static uint8_t channel(int32_t t, int32_t i, int32_t base, int32_t period, int32_t amp, int32_t offset)
{
    const double v = sin(src_wave_angle((int64_t)t - (int64_t)i * offset, period)) * (amp / 2) + base + amp / 2;
    const int64_t c = src_trunc64(v);
    return c < 1 ? 0 : c > 254 ? 255 : (uint8_t)c;
}

void copper_colour(const copper_state* st, int32_t t, int32_t i, uint8_t rgb[3])
{
    rgb[0] = channel(t, i, st->col_r, st->col_rs, st->col_ra, st->col_rm);
    rgb[1] = channel(t, i, st->col_g, st->col_gs, st->col_ga, st->col_gm);
    rgb[2] = channel(t, i, st->col_b, st->col_bs, st->col_ba, st->col_bm);
}

// A run of pixels mixed with one colour at one level through the colour
// table, as a mixed line draws it (levels above 127 count as 127).
struct copper_mix {
    uint8_t lookup[3];      // the colour's share: blue, green, red
    const uint8_t* keep;    // the frame's share
};

// The two shares add up to 127: level 32 takes row 32 of the table for the colour and row 95 for
// the frame.
static copper_mix mix_of(const uint8_t* rgb, int32_t level)
{
    const int32_t k = level < 0 ? 0 : level > 127 ? 127 : level;
    const uint8_t* row = coltab + k * 256;
    return {{row[rgb[2]], row[rgb[1]], row[rgb[0]]}, coltab + (127 - k) * 256};
}

// n pixels of one bar line from its start (along x for orientation 0, along
// y for 1), clipped to the frame; nothing for n of 0 or less, or at level 0
// (which leaves the frame as it is).
static void piece(uint32_t* frame, int o, int64_t along, int32_t across, int64_t n, const uint8_t* rgb,
                  int32_t level)
{
    if (n <= 0 || level <= 0 || !coltab)
        return;
    const int64_t limit = o == 0 ? frame_width : frame_height;
    // Clips only the direction the line runs in: along -5 with n 20 draws pixels 0 to 14. The
    // caller must keep across inside the frame.
    const int64_t a0 = along < 0 ? 0 : along, a1 = along + n > limit ? limit : along + n;
    if (a0 >= a1)
        return;
    const copper_mix m = mix_of(rgb, level);
    const size_t step = o == 0 ? 1 : (size_t)frame_width;
    uint32_t* px = o == 0 ? frame + (size_t)across * frame_width + a0 : frame + (size_t)a0 * frame_width + across;
    for (int64_t i = a0; i < a1; i++, px += step)
        gfx_coltab_mix_pixel(px, m.lookup, m.keep);
}

// One line of a bar: whole, or with the two end fades of 32 steps of s
// pixels each (the middle piece of length 0 or less draws nothing, and the
// fades then overlap).
static void bar_line(uint32_t* frame, int o, int32_t start, int32_t len, int32_t across, const uint8_t* rgb,
                     int32_t level, bool shade, int32_t s)
{
    if (!shade) {
        piece(frame, o, start, across, len, rgb, level);
        return;
    }
    // Step j has the level j x level / 32: for level 128 the fade climbs 0, 4, 8 and so on to 124.
    int64_t pos = start;
    for (int32_t j = 0; j < 32; j++, pos += s)
        piece(frame, o, pos, across, s, rgb, (j * level) >> 5);
    // A line of 640 with s 2 keeps 512 pixels for the middle. A negative middle moves pos back, so
    // the closing fade still ends at start + len.
    const int64_t middle = (int64_t)len - 64 * (int64_t)s;
    piece(frame, o, pos, across, middle, rgb, level);
    pos += middle;
    for (int32_t j = 31; j >= 0; j--, pos += s)
        piece(frame, o, pos, across, s, rgb, (j * level) >> 5);
}

static void draw_bars(const copper_state* st, int32_t t, const copper_window& win, int o, uint32_t* frame)
{
    const int32_t W = frame_width, H = frame_height;
    const int32_t size = clamp(st->bar_size, 0, COPPER_SIZE_MAX), amp = clamp(st->amp2, 0, COPPER_AMP_MAX);
    // A bar is drawn as two halves about its centre: size 32 with amp 8 swings from 24 to 40, so
    // half runs from 12 to 20.
    const int64_t half = src_trunc64(size + wave(t, st->time2) * amp) >> 1;
    const int32_t a = clamp(src_trunc64(st->alfa + st->alfa_amp / 2 + wave(t, st->alfa_time) * (st->alfa_amp / 2)),
                            0, 128);
    // A shade_size of 64 gives steps of 2 pixels. Below 32 the steps are empty and the middle
    // piece covers the whole line.
    const int32_t s = st->shade_size >> 5;
    const int32_t bars = clamp(st->bar_cnt, 0, COPPER_BARS);
    uint8_t colours[COPPER_BARS][3];
    for (int32_t i = 0; i < bars; i++)
        copper_colour(st, t, i, colours[i]);
    // Comes before the return below, so the window turns black even when no bar is drawn.
    if (st->erase && win.h > 0)
        for (int32_t y = win.y; y < win.y + win.h; y++)
            memset(frame + (size_t)y * W + win.x, 0, (size_t)win.w * 4);
    // Along the line: the window's span; across: its centre line.
    const int32_t start = o == 0 ? win.x : win.y, len = o == 0 ? win.w : win.h;
    const int32_t span = o == 0 ? win.h : win.w, from = o == 0 ? win.y : win.x;
    const int32_t limit = o == 0 ? H : W;
    if (half <= 0 || len <= 0)
        return;
    for (int32_t i = 0; i < bars; i++) {
        const double phase = wave((int64_t)i * st->mul1 + t, st->time1);
        const int64_t c = src_trunc64(phase * (double)((span >> 1) - half) + (double)(from + (span >> 1)));
        // Only the lines inside the frame are drawn (the others clip away).
        for (int64_t k = 0; k < half; k++) {
            // lo climbs from the outer edge to the centre and hi goes on from there. With half 16
            // and a 128, lo goes from level 0 to 120 and hi from 128 down to 8.
            const int64_t lo = c - half + k, hi = c + k;
            if (lo >= 0 && lo < limit)
                bar_line(frame, o, start, len, (int32_t)lo, colours[i], (int32_t)(k * a / half), st->shade, s);
            if (hi >= 0 && hi < limit)
                bar_line(frame, o, start, len, (int32_t)hi, colours[i], (int32_t)(a - k * a / half), st->shade, s);
        }
    }
}

void copper_render(const copper_state* st, int32_t slot, uint32_t* frame)
{
    const int32_t t = engine_time_ms;
    const copper_window win = copper_window_at(st, t, frame_width, frame_height);
    if (st->keep_bg)
        src_keep_load(slot, frame);
    // Clearing wins over dimming. A kept frame is dimmed again on each pass, so what stays in it
    // fades step by step.
    if (st->clear_bg) {
        gfx_clear(frame);
    } else if (st->levels < 255) {
        const uint32_t l = (uint32_t)clamp(st->levels, 0, 255);
        pix_tint(frame, l * 0x010101u);
    }
    if (st->dir_h)
        draw_bars(st, t, win, 0, frame);
    if (st->dir_v)
        draw_bars(st, t, win, 1, frame);
    if (st->time_ds)
        mixer_time_distort(frame, &copper_td_ready);
    if (st->keep_bg)
        src_keep_store(slot, frame);
}

static void copper_defaults()
{
    copper_state& b = copper_block;
    // Fields not set below stay 0, among them the window's swings, while the wave periods all get
    // a value above 0.
    memset(&b, 0, sizeof b);
    b.erase = 1;
    b.dir_h = 1;
    b.levels = 255;
    b.shade_size = 64;
    b.bar_cnt = 5;
    b.alfa = 128;
    b.alfa_time = 2000;
    b.time1 = 5000;
    b.mul1 = 500;
    b.bar_size = 32;
    b.time2 = 10000;
    b.amp2 = 8;
    b.w = frame_width;
    b.h = frame_height;
    b.sx = b.sy = b.sw = b.sh = 5000;
    b.col_r = b.col_g = b.col_b = 128;
    b.col_rs = 5000;
    b.col_gs = 6000;
    b.col_bs = 7000;
    b.col_ra = b.col_ga = b.col_ba = 32;
    b.col_rm = b.col_gm = b.col_bm = 500;
}

void src_copper_proc(uint8_t cmd, module_ctx* ctx)
{
    // Render, save and load test this for null; a reset fills copper_block and needs no instance.
    copper_state* st = src_instance<copper_state>(ctx);
    switch (cmd) {
    case MOD_CMD_RESET:
        copper_defaults();
        break;
    case MOD_CMD_RENDER:
        if (st && ctx->target && *ctx->target)
            copper_render(st, ctx->slot, *ctx->target);
        break;
    case MOD_CMD_SAVE:
        if (st)
            src_lines_save(&copper_lines, st, ctx->line_writer);
        break;
    case MOD_CMD_LOAD_LINE:
        if (st)
            copper_load(st, ctx->line);
        break;
    case MOD_CMD_BUILD_GUI:
        copper_build_panel(ctx);
        break;
    default:
        break;
    }
    src_report(ctx, copper_block);
}
