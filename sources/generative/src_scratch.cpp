#include "sources/generative/src_scratch.h"

#include <cmath>
#include <cstring>

#include "app/engine_state.h"
#include "app/engine_trunc.h"
#include "gfx/gfx_fill.h"
#include "gfx/gfx_geom.h"
#include "gfx/gfx_line.h"
#include "platform/plat_rand.h"
#include "sources/frame/src_frame.h"
#include "sources/frame/src_panel.h"

scratch_state scratch_block;

#define SCRATCH_SAMPLE_STEP 0.05
#define SCRATCH_WALK 8

static int32_t render_width()
{
    return frame_width > 0 ? frame_width : 1;
}

void scratch_stroke_restart(scratch_stroke* s)
{
    int32_t x = crt_rand() % render_width();
    int32_t y = crt_rand() % (frame_height > 0 ? frame_height : 1);
    int32_t step = crt_rand() % 128 + 32, half = step / 2, quarter = step / 4;
    // A walk that drifts down on average, with an extra unbiased vertical
    // step now and then; the last point is walked but not used.
    float p[SCRATCH_WALK][2];
    for (auto& pt : p) {
        pt[0] = (float)x;
        pt[1] = (float)y;
        if (crt_rand() % 8 != 1) {
            x += crt_rand() % step - half;
            y += crt_rand() % step - quarter;
        }
        if (crt_rand() % 4 == 1)
            y += crt_rand() % step - half;
    }
    // From p0 through the midpoints of p1 and p2, ... p5 and p6.
    s->start[0] = p[0][0];
    s->start[1] = p[0][1];
    for (int32_t k = 0; k < SCRATCH_PIECES; k++) {
        scratch_piece& c = s->piece[k];
        c.ctrl_x = p[k + 1][0];
        c.ctrl_y = p[k + 1][1];
        c.end_x = (p[k + 1][0] + p[k + 2][0]) * 0.5f;
        c.end_y = (p[k + 1][1] + p[k + 2][1]) * 0.5f;
    }
    s->pieces = (float)SCRATCH_PIECES;
    s->life = crt_rand() % 400 + 50;
    s->brightness = crt_rand() % 192 + 32;
}

void scratch_line_restart(scratch_line* l)
{
    l->speed = (float)(crt_rand() % 128) * 0.0009765625f - 0.0625f;
    // One in three faster.
    if (crt_rand() % 3 == 1)
        l->speed = (float)(l->speed - 0.125 + (crt_rand() % 128) * 0.001953125);
    l->x = (float)(crt_rand() % render_width());
    l->life = crt_rand() % 400 + 200;
    l->intensity = crt_rand() % 128 + 32;
}

// The life left after elapsed ms; below 0 when the mark is to be replaced.
static int64_t aged(int32_t life, uint8_t elapsed)
{
    return (int64_t)life - elapsed;
}

void scratch_tick(scratch_state* st, uint8_t elapsed)
{
    for (scratch_stroke& s : st->stroke) {
        int64_t left = aged(s.life, elapsed);
        if (left < 0)
            scratch_stroke_restart(&s);
        else
            s.life = (int32_t)left;
    }
    for (scratch_line& l : st->line) {
        l.x += (float)elapsed * l.speed;
        int64_t left = aged(l.life, elapsed);
        if (left < 0)
            scratch_line_restart(&l);
        else
            l.life = (int32_t)left;
    }
}

static const uint8_t white[3] = {255, 255, 255};

// A brightness as the opacity the line primitive takes.
static int32_t opacity(int32_t v)
{
    return v < 0 ? 0 : v > 255 ? 255 : v;
}

// A brush four pixels wide, strongest in its second column from the left.
static void draw_stroke(const scratch_stroke* s, uint32_t* frame)
{
    static const float dx[4] = {-1.0f, 0.0f, 1.0f, 2.0f};
    static const int32_t shift[4] = {1, 0, 1, 2};
    int32_t b = opacity(s->brightness);
    // The record holds SCRATCH_PIECES pieces, however many it says.
    float end = s->pieces < (float)SCRATCH_PIECES ? s->pieces : (float)SCRATCH_PIECES;
    float xp = 0.0f, yp = 0.0f;
    bool have_prev = false;
    for (float u = 0.0f; u < end; u = (float)(u + SCRATCH_SAMPLE_STEP)) {
        int32_t k = (int32_t)u;
        float f = u - std::floor(u);
        float px = k == 0 ? s->start[0] : s->piece[k - 1].end_x;
        float py = k == 0 ? s->start[1] : s->piece[k - 1].end_y;
        const scratch_piece& c = s->piece[k];
        float x = gfx_bezier2(px, c.ctrl_x, c.end_x, f);
        float y = gfx_bezier2(py, c.ctrl_y, c.end_y, f);
        if (have_prev)
            for (int32_t i = 0; i < 4; i++)
                gfx_line_aa(frame, engine_trunc32(xp + dx[i]), engine_trunc32(yp), engine_trunc32(x + dx[i]),
                            engine_trunc32(y), white, (uint8_t)(b >> shift[i]), 1);
        xp = x;
        yp = y;
        have_prev = true;
    }
}

// Five columns over the whole height, stronger on the right of the centre.
static void draw_line(const scratch_line* l, uint32_t* frame)
{
    static const float dx[5] = {-2.0f, -1.0f, 0.0f, 1.0f, 2.0f};
    static const int32_t shift[5] = {3, 2, 0, 1, 2};
    int32_t v = opacity(l->intensity);
    for (int32_t i = 0; i < 5; i++) {
        int32_t col = engine_trunc32(l->x + dx[i]);
        gfx_line_aa(frame, col, 0, col, frame_height, white, (uint8_t)(v >> shift[i]), 0);
    }
}

void scratch_render(const scratch_state* st, uint32_t* frame)
{
    gfx_clear(frame);
    for (const scratch_stroke& s : st->stroke)
        if (s.pieces > 0.0f)
            draw_stroke(&s, frame);
    for (const scratch_line& l : st->line)
        draw_line(&l, frame);
}

static src_panel scratch_panel;

void src_scratch_proc(uint8_t cmd, module_ctx* ctx)
{
    scratch_state* st = src_instance<scratch_state>(ctx);
    switch (cmd) {
    case MOD_CMD_RESET:
        memset(&scratch_block, 0, sizeof scratch_block);
        for (scratch_stroke& s : scratch_block.stroke)
            scratch_stroke_restart(&s);
        for (scratch_line& l : scratch_block.line)
            scratch_line_restart(&l);
        break;
    case MOD_CMD_TICK:
        if (st)
            scratch_tick(st, ctx->arg);
        break;
    case MOD_CMD_RENDER:
        if (st && ctx->target && *ctx->target)
            scratch_render(st, *ctx->target);
        break;
    case MOD_CMD_BUILD_GUI:
        src_panel_build_one(&scratch_panel, "BLACK", nullptr, 0, nullptr, 0, ctx);
        break;
    default:
        // Saves no lines and takes nothing from loaded ones.
        break;
    }
    src_report(ctx, scratch_block);
}
