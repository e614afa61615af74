/*
 * Turns elapsed time into a step that indexes the motion curves, then moves, projects and draws
 * the scene's shared points. The first pass writes the turned and projected positions back into
 * the points; the second reads them in vexlogo_order, farthest initial depth first, so nearer
 * discs cover farther ones. The scene lock is held through both passes, because builds replace
 * these arrays and another draw would overwrite the positions.
 */
#include "sources/client_logo/vexlogo_render.h"

#include <cstring>
#include <mutex>

#include "app/engine_state.h"
#include "app/engine_trunc.h"
#include "gfx/gfx_circle.h"
#include "gfx/gfx_geom.h"
#include "sources/client_logo/src_vexlogo.h"
#include "sources/client_logo/vexlogo_scene.h"
#include "sources/frame/src_frame.h"

int32_t vexlogo_step(int64_t elapsed)
{
    if (elapsed <= 0)
        return 0;
    const float q = (float)elapsed / 5.0f;
    // At 2000 ms q is 400. The cap, reached at 5120 ms, holds the step at 1024, the last index of
    // the 1025-entry curves.
    return q >= 1024.0f ? 1024 : (int32_t)q;
}

int32_t vexlogo_level(float d)
{
    // Written as a negation so that a NaN radius is refused too.
    if (!(d < 256.0f))
        return -1;
    return d < 128.0f ? 255 : 2 * engine_trunc32(255.0f - d);
}

void vexlogo_draw(uint32_t* frame, int64_t elapsed)
{
    const int32_t w = frame_width, h = frame_height;
    if (!frame || w <= 0 || h <= 0)
        return;
    // Filled before the scene is tested, so a scene without points still gives a white frame.
    memset(frame, 255, (size_t)w * h * 4);
    std::lock_guard<plat_mutex> hold(vexlogo_lock);
    vexlogo_elapsed = (float)elapsed;
    const int32_t n = vexlogo_point_count;
    if (n <= 0 || !vexlogo_points || !vexlogo_order)
        return;
    const int32_t k = vexlogo_step(elapsed);
    const float s = (float)k * 0.0009765625f;
    const float near = (float)k * (1.0f - s);
    // At step 0 dz is -1024. At step 1024 s is 1 and near is 0, so dz is the depth curve's last
    // value less 1024.
    const float dz = (float)((double)near + (double)s * vexlogo_curve_depth[k].y) - 1024.0f;
    const float dx = (float)(-vexlogo_curve_slide[k].y * 0.03125);
    const float a = (float)(vexlogo_curve_turn[k].y * 0.0625);
    for (int32_t i = 0; i < n; i++) {
        vexlogo_point& p = vexlogo_points[i];
        gfx_rotate3d_offset(&p.rx, &p.ry, &p.rz, p.x, p.y, p.z, dx, 0.0f, dz, 0.0f, a, 0.0f);
        if (p.rz > 0.0f) {
            float px = p.rx, py = p.ry, pz = p.rz;
            gfx_project(&px, &py, &pz, VEXLOGO_FOCAL);
            p.sx = px;
            p.sy = py;
        }
    }
    for (int32_t j = 0; j < n; j++) {
        const vexlogo_point& p = vexlogo_points[vexlogo_order[j]];
        // Such a point was not projected in this pass, so its sx and sy may be left from an
        // earlier frame.
        if (!(p.rz > 0.0f))
            continue;
        const float d = p.radius * VEXLOGO_FOCAL / p.rz;
        const int32_t level = vexlogo_level(d);
        if (level < 0)
            continue;
        const int32_t r = engine_trunc32(d);
        const int32_t cx = engine_trunc32(p.sx), cy = engine_trunc32(p.sy);
        // A disc wholly off the frame leaves no pixel.
        if ((int64_t)cx + r + 1 < 0 || (int64_t)cy + r + 1 < 0 || (int64_t)cx - r - 1 >= w ||
            (int64_t)cy - r - 1 >= h)
            continue;
        const uint8_t rgb[3] = {p.r, p.g, p.b};
        gfx_disc(frame, cx, cy, r, rgb, (uint8_t)level);
        gfx_circle_aa(frame, cx, cy, r, rgb, level);
    }
}

void vexlogo_render(module_ctx* ctx)
{
    const vexlogo_state* st = src_instance<vexlogo_state>(ctx);
    uint32_t** target = ctx->target;
    if (!st || !target)
        return;
    vexlogo_draw(*target, (int64_t)engine_time_ms - st->words[VEXLOGO_START_TIME]);
}
