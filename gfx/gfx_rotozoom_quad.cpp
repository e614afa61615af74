/*
 * Works out a scaled, rotated picture's four corners in whole pixels and hands them to the
 * textured triangle rasteriser as two faces. Corners are cut to integers twice, after scaling and
 * again after turning, both times through one clamp.
 */
#include "gfx/gfx_rotozoom_quad.h"

#include <cmath>

#include "r3d/r3d_tri_textured.h"

// Cut toward zero, held to a range that no screen reaches, so that a huge
// scale from a source's settings cannot overflow.
static int32_t cut(double v)
{
    const double limit = 1 << 28;
    // Written as a negation so that NaN lands here too and gives 0, since casting it to int32_t is
    // undefined.
    if (!(v > -limit))
        return v != v ? 0 : (int32_t)-limit;
    if (v > limit)
        return (int32_t)limit;
    return (int32_t)v;
}

void gfx_rotozoom_corners(int32_t cx, int32_t cy, float scale, float angle, int32_t width, int32_t height,
                          int32_t corners[4][2])
{
    // An odd size keeps its extra pixel on the right or bottom: width 5 gives hw 2 and spans -2 to
    // 3 at scale 1.
    int32_t hw = width / 2, hh = height / 2;
    int32_t x0 = cut((float)-hw * scale), y0 = cut((float)-hh * scale);
    int32_t x1 = cut((float)(width - hw) * scale), y1 = cut((float)(height - hh) * scale);
    double s = sin((double)angle), c = cos((double)angle);
    const int32_t quad[4][2] = {{x0, y0}, {x1, y0}, {x0, y1}, {x1, y1}};
    for (int i = 0; i < 4; i++) {
        double x = quad[i][0], y = quad[i][1];
        corners[i][0] = cx + cut(c * x - s * y);
        corners[i][1] = cy + cut(s * x + c * y);
    }
}

void gfx_blit_rotozoom(uint32_t* frame, int32_t slot, int32_t cx, int32_t cy, float scale, float angle,
                       picture* pic)
{
    if (!pic || !pic->pixels || pic->width <= 0 || pic->height <= 0)
        return;
    int32_t corners[4][2];
    gfx_rotozoom_corners(cx, cy, scale, angle, pic->width, pic->height, corners);
    // The texture is sampled from 0.01 to 0.99 (0 on the left edge).
    const float uv[4][2] = {{0.0f, 0.01f}, {0.99f, 0.01f}, {0.0f, 0.99f}, {0.99f, 0.99f}};
    model3d_vertex vert[4];
    for (int i = 0; i < 4; i++)
        vert[i] = {.cz = 1.0f, .sx = corners[i][0], .sy = corners[i][1], .u = uv[i][0], .v = uv[i][1]};
    // Both faces point at vertices 1 and 2, so their shared diagonal has identical coordinates in
    // each.
    model3d_face first = {.v = {&vert[0], &vert[1], &vert[2]}, .texture = pic};
    model3d_face second = {.v = {&vert[1], &vert[2], &vert[3]}, .texture = pic};
    r3d_tri_textured(frame, slot, &first, 0);
    r3d_tri_textured(frame, slot, &second, 0);
}
