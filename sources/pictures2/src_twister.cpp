// The twister source: entry, tables, lines and the tunnel render.
#include "sources/pictures2/src_twister.h"

#include <cmath>
#include <cstring>
#include <vector>
#if defined(__x86_64__)
#include <emmintrin.h>
#endif

#include "app/engine_numeric.h"
#include "app/engine_state.h"
#include "app/engine_trunc.h"
#include "config/picture_load.h"
#include "gfx/gfx_fill.h"
#include "sources/frame/src_frame.h"

twister_state twister_block;
src_pic_list twister_pics;
float twister_phase;
int32_t twister_phase_int;

// Tables: the four small ones, and the bump (by |dy|, |dx|) and angle (by
// y, x) grids; the grid values fit 16 bits (bump at most 255 + 543, angles
// 0 .. 1023).
static int32_t centre_x[TWISTER_TABLE], centre_y[TWISTER_TABLE], depth[TWISTER_TABLE], step_of[TWISTER_TABLE];
static std::vector<uint16_t> bump, angle_of;

// The same tables folded for the render: by (dy + 488, dx + 768) of a
// pixel from its centre (every pixel of the field lies at most 488 rows and
// 768 columns from any centre), the step (bits 0 .. 9), the angle
// (10 .. 19) and the depth (20 .. 29); by centre index, where (0, 0) of the
// field falls in that table. Set up only while every centre and step keeps
// the walk inside them.
#define REACH_H 976
#define REACH_W TWISTER_BUMP_SIDE
static int32_t centre_at[TWISTER_TABLE];
static std::vector<uint32_t> reach;
static bool reach_ok;

static void reach_build()
{
    const int32_t mid = TWISTER_BUMP_SIDE / 2, up = REACH_H / 2;
    reach_ok = false;
    reach.assign((size_t)REACH_H * REACH_W, 0);
    for (int32_t i = 0; i < TWISTER_TABLE; i++) {
        if (centre_x[i] < TWISTER_FIELD_W - mid || centre_x[i] > mid || centre_y[i] < TWISTER_FIELD_H - up ||
            centre_y[i] > up)
            return;
        centre_at[i] = (up - centre_y[i]) * REACH_W + mid - centre_x[i];
    }
    for (int32_t dy = -up; dy < up; dy++)
        for (int32_t dx = -mid; dx < mid; dx++) {
            const int32_t b = bump[(size_t)(dy < 0 ? -dy : dy) * TWISTER_BUMP_SIDE + (dx < 0 ? -dx : dx)];
            if (b >= TWISTER_TABLE || step_of[b] < 0 || step_of[b] + 1023 >= TWISTER_TABLE || depth[b] < 0 ||
                depth[b] > 1023)
                return;
            const uint32_t a = angle_of[(size_t)(mid + dy) * TWISTER_BUMP_SIDE + mid + dx];
            reach[(size_t)(dy + up) * REACH_W + dx + mid] =
                (uint32_t)step_of[b] | a << 10 | (uint32_t)depth[b] << 20;
        }
    reach_ok = true;
}

// The list takes only pictures the render can read as 1024 x 1024 32-bit.
static int texture_fits(const picture* pic)
{
    return pic && pic->kind == PIC_32BIT && pic->pixels && pic->width == TWISTER_TEXTURE_SIDE &&
           pic->height == TWISTER_TEXTURE_SIDE;
}

static int prepare(picture* pic, const char*)
{
    return texture_fits(pic);
}

static const src_list_rules twister_list_rules = {"twister", 0, "error loading twister picture %s", nullptr,
                                                  prepare};

#define S twister_state
static const src_line twister_rows[] = {
    SRC_PIC(S, "pic", pic, SRC_PIC_NAME_FIRST | SRC_PIC_INDEX_AFTER, nullptr),
    {"fft", SRC_LINE_MARK, SRC_LINE_LOAD_ONLY, offsetof(S, fft), 1, 1, nullptr, nullptr},
};
#undef S

const src_line_table twister_lines = {twister_rows, (int32_t)(sizeof twister_rows / sizeof twister_rows[0]),
                                      &twister_pics};

// pi cut as everywhere: 2 pi / 1024, pi / 1024 and pi / 2.
#define TWISTER_STEP_ANGLE 0.006135923150390625
#define TWISTER_HALF_STEP_ANGLE 0.0030679615751953125

void twister_tables_build()
{
    for (int32_t i = 0; i < TWISTER_TABLE; i++) {
        centre_x[i] = engine_trunc32((float)sin(i * TWISTER_STEP_ANGLE) * 128.0f) + TWISTER_FIELD_W / 2;
        centre_y[i] = engine_trunc32((float)sin(i * TWISTER_STEP_ANGLE + SRC_HALF_PI) * 128.0f) + TWISTER_FIELD_H / 2;
        depth[i] = 1023 - engine_trunc32(sqrt((double)(i / 4) * 1023.0));
        step_of[i] = engine_trunc32((float)sin(i * TWISTER_HALF_STEP_ANGLE) * 128.0f) + i / 2;
    }
    const int32_t n = TWISTER_BUMP_SIDE, mid = TWISTER_BUMP_SIDE / 2;
    if (angle_of.empty()) {
        angle_of.resize((size_t)n * n);
        for (int32_t y = 0; y < n; y++)
            for (int32_t x = 0; x < n; x++)
                angle_of[(size_t)y * n + x] = (uint16_t)(engine_angle1024(mid, mid, x, y) & 1023);
    }
    // The bump picture, when it is what the table reads.
    picture d{};
    const uint8_t* bytes = nullptr;
    if (dpack_load_picture("twister\\d.tga", &d, 0, -1) == 0 && d.kind == PIC_8BIT && d.pixels && d.width == n &&
        d.height == n)
        bytes = pic_px8(&d);
    bump.resize((size_t)n * n);
    for (int32_t dy = 0; dy < n; dy++)
        for (int32_t dx = 0; dx < n; dx++) {
            float sq = (float)(dx * dx + dy * dy);
            int32_t v = engine_trunc32(sqrtf(sq)) / 2 + (bytes ? bytes[(size_t)dy * n + dx] : 0);
            bump[(size_t)dy * n + dx] = (uint16_t)v;
        }
    dpack_picture_release(&d);
    reach_build();
}

int32_t twister_centre_x(int32_t i)
{
    return centre_x[i];
}
int32_t twister_centre_y(int32_t i)
{
    return centre_y[i];
}
int32_t twister_depth(int32_t i)
{
    return depth[i];
}
int32_t twister_step(int32_t i)
{
    return step_of[i];
}
int32_t twister_bump(int32_t dx, int32_t dy)
{
    return bump[(size_t)dy * TWISTER_BUMP_SIDE + dx];
}
int32_t twister_angle(int32_t x, int32_t y)
{
    return angle_of[(size_t)y * TWISTER_BUMP_SIDE + x];
}

static int32_t spectrum_offset(const twister_state* st)
{
    if (!st->fft)
        return 0;
    const float* levels = engine_spectrum();
    float sum = 0.0f;
    for (int32_t i = 0; i < 1024; i++)
        sum += levels[i];
    int32_t v = engine_trunc32((double)((float)st->hi * sum));
    return ((v % 256) + 256) % 256;
}

// The walk over the field: the picture, the frame and what every pixel of
// one render shares.
struct twister_walk {
    const uint32_t* tex;
    uint32_t* frame;
    int32_t w;      // frame width, the row stride
    int32_t cols;   // columns of the field inside the frame
    int32_t p;      // phase, the centre index of k0 = 0
    int32_t o;      // spectrum push along the depth
};

// Pixel (x, y) of the field from the centre index k0 its left neighbour
// gave it; the pixel is written when write is set (the column lies inside
// the frame). Returns k0 of the next pixel.
template <bool write>
static inline int32_t twister_pixel(const twister_walk& t, int32_t x, int32_t y, int32_t k0)
{
    const uint32_t e = reach[(size_t)(centre_at[k0 + t.p] + y * REACH_W + x)];
    if (write)
        t.frame[(size_t)y * t.w + x] =
            t.tex[(size_t)(e >> 10 & 1023) * TWISTER_TEXTURE_SIDE + ((uint32_t)(t.o + (e >> 20)) & 1023)];
    return (int32_t)(e & 1023);
}

// The same from the tables as built, one lookup each.
template <bool write>
static inline int32_t twister_pixel_plain(const twister_walk& t, int32_t x, int32_t y, int32_t k0)
{
    const int32_t k = k0 + t.p;
    const int32_t dx = x - centre_x[k], dy = y - centre_y[k];
    const int32_t b = bump[(size_t)(dy < 0 ? -dy : dy) * TWISTER_BUMP_SIDE + (dx < 0 ? -dx : dx)];
    if (write) {
        const int32_t a =
            angle_of[(size_t)(dy + TWISTER_BUMP_SIDE / 2) * TWISTER_BUMP_SIDE + dx + TWISTER_BUMP_SIDE / 2];
        t.frame[(size_t)y * t.w + x] = t.tex[(size_t)a * TWISTER_TEXTURE_SIDE + ((t.o + depth[b]) & 1023)];
    }
    return step_of[b];
}

// Rows y0 .. y1 - 1, one pixel after the other; returns k0 after the last.
template <bool plain>
static int32_t walk_rows(const twister_walk& t, int32_t y0, int32_t y1, int32_t k0)
{
    for (int32_t y = y0; y < y1; y++) {
        int32_t x = 0;
        for (; x < t.cols; x++)
            k0 = plain ? twister_pixel_plain<true>(t, x, y, k0) : twister_pixel<true>(t, x, y, k0);
        for (; x < TWISTER_FIELD_W; x++)
            k0 = plain ? twister_pixel_plain<false>(t, x, y, k0) : twister_pixel<false>(t, x, y, k0);
    }
    return k0;
}

// Where pixel (x, y) reads the picture, from the centre index k0 its left
// neighbour gave it; returns k0 of the next pixel.
static inline int32_t twister_texel(const twister_walk& t, int32_t x, int32_t y, int32_t k0, uint32_t* at)
{
    const uint32_t e = reach[(size_t)(centre_at[k0 + t.p] + y * REACH_W + x)];
    *at = (e >> 10 & 1023) * TWISTER_TEXTURE_SIDE + ((uint32_t)(t.o + (e >> 20)) & 1023);
    return (int32_t)(e & 1023);
}

// Each pixel's centre follows from the pixel before it, one long chain of
// dependent lookups. Rows are walked side by side in groups: the first row
// of a group starts from the true end of the row above, every other from a
// guess, and is mended once the row above it has its true end. A wrong
// guess is walked again from the row's start until it gives the centre the
// guessed walk had at the same pixel; from there the two walks are one
// (walks from two starts are drawn together by the steps and meet early in
// the row). The guessed walk is kept for its first `kept` + 1 centres; a
// walk that has not met it by then is carried on to the row's end. The
// walks note where each pixel reads the picture; the reads come after, all
// independent of each other.
#define TWISTER_BANDS_MAX 16
static const int32_t bands_default = 8;

template <int G>
static int32_t twister_group(const twister_walk& t, int32_t top, int32_t kept, int32_t k0)
{
    uint16_t guessed[G][TWISTER_FIELD_W + 1];
    uint32_t at[G][TWISTER_FIELD_W];
    int32_t k[G];
    for (int32_t j = 0; j < G; j++)
        k[j] = k0;   // row 0 starts true; the others guess the same
    for (int32_t x = 0; x < TWISTER_FIELD_W; x++) {
#pragma GCC unroll 16
        for (int32_t j = 0; j < G; j++) {
            guessed[j][x] = (uint16_t)k[j];
            k[j] = twister_texel(t, x, top + j, k[j], &at[j][x]);
        }
    }
    // Mending, row after row: v is the true k0 at the row's start.
    int32_t v = k[0];
    for (int32_t j = 1; j < G; j++) {
        int32_t x = 0;
        while (x < TWISTER_FIELD_W && !(x <= kept && v == guessed[j][x])) {
            v = twister_texel(t, x, top + j, v, &at[j][x]);
            x++;
        }
        if (x < TWISTER_FIELD_W)
            v = k[j];   // met the guessed walk: its end is the true one
    }
    for (int32_t j = 0; j < G; j++) {
        uint32_t* out = t.frame + (size_t)(top + j) * t.w;
        for (int32_t x = 0; x < t.cols; x++)
            out[x] = t.tex[at[j][x]];
    }
    return v;
}

static int32_t twister_field(const twister_walk& t, int32_t rows, int32_t bands, int32_t kept)
{
    if (bands > TWISTER_BANDS_MAX)
        bands = TWISTER_BANDS_MAX;
    if (!reach_ok)
        bands = 1;
    int32_t k0 = 0, done = 0;
    for (; bands > 1 && done + bands <= rows; done += bands) {
        switch (bands) {
#define TWISTER_BAND_CASE(n)                         \
    case n:                                          \
        k0 = twister_group<n>(t, done, kept, k0);   \
        break;
            TWISTER_BAND_CASE(2)
            TWISTER_BAND_CASE(3)
            TWISTER_BAND_CASE(4)
            TWISTER_BAND_CASE(5)
            TWISTER_BAND_CASE(6)
            TWISTER_BAND_CASE(7)
            TWISTER_BAND_CASE(8)
            TWISTER_BAND_CASE(9)
            TWISTER_BAND_CASE(10)
            TWISTER_BAND_CASE(11)
            TWISTER_BAND_CASE(12)
            TWISTER_BAND_CASE(13)
            TWISTER_BAND_CASE(14)
            TWISTER_BAND_CASE(15)
            TWISTER_BAND_CASE(16)
#undef TWISTER_BAND_CASE
        default:
            break;
        }
    }
    return bands > 1 ? walk_rows<false>(t, done, rows, k0) : walk_rows<true>(t, done, rows, k0);
}

// Zeros for the frame around the field, stored past the caches: nothing
// of this render reads them again.
static void clear_past(uint32_t* p, size_t n)
{
#if defined(__x86_64__)
    for (; n > 0 && ((uintptr_t)p & 15) != 0; n--)
        *p++ = 0;
    const __m128i zero = _mm_setzero_si128();
    for (; n >= 4; n -= 4, p += 4)
        _mm_stream_si128((__m128i*)p, zero);
#endif
    for (; n > 0; n--)
        *p++ = 0;
}

void twister_render_bands(const twister_state* st, uint32_t* frame, int32_t bands, int32_t kept)
{
    const picture* pic = src_pics_entry(&twister_pics, st->pic);
    if (!texture_fits(pic) || bump.empty()) {
        gfx_clear(frame);
        return;
    }
    const int32_t w = frame_width, h = frame_height;
    if (w <= 0 || h <= 0)
        return;
    int32_t p = twister_phase_int;
    if (p < 0 || p > 1023)
        p = 0;
    // The field is walked in full, column by column past the frame's edge,
    // since each pixel's centre follows from the one before it; only what
    // lies inside the frame is written.
    const int32_t rows = h < TWISTER_FIELD_H ? h : TWISTER_FIELD_H;
    const int32_t cols = w < TWISTER_FIELD_W ? w : TWISTER_FIELD_W;
    const twister_walk t = {pic_px32(pic), frame, w, cols, p, spectrum_offset(st)};
    twister_field(t, rows, bands, kept < 0 ? 0 : kept > TWISTER_FIELD_W ? TWISTER_FIELD_W : kept);
    if (cols < w)
        for (int32_t y = 0; y < rows; y++)
            clear_past(frame + (size_t)y * w + cols, (size_t)(w - cols));
    if (rows < h)
        clear_past(frame + (size_t)rows * w, (size_t)(h - rows) * w);
#if defined(__x86_64__)
    _mm_sfence();
#endif
}

void twister_render(const twister_state* st, uint32_t* frame)
{
    twister_render_bands(st, frame, bands_default, TWISTER_FIELD_W);
}

static void tick(uint8_t elapsed)
{
    twister_phase += elapsed * 0.2f;
    if (twister_phase > 1023.0f)
        twister_phase -= 1023.0f;
    // A phase out of reach of one step (only a test sets one) starts again.
    if (!(twister_phase >= 0.0f && twister_phase <= 1023.0f))
        twister_phase = 0.0f;
    twister_phase_int = (int32_t)twister_phase;
}

static void input(twister_state* st, const module_ctx* ctx)
{
    switch (src_key_down(ctx)) {
    case 'Q':
        st->pic = src_pics_step(&twister_pics, st->pic, -1, 0);
        break;
    case 'W':
        st->pic = src_pics_step(&twister_pics, st->pic, 1, 0);
        break;
    case 'F':
        st->fft = !st->fft;
        break;
    default:
        break;
    }
}

void src_twister_proc(uint8_t cmd, module_ctx* ctx)
{
    twister_state* st = src_instance<twister_state>(ctx);
    const char* source = ctx->name ? ctx->name : "twister";
    switch (cmd) {
    case MOD_CMD_INIT:
        twister_pics.limit = TWISTER_PICS_MAX;
        src_pics_load_list(&twister_pics, &twister_list_rules, "twister\\list.txt", source);
        twister_tables_build();
        break;
    case MOD_CMD_RESET:
        twister_block.hi = 255;
        twister_block.fft = 0;
        break;
    case MOD_CMD_TICK:
        tick(ctx->arg);
        break;
    case MOD_CMD_INPUT:
        if (st)
            input(st, ctx);
        break;
    case MOD_CMD_RENDER:
        if (st && ctx->target && *ctx->target)
            twister_render(st, *ctx->target);
        break;
    case MOD_CMD_SAVE:
        if (st)
            src_lines_save(&twister_lines, st, ctx->line_writer);
        break;
    case MOD_CMD_LOAD_LINE:
        if (st)
            src_lines_load(&twister_lines, st, ctx->line);
        break;
    case MOD_CMD_BUILD_GUI:
        twister_build_panel(ctx);
        break;
    case MOD_CMD_INIT_DONE:
        twister_pics.limit = TWISTER_PICS_MAX;
        src_pics_gather(&twister_pics, source, texture_fits);
        break;
    default:
        break;
    }
    src_report(ctx, twister_block);
}
