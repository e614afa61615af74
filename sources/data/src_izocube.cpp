/*
 * Draws a field of isometric cubes whose places and sizes depend on the state and the time alone,
 * so no motion is carried from frame to frame. For each cube the render works out six sine waves,
 * adds them to a pseudo-random place that repeats every frame, prices the cube and then draws its
 * three faces. The pricing and the drawing share edges_of, so they agree on the shape. Reset and
 * the panel work on the static block, while render, save and line loading use the instance.
 * Colours are kept blue first and turned round where they are drawn or written as text.
 */
#include "sources/data/src_izocube.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "app/engine_state.h"
#include "app/engine_trunc.h"
#include "app/parse.h"
#include "gfx/gfx_line.h"
#include "platform/plat_rand.h"
#include "r3d/r3d_fill_polygon.h"
#include "r3d/vec2.h"
#include "sources/frame/src_frame.h"
#include "sources/frame/src_lines.h"
#include "sources/frame/src_panel.h"

izocube_state izocube_block;

// Cosine and sine of 30 degrees as stored.
#define IZOCUBE_K1 0.8660253964992068
// The sine lies a hair above one half, so an even length truncates to its exact half: 10 gives
// 5.0000001 and then 5, where a value just below would give 4.
#define IZOCUBE_K2 0.5000000126183913

// Turns a blue-first colour into red, green, blue. The cast keeps the low 8 bits, so 256 would
// become 0.
static void rgb_of(const int32_t* col, uint8_t rgb[3])
{
    rgb[0] = (uint8_t)col[2];
    rgb[1] = (uint8_t)col[1];
    rgb[2] = (uint8_t)col[0];
}

static void face(uint32_t* frame, const int32_t* col, const vec2 (&p)[4])
{
    uint8_t rgb[3];
    rgb_of(col, rgb);
    r3d_fill_polygon(frame, rgb, p, 4, 255);
    // The outline uses the fill's own colour and smooths its edge. The remainder joins the last
    // corner to the first.
    for (int32_t k = 0; k < 4; k++) {
        const vec2& a = p[k];
        const vec2& b = p[(k + 1) % 4];
        gfx_line_aa(frame, engine_trunc32(a.x), engine_trunc32(a.y), engine_trunc32(b.x), engine_trunc32(b.y), rgb,
                    255, 0);
    }
}

// The cube's edges: a, b going right and up, c, d going left and up.
struct cube_edges {
    float a, b, c, d;
};

// Screen y grows downwards, so going up is negative. For sx = sy = 16 the edges are a = 13, b =
// -8, c = -13, d = -8. Everything is cut to whole pixels here, so corners shared by two faces fall
// on the same spot.
static cube_edges edges_of(float sx, float sy)
{
    const double tx = engine_trunc32(sx), ty = engine_trunc32(-sy);
    return {(float)engine_trunc32(IZOCUBE_K1 * tx), (float)engine_trunc32(-IZOCUBE_K2 * tx),
            (float)engine_trunc32(IZOCUBE_K1 * ty), (float)engine_trunc32(IZOCUBE_K2 * ty)};
}

// What the cube costs to fill: the pixels of its bounding box within the
// frame, plus a few for every row it spans.
static int64_t cube_work(int32_t x, int32_t y, float sx, float sy, float sz)
{
    const cube_edges e = edges_of(sx, sy);
    const double xs[3] = {(double)e.a, (double)e.c, (double)e.a + e.c};
    const double ys[3] = {(double)e.b, (double)e.d, (double)e.b + e.d};
    // The extremes start at 0 for the front corner, so negative sizes, which turn the edges round,
    // are covered as well.
    double x0 = 0, x1 = 0, y0 = 0, y1 = 0;
    for (int32_t k = 0; k < 3; k++) {
        x0 = xs[k] < x0 ? xs[k] : x0;
        x1 = xs[k] > x1 ? xs[k] : x1;
        y0 = ys[k] < y0 ? ys[k] : y0;
        y1 = ys[k] > y1 ? ys[k] : y1;
    }
    // The height stretches the box upwards when sz is positive and downwards when it is negative.
    const double lo = sz < 0 ? 0 : -(double)sz, hi = sz < 0 ? -(double)sz : 0;
    auto clip = [](double v, double m) { return v < 0 ? 0.0 : v > m ? m : v; };
    // Both ends are clipped before they are subtracted, so a cube wholly outside gets a width or
    // height of 0 and costs nothing.
    const double w = clip(x + x1 + 1, frame_width) - clip(x + x0, frame_width);
    const double h = clip(y + y1 + hi + 1, frame_height) - clip(y + y0 + lo, frame_height);
    if (!(w > 0 && h > 0))
        return 0;
    // A cube of 16 well inside the frame spans 27 by 33 pixels and costs 27 * 33 + 16 * 33 = 1419.
    return (int64_t)(w * h + 16.0 * h);
}

void izocube_draw_cube(const izocube_state* st, uint32_t* frame, int32_t x, int32_t y, float sx, float sy, float sz)
{
    const cube_edges e = edges_of(sx, sy);
    const float a = e.a, b = e.b, c = e.c, d = e.d;
    // (x, y) is the lower end of the front edge, and top is its upper end. The right and left
    // faces share that edge, and the lid starts from its top.
    const float fx = (float)x, fy = (float)y, top = fy - sz;
    const vec2 right[4] = {{fx, top}, {fx + a, top + b}, {fx + a, fy + b}, {fx, fy}};
    const vec2 left[4] = {{fx, top}, {fx + c, top + d}, {fx + c, fy + d}, {fx, fy}};
    const vec2 lid[4] = {{fx, top}, {fx + a, top + b}, {fx + a + c, top + b + d}, {fx + c, top + d}};
    face(frame, st->col1, right);
    face(frame, st->col2, left);
    // The lid comes last, so its outline lies over the upper edges of the other two faces.
    face(frame, st->col3, lid);
}

// The wave's sine for cube i at time t (sign -1: the offset runs the other
// way). A period below 1 counts as 1.
static double wave_sine(const izocube_wave& w, int64_t t, int64_t i, int32_t sign)
{
    const int64_t pr = w.pr < 1 ? 1 : w.pr;
    // The time is cut to one period before it becomes a float, which keeps the angle fine however
    // long the program runs. With pr = 2000, t = 500 and cube 0, n is 500 and the angle a quarter
    // turn, so the sine is 1. The ml step enters twice, here as time and below as radians.
    const int64_t n = (t + sign * (int64_t)w.of * i) % pr + (int64_t)w.ml * i;
    const double angle = (double)(float)n * SRC_TWO_PI / (double)pr + (double)((int64_t)w.ml * i);
    return std::sin(angle);
}

// A remainder from 0 to m - 1 whatever the sign of v.
static int64_t wrap(int64_t v, int64_t m)
{
    // The remainder takes the sign of v, so a negative drift needs the correction: -3 with m = 10
    // gives -3 and then 7.
    int64_t r = v % m;
    return r < 0 ? r + m : r;
}

void izocube_render(const izocube_state* st, uint32_t* frame, int32_t t)
{
    // Each channel is masked to 8 bits, so an out-of-range value cannot spill into its neighbour.
    const uint32_t bg = (uint32_t)(st->col4[2] & 255) << 16 | (uint32_t)(st->col4[1] & 255) << 8 |
                        (uint32_t)(st->col4[0] & 255);
    const size_t pixels = (size_t)frame_width * frame_height;
    for (size_t k = 0; k < pixels; k++)
        frame[k] = bg;
    // The same seed every frame gives cube i the same two numbers each time; without it the cubes
    // would jump about. It also means that stopping early in one frame does not disturb the next.
    crt_srand(4919);
    const int32_t num = st->num < 0 ? 0 : st->num > IZOCUBE_MAX ? IZOCUBE_MAX : st->num;
    // Drift is in 64ths of a pixel per unit of t: mov = 4 at t = 1000 gives 4000 / 64 = 62 pixels.
    // The product is made in 64 bits because t keeps growing.
    const int64_t qx = (int64_t)st->mov[0] * t / 64, qy = (int64_t)t * st->mov[1] / 64;
    // The field is 512 larger than the frame and is shifted back by 256 below, so cubes wrap round
    // in a margin outside the picture.
    const int64_t fw = (int64_t)frame_width + 512, fh = (int64_t)frame_height + 512;
    const int32_t half = st->size_a.am / 2;
    const int64_t work_max = IZOCUBE_WORK_FRAMES * (int64_t)pixels;
    int64_t work = 0;
    for (int32_t i = 0; i < num; i++) {
        const double sa = wave_sine(st->size_a, t, i, -1);
        const double sx = wave_sine(st->size_x, t, i, 1);
        const double sy = wave_sine(st->size_y, t, i, 1);
        const double sz = wave_sine(st->size_z, t, i, 1);
        const double mx = wave_sine(st->move_x, t, i, 1);
        const double my = wave_sine(st->move_y, t, i, 1);
        // Half the amplitude is added as a base, so the wave only enlarges: size 16 with am = 128
        // runs from 16 to 144.
        const float s = (float)((double)((int64_t)st->size + half) + sa * half);
        const float ex = (float)(st->size_x.am * sx), ey = (float)(st->size_y.am * sy);
        const float ez = (float)(st->size_z.am * sz);
        const float px = (float)(st->move_x.am * mx), py = (float)(st->move_y.am * my);
        // Two separate statements fix which number goes to x and which to y; inside one expression
        // the order of the calls would be open.
        const int64_t r1 = crt_rand();
        const int64_t r2 = crt_rand();
        const int32_t x = engine_trunc32((px - 256.0f) + (float)wrap(r1 + qx, fw));
        const int32_t y = engine_trunc32((py - 256.0f) + (float)wrap(r2 + qy, fh));
        // The first cube that would go past the frame's allowance ends the
        // frame: it and the cubes after it are left out.
        const int64_t cost = cube_work(x, y, s + ex, s + ey, s + ez);
        if (work + cost > work_max)
            break;
        work += cost;
        izocube_draw_cube(st, frame, x, y, s + ex, s + ey, s + ez);
    }
}

// Declared apart to carry the format attribute, which lets the compiler check the arguments
// against the text.
static void write_line(module_ctx* ctx, const char* fmt, ...) __attribute__((format(printf, 2, 3)));
static void write_line(module_ctx* ctx, const char* fmt, ...)
{
    // The longest line here, a name and four 32-bit numbers, fits well inside; anything longer
    // would be cut, not overrun. The buffer ends with this call, so the writer must be done with
    // the text when it returns.
    char buf[160];
    va_list ap;
    va_start(ap, fmt);
    vsnprintf(buf, sizeof buf, fmt, ap);
    va_end(ap);
    ctx->line_writer(buf);
}

static void save(const izocube_state* st, module_ctx* ctx)
{
    if (!ctx->line_writer)
        return;
    write_line(ctx, "num,%d", st->num);
    write_line(ctx, "size,%d", st->size);
    write_line(ctx, "mov,%d,%d", st->mov[0], st->mov[1]);
    const int32_t* cols[4] = {st->col1, st->col2, st->col3, st->col4};
    // Colours are written red, green, blue and numbered from 1; load_line undoes both.
    for (int32_t k = 0; k < 4; k++)
        write_line(ctx, "col%d,%d,%d,%d", k + 1, cols[k][2], cols[k][1], cols[k][0]);
    const char* names[6] = {"sizeA", "sizeX", "sizeY", "sizeZ", "moveX", "moveY"};
    const izocube_wave* waves[6] = {&st->size_a, &st->size_x, &st->size_y, &st->size_z, &st->move_x, &st->move_y};
    for (int32_t k = 0; k < 6; k++)
        write_line(ctx, "%s,%d,%d,%d,%d", names[k], waves[k]->pr, waves[k]->ml, waves[k]->of, waves[k]->am);
}

// Field 0 is the key, so a line's values start at field 1.
static int32_t field_clamped(const char* line, int32_t field, int32_t lo, int32_t hi)
{
    char buf[64];
    parse_field(line, buf, sizeof buf, field, ',', 1);
    return parse_int_clamped(buf, lo, hi);
}

// Every number is held to a range: the count to the 1024 the render draws,
// the periods from 1 (they divide), sizes, drifts and amplitudes to what a
// frame can show, and the steps and times from cube to cube so that the
// sums over the cubes stay far within 64 bits.
static void load_line(izocube_state* st, const char* line)
{
    char key[16];
    parse_field0(line, key, sizeof key);
    if (strcmp(key, "num") == 0) {
        st->num = field_clamped(line, 1, 0, IZOCUBE_MAX);
    } else if (strcmp(key, "size") == 0) {
        st->size = field_clamped(line, 1, SRC_POS_LO, SRC_POS_HI);
    } else if (strcmp(key, "mov") == 0) {
        st->mov[0] = field_clamped(line, 1, SRC_POS_LO, SRC_POS_HI);
        st->mov[1] = field_clamped(line, 2, SRC_POS_LO, SRC_POS_HI);
    } else if (strncmp(key, "col", 3) == 0 && key[3] >= '1' && key[3] <= '4' && key[4] == 0) {
        int32_t* cols[4] = {st->col1, st->col2, st->col3, st->col4};
        // The digit was checked above, so the index stays within 0 to 3: col3 gives 2.
        int32_t* c = cols[key[3] - '1'];
        c[2] = field_clamped(line, 1, 0, 255);
        c[1] = field_clamped(line, 2, 0, 255);
        c[0] = field_clamped(line, 3, 0, 255);
    } else {
        // Names and waves are matched by position, in the order save writes them. The names are
        // lower case here, so the key must arrive that way for a saved sizeA to be recognised.
        const char* names[6] = {"sizea", "sizex", "sizey", "sizez", "movex", "movey"};
        izocube_wave* waves[6] = {&st->size_a, &st->size_x, &st->size_y, &st->size_z, &st->move_x, &st->move_y};
        for (int32_t k = 0; k < 6; k++)
            if (strcmp(key, names[k]) == 0) {
                izocube_wave* w = waves[k];
                // The four fields stand in the order save writes them: pr, ml, of, am.
                w->pr = field_clamped(line, 1, 1, IZOCUBE_TIME_MAX);
                w->ml = field_clamped(line, 2, -IZOCUBE_STEP_MAX, IZOCUBE_STEP_MAX);
                w->of = field_clamped(line, 3, -IZOCUBE_TIME_MAX, IZOCUBE_TIME_MAX);
                w->am = field_clamped(line, 4, SRC_POS_LO, SRC_POS_HI);
            }
    }
}

static void defaults()
{
    izocube_state& b = izocube_block;
    // Clearing the block first leaves the four colours black and the second drift at 0; what
    // follows sets the rest.
    memset(&b, 0, sizeof b);
    b.num = 999;
    b.size = 16;
    b.size_a = {2000, 32, 1, 128};
    b.size_x = b.size_y = b.size_z = {2000, 32, 1, 0};
    b.move_x = b.move_y = {2000, 0, 1, 0};
    b.mov[0] = 4;
}

void izocube_pad_cross(gui_xy_pad* pad)
{
    src_panel_pad_cross(pad);
}

#define B izocube_block
// Four sliders two columns apart for one wave. w is pasted in as a member name, so it must be a
// wave field of the block. The sliders start ml and of at 0, while a loaded line may also hold
// negative values.
#define WAVE(col, row, w)                                                                                   \
    SRC_SLIDER_SIZED(col, row, "Pr", 2, 4, 1, 40000, &B.w.pr),                                              \
        SRC_SLIDER_SIZED(col + 2, row, "Ml", 2, 4, 0, 1000, &B.w.ml),                                        \
        SRC_SLIDER_SIZED(col + 4, row, "Of", 2, 4, 0, 512, &B.w.of),                                         \
        SRC_SLIDER_SIZED(col + 6, row, "Am", 2, 4, 0, 1024, &B.w.am)

static src_panel_slider sliders[] = {
    SRC_SLIDER(1, 0, "##", 1, 1, IZOCUBE_MAX, &B.num),
    SRC_SLIDER(3, 0, "S", 1, 16, 512, &B.size),
    WAVE(5, 0, size_a),
    WAVE(15, 0, size_x),
    WAVE(24, 0, size_y),
    WAVE(33, 0, size_z),
    WAVE(15, 6, move_x),
    WAVE(24, 6, move_y),
};
// The first three colour the right, left and lid faces, the fourth the background.
static gui_palette palettes[] = {
    SRC_PALETTE(&B.col1[2], &B.col1[1], &B.col1[0]),
    SRC_PALETTE(&B.col2[2], &B.col2[1], &B.col2[0]),
    SRC_PALETTE(&B.col3[2], &B.col3[1], &B.col3[0]),
    SRC_PALETTE(&B.col4[2], &B.col4[1], &B.col4[0]),
};
// At the pad's edge, 64, the drift is one pixel per millisecond, since the render divides by 64.
static gui_xy_pad pad = SRC_PAD(65, 65, -64, 64, -64, 64, 0, 0, &B.mov[0], &B.mov[1], izocube_pad_cross);
static const src_panel_element elements[] = {
    {1, 12, &palettes[0], GUI_KIND_PALETTE}, {7, 12, &palettes[1], GUI_KIND_PALETTE},
    {13, 12, &palettes[2], GUI_KIND_PALETTE}, {20, 12, &palettes[3], GUI_KIND_PALETTE},
    {27, 12, &pad, GUI_KIND_XY_PAD},
};
static src_panel izocube_panel;

void src_izocube_proc(uint8_t cmd, module_ctx* ctx)
{
    // Cases that need an instance test st first; reset and the panel work without one.
    izocube_state* st = src_instance<izocube_state>(ctx);
    switch (cmd) {
    case MOD_CMD_RESET:
        defaults();
        break;
    case MOD_CMD_RENDER:
        if (st && ctx->target && *ctx->target)
            izocube_render(st, *ctx->target, engine_time_ms);
        break;
    case MOD_CMD_SAVE:
        if (st)
            save(st, ctx);
        break;
    case MOD_CMD_LOAD_LINE:
        if (st && ctx->line)
            load_line(st, ctx->line);
        break;
    case MOD_CMD_BUILD_GUI:
        src_panel_build_one(&izocube_panel, "BLACK", sliders, (int32_t)(sizeof sliders / sizeof sliders[0]),
                            elements, (int32_t)(sizeof elements / sizeof elements[0]), ctx);
        break;
    default:
        // Input changes nothing drawn or saved; no tick.
        break;
    }
    src_report(ctx, izocube_block);
}
