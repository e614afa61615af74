// The curved outlines of the extra3d faces: each face as a closed white curve
// of three quadratic arcs from edge midpoint to edge midpoint, projected
// point by point; still (style 1), or flying off along the face normal from
// the face's start time (styles 2 and 4, and style 3 for the faces turned
// away from the viewer).
#include <cmath>

#include "app/engine_state.h"
#include "app/engine_trunc.h"
#include "gfx/gfx_geom.h"
#include "gfx/gfx_line.h"
#include "sources/extra3d/extra3d_faces.h"
#include "sources/extra3d/extra3d_models.h"

namespace {

const uint8_t white[3] = {255, 255, 255};
const float FOCAL = 4096.0f;

struct point3 {
    float x, y, z;
};

point3 mid(const point3& a, const point3& b)
{
    return {(a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f, (a.z + b.z) * 0.5f};
}

point3 corner(const model3d_vertex* v)
{
    return {v->cx, v->cy, v->cz};
}

// The curve through the edge midpoints of a0 a1 a2, bent toward the corners,
// at the opacity of the normal's camera z (its low byte reaches the line).
void curve(uint32_t* frame, const point3 a[3], float ncz)
{
    const float opf = (1.0f - ncz) * 255.0f;
    if (std::isnan(opf))
        return;
    const int32_t op = engine_trunc32((double)opf);
    if (op < 0)
        return;
    const point3 m12 = mid(a[1], a[2]), m20 = mid(a[2], a[0]), m01 = mid(a[0], a[1]);
    // Arcs 1 to 3: start, control, end.
    const point3 arcs[4][3] = {{}, {m12, a[2], m20}, {m20, a[0], m01}, {m01, a[1], m12}};
    float px = 0, py = 0;
    bool first = true;
    for (float t = 1.0f; t < 4.0f; t = (float)((double)t + 0.1)) {
        const float fl = floorf(t);
        int32_t k = (int32_t)fl;
        if (k > 3)
            k = 3;
        const float u = t - fl;
        const point3* arc = arcs[k];
        float x = gfx_bezier2(arc[0].x, arc[1].x, arc[2].x, u);
        float y = gfx_bezier2(arc[0].y, arc[1].y, arc[2].y, u);
        float z = gfx_bezier2(arc[0].z, arc[1].z, arc[2].z, u);
        gfx_project(&x, &y, &z, FOCAL);
        if (!first)
            gfx_line_aa(frame, engine_trunc32(px), engine_trunc32(py), engine_trunc32(x), engine_trunc32(y), white,
                        (uint8_t)op, 1);
        first = false;
        px = x;
        py = y;
    }
}

bool face_ok(const model3d_face* f)
{
    return f && f->v[0] && f->v[1] && f->v[2] && f->normal;
}

// The face's normal x and y turned to point away from the viewing axis on
// the side of its first corner.
void turn_outward(model3d_face* face)
{
    model3d_vertex* n = face->normal;
    const model3d_vertex* c0 = face->v[0];
    if (c0->cx < 0.0f && n->cx > 0.0f)
        n->cx = -n->cx;
    if (c0->cx > 0.0f)
        n->cx = fabsf(n->cx);
    if (c0->cy < 0.0f && n->cy > 0.0f)
        n->cy = -n->cy;
    if (c0->cy > 0.0f)
        n->cy = fabsf(n->cy);
}

// A face of the pass's start-time table: turned outward, then drawn in
// place before its start, flown along its normal after it, gone past an
// age of 50.
void explode(uint32_t* frame, model3d_face* face)
{
    if (!extra3d_face_times || face->index < 0 || face->index >= extra3d_stamp_len)
        return;
    turn_outward(face);
    const model3d_vertex* n = face->normal;
    point3 p[3] = {corner(face->v[0]), corner(face->v[1]), corner(face->v[2])};
    const int32_t s = extra3d_face_times[face->index];
    if (s == 0) {
        curve(frame, p, n->cz);
        return;
    }
    const int32_t since = (int32_t)((uint32_t)engine_time_ms - (uint32_t)s);
    const int32_t per = (int32_t)((uint32_t)extra3d_fly_ms - 3u * (uint32_t)(s % 7));
    const float a = (float)since / (float)per;
    if (a > 50.0f)
        return;
    for (point3& q : p) {
        q.x = q.x + a * n->cx;
        q.y = q.y + a * n->cy;
        q.z = q.z + a * n->cz;
    }
    if (extra3d_fly_shrink) {
        const float f = (float)sin((double)a * 1.5707963265 / 50.0);
        const point3 g = {((p[1].x + p[0].x) + p[2].x) / 3.0f, ((p[1].y + p[0].y) + p[2].y) / 3.0f,
                          ((p[1].z + p[0].z) + p[2].z) / 3.0f};
        for (point3& q : p) {
            q.x = q.x + (g.x - q.x) * f;
            q.y = q.y + (g.y - q.y) * f;
            q.z = q.z + (g.z - q.z) * f;
        }
    }
    curve(frame, p, n->cz);
}

}  // namespace

int32_t extra3d_face_curve_outline(uint32_t* frame, int32_t, model3d_face* face)
{
    if (!face_ok(face))
        return 0;
    const point3 p[3] = {corner(face->v[0]), corner(face->v[1]), corner(face->v[2])};
    curve(frame, p, face->normal->cz);
    return 0;
}

int32_t extra3d_face_curve_explode(uint32_t* frame, int32_t, model3d_face* face)
{
    if (face_ok(face))
        explode(frame, face);
    return 0;
}

int32_t extra3d_face_curve_explode_front(uint32_t* frame, int32_t, model3d_face* face)
{
    if (face_ok(face) && !(face->normal->cz < 0.0f))
        explode(frame, face);
    return 0;
}
