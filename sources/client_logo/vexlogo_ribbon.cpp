/*
 * Turns a walk over a model's mesh into a polygon, fans it out, samples a sliding window of its
 * curve into edge pairs and joins neighbouring pairs into quads of two triangles. A quad's depth
 * sets its level, its place along the ribbon sets its colour, and the elapsed time decides how
 * many quads keep that colour instead of the logo picture. That time is the one vexlogo_draw last
 * stored, and the scene lock is held only while it is copied, not while drawing.
 */
#include "sources/client_logo/vexlogo_ribbon.h"

#include <cmath>
#include <mutex>

#include "app/engine_state.h"
#include "app/engine_trunc.h"
#include "app/log.h"
#include "gfx/gfx_geom.h"
#include "r3d/r3d_tri_blend_color.h"
#include "r3d/r3d_tri_blend_picture.h"
#include "r3d/scene/r3d_walk.h"
#include "sources/client_logo/vexlogo_scene.h"

int32_t vexlogo_ribbon_pairs(const vexlogo_polygon* poly, float position, float window, vexlogo_edge_pair* pairs,
                             int32_t room)
{
    // With 100 segments, a window of 20 and position 0.5, start is 40, end 60 and centre 50.
    // Position 1 gives 80 to 100, the end of the curve.
    const float start = ((float)poly->segments - window) * position;
    const float end = start + window;
    const float centre = start + window / 2.0f;
    int32_t n = 0;
    float q[3] = {0, 0, 0};
    bool pivot = false;
    // Counting from 0 rather than from start keeps the samples at the same places on the curve
    // while the window slides over them.
    for (float u = 0.0f; u < (float)poly->segments; u += poly->step) {
        if (u < start || u > end)
            continue;
        float g[3];
        vexlogo_polygon_at(poly, u, g);
        if (!pivot) {
            q[0] = g[0];
            q[1] = g[1];
            q[2] = g[2];
            pivot = true;
        }
        if (n >= room) {
            log_msg("off %d cnt", n);
            continue;
        }
        // The turn is 0.1 at the centre and 0 at both ends of the window: with centre 50 and
        // window 20, u = 45 gives 0.05. Opposite signs for the two edges open the ribbon's width.
        const float w = (1.0f - fabsf(u - centre) / (window * 0.5f)) * 0.1f;
        vexlogo_edge_pair& e = pairs[n++];
        gfx_rotate3d_offset(&e.b[0], &e.b[1], &e.b[2], g[0], g[1], g[2], -q[0], -q[1], -q[2], 0.0f, w, 2 * w);
        gfx_rotate3d_offset(&e.a[0], &e.a[1], &e.a[2], g[0], g[1], g[2], -q[0], -q[1], -q[2], 0.0f, -w, -2 * w);
        for (int k = 0; k < 3; k++) {
            e.a[k] += q[k];
            e.b[k] += q[k];
        }
    }
    return n;
}

void vexlogo_ribbon_colours(int32_t walk_number, uint8_t first[3], uint8_t last[3])
{
    const picture* pic = &vexlogo_pic_colors;
    for (int k = 0; k < 3; k++)
        first[k] = last[k] = 0;
    if (pic->kind != PIC_32BIT || !pic->pixels || pic->width <= 0 || pic->height <= 0 ||
        (int64_t)pic->width * pic->height < 99)
        return;
    // The second modulo brings negative numbers into range: walk -1 gives 10, so pixels 90 and 98,
    // the last that the 99-pixel test admits.
    const int32_t r = ((walk_number % 11) + 11) % 11;
    const uint8_t* p = (const uint8_t*)pic->pixels + (size_t)9 * r * 4;
    const uint8_t* n = (const uint8_t*)pic->pixels + (size_t)(9 * r + 8) * 4;
    for (int k = 0; k < 3; k++) {
        first[k] = p[k];
        last[k] = n[k];
    }
}

// The logo can be read as a frame: 32-bit, the render width, at least the
// render height.
static bool logo_is_frame()
{
    // The picture filler is handed only the pixel pointer, with no row length, so the picture's
    // rows must be exactly as long as the frame's.
    const picture* pic = &vexlogo_pic_logo;
    return pic->kind == PIC_32BIT && pic->pixels && frame_width > 0 && pic->width == frame_width &&
           pic->height >= frame_height;
}

int32_t vexlogo_ribbon_limit(int32_t quads, float elapsed)
{
    if (!(elapsed > 1200.0f) || !logo_is_frame())
        return quads;
    // 100 quads at 1950 ms give 100 - 750 x 100 / 1500 = 50. Past 2700 ms the result is negative,
    // which still puts each quad at or above the limit.
    return engine_trunc32((float)quads - (elapsed - 1200.0f) * (float)quads / 1500.0f);
}

// The triangle of three edge points, projected, through the colour or the
// logo filler.
static void triangle(uint32_t* frame, int32_t slot, const float* p0, const float* p1, const float* p2,
                     const uint8_t* colour, int32_t level, bool logo)
{
    model3d_vertex v[3];
    model3d_face face;
    const float* corners[3] = {p0, p1, p2};
    for (int k = 0; k < 3; k++) {
        float x = corners[k][0], y = corners[k][1], z = corners[k][2];
        gfx_project(&x, &y, &z, VEXLOGO_FOCAL);
        v[k].sx = engine_trunc32(x);
        v[k].sy = engine_trunc32(y);
        face.v[k] = &v[k];
    }
    if (logo)
        r3d_tri_blend_picture(frame, slot, &face, (const uint32_t*)vexlogo_pic_logo.pixels, level);
    else
        r3d_tri_blend_color(frame, slot, &face, colour, level);
}

void vexlogo_draw_walk_ribbon(uint32_t* frame, int32_t walk_number, int32_t slot, const model3d_object* object,
                              const int32_t* walk, int32_t length, int32_t spare, float spread, float position,
                              float window)
{
    (void)spare;
    if (!frame || !object)
        return;
    vexlogo_polygon poly;
    vexlogo_walk_polygon(&poly, object, walk, length);
    if (poly.count <= 0)
        return;
    // Fan out: points further along move ever further from the first.
    float scale = 1.0f;
    // This points into the array being rewritten. Point 0 keeps its value, its difference from
    // itself being zero, so the later points are still measured from the original first point.
    const float* p0 = poly.p[0];
    for (int32_t i = 0; i < poly.count; i++) {
        for (int k = 0; k < 3; k++)
            poly.p[i][k] = (poly.p[i][k] - p0[k]) * scale + p0[k];
        scale = r3d_walk_fan_step(scale, i, spread);
    }
    static thread_local vexlogo_edge_pair pairs[VEXLOGO_RIBBON_PAIRS];
    const int32_t n = vexlogo_ribbon_pairs(&poly, position, window, pairs, VEXLOGO_RIBBON_PAIRS);
    if (n < 2)
        return;
    const int32_t quads = n - 1;
    uint8_t first[3], last[3];
    vexlogo_ribbon_colours(walk_number, first, last);
    float elapsed;
    {
        std::lock_guard<plat_mutex> hold(vexlogo_lock);
        elapsed = vexlogo_elapsed;
    }
    const int32_t limit = vexlogo_ribbon_limit(quads, elapsed);
    for (int32_t k = 0; k < quads; k++) {
        const vexlogo_edge_pair& e = pairs[k];
        const vexlogo_edge_pair& f = pairs[k + 1];
        // An eighth of the sum is half the mean depth: four depths of 100 give level 50, and a
        // mean of 510 or more is held to 255.
        const float depth = (e.a[2] + f.a[2] + e.b[2] + f.b[2]) * 0.125f;
        const int32_t t = engine_trunc32(depth < 255.0f ? depth : 255.0f);
        const int32_t level = t < 0 ? 0 : t;
        uint8_t colour[3];
        // Multiplying by 255 and shifting by 8 falls just short of the true proportion: halfway
        // from 0 to 200 gives 25500 >> 8 = 99.
        for (int i = 0; i < 3; i++)
            colour[i] = (uint8_t)(first[i] + (engine_trunc32(255.0 * (last[i] - first[i]) * k / quads) >> 8));
        const bool logo = k >= limit;
        triangle(frame, slot, e.a, f.a, f.b, colour, level, logo);
        // In the first quad e.a and e.b are both the pivot, so this triangle would have no area.
        if (k >= 1)
            triangle(frame, slot, e.a, e.b, f.b, colour, level, logo);
    }
}
