// The twister source: entry, tables, lines and the tunnel render.
#include "sources/pictures2/src_twister.h"

#include <cmath>
#include <cstring>
#include <vector>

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

void twister_render(const twister_state* st, uint32_t* frame)
{
    const picture* pic = src_pics_entry(&twister_pics, st->pic);
    if (!texture_fits(pic) || bump.empty()) {
        gfx_clear(frame);
        return;
    }
    const uint32_t* tex = pic_px32(pic);
    int32_t w = frame_width, h = frame_height;
    int32_t o = spectrum_offset(st);
    int32_t p = twister_phase_int;
    if (p < 0 || p > 1023)
        p = 0;
    // The field is walked in full, column by column past the frame's edge,
    // since each pixel's centre follows from the one before it; only what
    // lies inside the frame is written.
    int32_t rows = h < TWISTER_FIELD_H ? h : TWISTER_FIELD_H;
    int32_t cols = w < TWISTER_FIELD_W ? w : TWISTER_FIELD_W;
    int32_t k0 = 0;
    for (int32_t y = 0; y < rows; y++) {
        uint32_t* out = frame + (size_t)y * w;
        for (int32_t x = 0; x < TWISTER_FIELD_W; x++) {
            int32_t k = k0 + p;
            int32_t dx = x - centre_x[k], dy = y - centre_y[k];
            int32_t b = bump[(size_t)(dy < 0 ? -dy : dy) * TWISTER_BUMP_SIDE + (dx < 0 ? -dx : dx)];
            int32_t a = angle_of[(size_t)(dy + TWISTER_BUMP_SIDE / 2) * TWISTER_BUMP_SIDE + dx + TWISTER_BUMP_SIDE / 2];
            if (x < cols) {
                int32_t u = (o + depth[b]) & 1023;
                out[x] = tex[(size_t)a * TWISTER_TEXTURE_SIDE + u];
            }
            k0 = step_of[b];
        }
        if (cols < w)
            memset(out + cols, 0, (size_t)(w - cols) * 4);
    }
    for (int32_t y = rows; y < h; y++)
        memset(frame + (size_t)y * w, 0, (size_t)w * 4);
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
