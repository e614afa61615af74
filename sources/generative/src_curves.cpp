#include "sources/generative/src_curves.h"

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

curves_state curves_block;

// The sampling step along a path, in segment units.
#define CURVES_SAMPLE_STEP 0.05

void curve_path_generate(curve_path* p)
{
    int32_t w = frame_width > 0 ? frame_width : 1;
    int32_t h = frame_height > 0 ? frame_height : 1;
    p->piece_start = 0.0f;
    p->piece_length = 0.3f;
    // Anywhere from half a frame before to half a frame past it.
    float r[CURVES_RANDOM_POINTS][2];
    for (auto& pt : r) {
        pt[0] = (float)(crt_rand() % (2 * w) - w / 2);
        pt[1] = (float)(crt_rand() % (2 * h) - h / 2);
    }
    // From r[0], pulled toward r[1] .. r[29] in turn, through the midpoints.
    float(*c)[2] = p->ctrl_points;
    c[0][0] = r[0][0];
    c[0][1] = r[0][1];
    for (int32_t k = 0; k < CURVES_SEGMENTS; k++)
        for (int32_t i = 0; i < 2; i++) {
            c[2 * k + 1][i] = r[k + 1][i];
            c[2 * k + 2][i] = (r[k + 1][i] + r[k + 2][i]) * 0.5f;
        }
    p->segments = (float)CURVES_SEGMENTS;
}

// Past the end the piece starts again: the start drops by whole path lengths
// until it is at most the length (an exact remainder, so a start of any size
// takes one step). A path never made, or a start that is not a number, stays.
static void wrap(curve_path* p)
{
    float s = p->segments, v = p->piece_start;
    if (!(s > 0.0f) || !std::isfinite(v) || !(v > s))
        return;
    float r = std::fmod(v, s);
    p->piece_start = r == 0.0f ? s : r;
}

void curves_tick(curves_state* st, uint8_t elapsed)
{
    for (curve_path& p : st->path) {
        p.piece_start = (float)(p.piece_start + 0.002 * elapsed);
        wrap(&p);
    }
}

static void draw_piece(const curve_path* p, uint32_t* frame)
{
    static const uint8_t white[3] = {255, 255, 255};
    // The points hold CURVES_SEGMENTS segments, however many the record says.
    float end = p->segments < (float)CURVES_SEGMENTS ? p->segments : (float)CURVES_SEGMENTS;
    float from = p->piece_start, to = p->piece_start + p->piece_length;
    bool have_prev = false;
    int32_t px = 0, py = 0;
    for (float u = 0.0f; u < end; u = (float)(u + CURVES_SAMPLE_STEP)) {
        if (!(from <= u && u < to))
            continue;
        int32_t k = (int32_t)u;
        float f = u - std::floor(u);
        const float* a = p->ctrl_points[2 * k];
        const float* b = p->ctrl_points[2 * k + 1];
        const float* c = p->ctrl_points[2 * k + 2];
        int32_t x = engine_trunc32(gfx_bezier2(a[0], b[0], c[0], f));
        int32_t y = engine_trunc32(gfx_bezier2(a[1], b[1], c[1], f));
        if (have_prev)
            gfx_line_aa(frame, px, py, x, y, white, 255, 0);
        px = x;
        py = y;
        have_prev = true;
    }
}

void curves_render(const curves_state* st, uint32_t* frame)
{
    gfx_clear(frame);
    for (const curve_path& p : st->path)
        if (p.segments > 0.0f)
            draw_piece(&p, frame);
}

static src_panel curves_panel;

void src_curves_proc(uint8_t cmd, module_ctx* ctx)
{
    curves_state* st = src_instance<curves_state>(ctx);
    switch (cmd) {
    case MOD_CMD_RESET:
        memset(&curves_block, 0, sizeof curves_block);
        for (curve_path& p : curves_block.path)
            curve_path_generate(&p);
        break;
    case MOD_CMD_TICK:
        if (st)
            curves_tick(st, ctx->arg);
        break;
    case MOD_CMD_RENDER:
        if (st && ctx->target && *ctx->target)
            curves_render(st, *ctx->target);
        break;
    case MOD_CMD_BUILD_GUI:
        src_panel_build_one(&curves_panel, "BLACK", nullptr, 0, nullptr, 0, ctx);
        break;
    default:
        // Saves no lines and takes nothing from loaded ones.
        break;
    }
    src_report(ctx, curves_block);
}
