/*
 * Turns a mesh into random vertex paths and draws such a path as a smooth, moving curve. The walk
 * builder first indexes the faces round each vertex, then steps from face to face, storing vertex
 * numbers rather than positions. Drawing looks those numbers up again, so the curve follows
 * whatever camera-space coordinates the object's vertices hold at that moment. Each draw makes a
 * fresh polygon on the stack, bends it in place and then samples it, so the swelling never builds
 * up from one draw to the next.
 */
#include "sources/client_logo/vexlogo_walk.h"

#include <cmath>
#include <cstdlib>
#include <vector>

#include "app/engine_state.h"
#include "app/engine_trunc.h"
#include "gfx/gfx_geom.h"
#include "gfx/gfx_line.h"
#include "platform/plat_rand.h"
#include "sources/client_logo/vexlogo_scene.h"

namespace {

bool one_point(const model3d_face* f)
{
    return f->v[0] == f->v[1] && f->v[1] == f->v[2];
}

// The faces round each vertex of the object, the first VEXLOGO_WALK_NEAR
// in face order, gathered once instead of searching every face at every
// step.
struct faces_round {
    const model3d_object* object;
    std::vector<int32_t> face;   // VEXLOGO_WALK_NEAR a vertex
    std::vector<uint8_t> count;

    explicit faces_round(const model3d_object* o) : object(o)
    {
        const size_t n = o->vertex_count > 0 ? (size_t)o->vertex_count : 0;
        face.resize(n * VEXLOGO_WALK_NEAR);
        count.assign(n, 0);
        for (int32_t f = 0; f < o->face_count; f++) {
            const model3d_face* fc = &o->faces[f];
            // Leaving out one-vertex faces is what lets the corner draw in walk end: every listed
            // face has a corner other than the current vertex.
            if (!fc->v[0] || !fc->v[1] || !fc->v[2] || one_point(fc))
                continue;
            for (int c = 0; c < 3; c++) {
                // A corner named twice lists the face once.
                if ((c >= 1 && fc->v[c] == fc->v[0]) || (c == 2 && fc->v[2] == fc->v[1]))
                    continue;
                const int32_t v = slot(fc->v[c]);
                // Faces past the eighth are dropped, and count tells how many of the vertex's
                // eight entries are filled; the rest stay 0 and must not be read as face 0.
                if (v >= 0 && count[(size_t)v] < VEXLOGO_WALK_NEAR)
                    face[(size_t)v * VEXLOGO_WALK_NEAR + count[(size_t)v]++] = f;
            }
        }
    }
    // The vertex's place in the object's array, -1 when it is not there.
    int32_t slot(const model3d_vertex* v) const
    {
        // Faces hold pointers, so a corner may lie outside this object's array; the range test
        // keeps the subtraction and the table lookups valid.
        if (!v || v < object->vertices || v >= object->vertices + object->vertex_count)
            return -1;
        return (int32_t)(v - object->vertices);
    }
};

void walk(int32_t* out, const faces_round& round, const model3d_vertex* v, int32_t length)
{
    const model3d_object* o = round.object;
    out[0] = v->index;
    int32_t on = 0;
    for (int32_t s = 1; s < length; s++) {
        const int32_t at = round.slot(v);
        const int32_t kept = at < 0 ? 0 : round.count[(size_t)at];
        // This can only happen at the start vertex or at one outside the array, since a vertex
        // reached through a listed face has at least one face itself.
        if (kept == 0) {
            // In no face that leads anywhere: the walk stays.
            for (; s < length; s++)
                out[s] = v->index;
            return;
        }
        const int32_t* near = &round.face[(size_t)at * VEXLOGO_WALK_NEAR];
        int32_t pick = near[crt_rand() % kept];
        // The redraws are bounded because a vertex with a single listed face would otherwise loop
        // forever; after seven the walk accepts the same face again.
        for (int again = 0; again < VEXLOGO_WALK_NEAR - 1 && pick == on; again++)
            pick = near[crt_rand() % kept];
        const model3d_face* f = &o->faces[pick];
        const model3d_vertex* next;
        do
            next = f->v[crt_rand() % 3];
        while (next == v);
        v = next;
        on = pick;
        out[s] = v->index;
    }
}

// The vertex of a walk entry, null when the entry is not one of the
// object's points.
const model3d_vertex* point_of(const model3d_object* o, int32_t n)
{
    if (n < 0 || n >= o->vertex_count || o->vertices[n].kind != R3D_VERTEX_POINT)
        return nullptr;
    return &o->vertices[n];
}

}  // namespace

size_t vexlogo_walk_room(const model3d_object* object, int32_t face_step, int32_t corner_step, int32_t walk_length)
{
    if (!object || object->face_count < 1 || !object->faces)
        return 0;
    const int64_t fs = face_step < 1 ? 1 : face_step, cs = corner_step < 1 ? 1 : corner_step;
    // Rounds the face count up in 64 bits: 10 faces at step 4 start at 0, 4 and 8, (10 + 3) / 4 =
    // 3. Corner step 3 gives 2 / 3 + 1 = 1 corner, so walks of 64 need 192 entries. The loops in
    // vexlogo_mesh_walk must visit exactly this many starts.
    const size_t starts = (size_t)((object->face_count + fs - 1) / fs) * (size_t)(2 / cs + 1);
    return starts * (size_t)(walk_length > 1 ? walk_length : 1);
}

void vexlogo_mesh_walk(int32_t* out, const model3d_object* object, int32_t face_step, int32_t corner_step,
                       int32_t walk_length)
{
    if (!out || vexlogo_walk_room(object, face_step, corner_step, walk_length) == 0)
        return;
    const int32_t fs = face_step < 1 ? 1 : face_step, cs = corner_step < 1 ? 1 : corner_step;
    const int32_t len = walk_length > 1 ? walk_length : 1;
    const faces_round round(object);
    size_t at = 0;
    // All walks draw from one generator sequence, so changing a step or the length changes the
    // walks that follow too. The 64-bit counter keeps a huge step from overflowing.
    for (int64_t f = 0; f < object->face_count; f += fs)
        for (int32_t e = 0; e <= 2; e += cs) {
            const model3d_vertex* v = object->faces[f].v[e];
            // A missing corner still takes up a full walk, keeping later walks at multiples of
            // len; its -1 entries are refused by point_of, so it draws nothing.
            if (v)
                walk(out + at, round, v, len);
            else
                for (int32_t s = 0; s < len; s++)
                    out[at + s] = -1;
            at += (size_t)len;
        }
}

void vexlogo_walk_polygon(vexlogo_polygon* poly, const model3d_object* object, const int32_t* walk,
                          int32_t length)
{
    poly->count = 0;
    poly->mean_depth = 0;
    poly->step = 0.05f;
    // With -1 segments the sampling loop in vexlogo_polygon_draw does not run at all.
    poly->segments = -1;
    const model3d_vertex* first = length >= 1 && walk ? point_of(object, walk[0]) : nullptr;
    if (!first)
        return;
    int32_t np = 0;
    auto put = [&](float x, float y, float z) {
        poly->p[np][0] = x;
        poly->p[np][1] = y;
        poly->p[np][2] = z;
        np++;
    };
    put(first->cx, first->cy, first->cz);
    float depth = first->cz;
    // Each pass adds two points and np stays odd, so the last pass allowed starts at 127 and fills
    // the array to 129. A full walk of 64 has 62 inner entries, giving 125 points and 61 segments.
    for (int32_t j = 1; j <= length - 2 && np < VEXLOGO_POLYGON_MAX - 1; j++) {
        const model3d_vertex* v = point_of(object, walk[j]);
        const model3d_vertex* next = point_of(object, walk[j + 1]);
        // The next entry only has to exist here; its own outside flag is tested when its turn
        // comes.
        if (!v || !next || v->outside)
            break;
        put(v->cx, v->cy, v->cz);
        put((v->cx + next->cx) * 0.5f, (v->cy + next->cy) * 0.5f, (v->cz + next->cz) * 0.5f);
        depth += poly->p[np - 2][2];
        depth += poly->p[np - 1][2];
    }
    poly->count = np;
    poly->mean_depth = depth / (float)(np + 1);
    // Near curves get 20 samples a piece, middling ones 10 and far ones 5.
    poly->step = poly->mean_depth < 1000.0f ? 0.05f : poly->mean_depth < 5000.0f ? 0.1f : 0.2f;
    poly->segments = (np - 2) >> 1;
}

void vexlogo_polygon_at(const vexlogo_polygon* poly, float u, float out[3])
{
    // At u = 2.25 this is piece 2, points 4 to 6, at f = 0.25. Even points are shared by
    // neighbouring pieces, and those after point 0 are midpoints between the odd ones, so the
    // pieces join without a corner.
    const int32_t s = (int32_t)u;
    const float f = u - floorf(u);
    const float* a = poly->p[2 * s];
    const float* b = poly->p[2 * s + 1];
    const float* c = poly->p[2 * s + 2];
    for (int k = 0; k < 3; k++)
        out[k] = gfx_bezier2(a[k], b[k], c[k], f);
}

// The remainder of a sum, never negative.
static int64_t wrap(int64_t v, int64_t m)
{
    // The % operator keeps the sign of v, so -1 % 5500 is -1 and becomes 5499.
    const int64_t r = v % m;
    return r < 0 ? r + m : r;
}

void vexlogo_polygon_writhe(vexlogo_polygon* poly, int32_t t, int32_t phase)
{
    const int32_t np = poly->count;
    const int32_t half = (np + 1) >> 1;
    // Widened so that the products with phase below are computed in 64 bits.
    const int64_t m = phase;
    const float* p0 = poly->p[0];
    for (int32_t i = 0; i < np; i++) {
        float* p = poly->p[i];
        // Rises from 0 at point 0 to the middle and falls again: with 125 points half is 63, point
        // 63 gets 63 and point 124 gets 2. Being 0 at point 0, it leaves p0 unchanged while the
        // other points are scaled about it.
        const int32_t tri = half - abs(half - i);
        const float grow = 1.0f + (float)tri / 100.0f;
        for (int k = 0; k < 3; k++)
            p[k] = (p[k] - p0[k]) * grow + p0[k];
        // The clock enters only through the wraps, so the three angles repeat after 5500, 6400 and
        // 7300 ms and drift against one another.
        const int64_t a1 = wrap(t + m + i, 5500) + 100 * m + 50 * (int64_t)i;
        const int64_t a2 = wrap(t + 2 * m + 2 * (int64_t)i, 6400) + 100 * m + 500 * (int64_t)i;
        const int64_t a3 = wrap(t + 3 * m + 3 * (int64_t)i, 7300) + 100 * m + 250 * (int64_t)i;
        const double A1 = (double)a1 * 6.283185306 / 5500 + (double)(100 * m + 50 * (int64_t)i);
        const double A2 = (double)a2 * 6.283185306 / 6400 + (double)(100 * m + 500 * (int64_t)i);
        const double A3 = (double)a3 * 6.283185306 / 7300 + (double)(100 * m + 250 * (int64_t)i);
        float r[3];
        gfx_rotate3d(&r[0], &r[1], &r[2], p[0], p[1], p[2], (float)(2 * 3.141592653 * sin(A1)),
                     (float)(2 * 3.141592653 * sin(A2)), (float)(2 * 3.141592653 * sin(A3)));
        // Only a small share of the rotation is applied, 63 / 3000 or about 2 percent at the
        // middle of 125 points, though the angles swing up to a full turn either way.
        const float pull = (float)tri / 3000.0f;
        for (int k = 0; k < 3; k++)
            p[k] = p[k] + (r[k] - p[k]) * pull;
    }
}

void vexlogo_polygon_draw(uint32_t* frame, const vexlogo_polygon* poly, uint8_t opacity)
{
    const uint8_t colour[3] = {0, 64, 192};
    // The negative depth stands for having no previous sample, so the first one draws no line.
    float px = 0, py = 0, pz = -1.0f;
    for (float u = 0.0f; u < (float)poly->segments; u += poly->step) {
        float q[3];
        vexlogo_polygon_at(poly, u, q);
        gfx_project(&q[0], &q[1], &q[2], VEXLOGO_FOCAL);
        if (q[2] > 40.0f && pz > 40.0f)
            gfx_line_aa(frame, engine_trunc32(px), engine_trunc32(py), engine_trunc32(q[0]), engine_trunc32(q[1]),
                        colour, opacity, 1);
        // Kept even when the line was skipped, so that drawing resumes between two neighbouring
        // samples instead of bridging the gap.
        px = q[0];
        py = q[1];
        pz = q[2];
    }
}

void vexlogo_draw_walk_curve(uint32_t* frame, int32_t phase, const model3d_object* object, const int32_t* walk,
                             int32_t length, int32_t opacity)
{
    if (!frame || !object)
        return;
    vexlogo_polygon poly;
    vexlogo_walk_polygon(&poly, object, walk, length);
    // A curve needs five points, which takes a walk of at least four entries.
    if (poly.segments <= 0)
        return;
    vexlogo_polygon_writhe(&poly, engine_time_ms, phase);
    // Clamped before the narrowing cast: 600 would halve to 300 and wrap to 44, whereas 255 gives
    // 127.
    const int32_t o = opacity < 0 ? 0 : opacity > 255 ? 255 : opacity;
    vexlogo_polygon_draw(frame, &poly, (uint8_t)((o * 128) >> 8));
}
