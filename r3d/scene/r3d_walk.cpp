#include "r3d/scene/r3d_walk.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "app/engine_trunc.h"
#include "gfx/gfx_geom.h"
#include "gfx/gfx_line.h"
#include "platform/plat_rand.h"
#include "r3d/scene/r3d_transform.h"

r3d_wire_edge_table r3d_wire_edges;

namespace {

#define WALK_NEIGHBOURS 8
#define CURVE_POINTS 512

bool has_corner(const model3d_face* f, const model3d_vertex* v)
{
    return f->v[0] == v || f->v[1] == v || f->v[2] == v;
}

bool has_other_corner(const model3d_face* f, const model3d_vertex* v)
{
    return f->v[0] != v || f->v[1] != v || f->v[2] != v;
}

// The first WALK_NEIGHBOURS faces (in face order) of every point of an
// object, gathered in one pass over the faces: the same candidates a search
// of all faces finds, without searching them at every step.
struct neighbour_table {
    int32_t* face = nullptr;   // WALK_NEIGHBOURS a vertex
    uint8_t* count = nullptr;
    int32_t vertices = 0;

    // False when the object's corners do not all lie in its vertex array or
    // the memory is not there; the walk then searches the faces.
    bool build(const model3d_object* object)
    {
        vertices = object->vertex_count;
        if (vertices <= 0)
            return false;
        face = (int32_t*)malloc((size_t)vertices * WALK_NEIGHBOURS * sizeof(int32_t));
        count = (uint8_t*)calloc((size_t)vertices, 1);
        if (!face || !count)
            return false;
        for (int32_t f = 0; f < object->face_count; f++) {
            const model3d_face* fc = &object->faces[f];
            for (int c = 0; c < 3; c++) {
                int32_t v = slot_of(object, fc->v[c]);
                if (v < 0)
                    return false;
                // A corner named twice adds its face once.
                if ((c >= 1 && fc->v[c] == fc->v[0]) || (c == 2 && fc->v[2] == fc->v[1]))
                    continue;
                if (count[v] < WALK_NEIGHBOURS)
                    face[(size_t)v * WALK_NEIGHBOURS + count[v]++] = f;
            }
        }
        return true;
    }
    int32_t slot_of(const model3d_object* object, const model3d_vertex* v) const
    {
        if (!v || v < object->vertices || v >= object->vertices + vertices)
            return -1;
        return (int32_t)(v - object->vertices);
    }
    ~neighbour_table()
    {
        free(face);
        free(count);
    }
};

// The faces that have cur as a corner, at most WALK_NEIGHBOURS, in face
// order.
int32_t neighbours(const model3d_object* object, const neighbour_table* table, const model3d_vertex* cur,
                   int32_t* near)
{
    if (table) {
        int32_t v = table->slot_of(object, cur);
        memcpy(near, &table->face[(size_t)v * WALK_NEIGHBOURS], table->count[v] * sizeof(int32_t));
        return table->count[v];
    }
    int32_t kept = 0;
    for (int32_t f = 0; f < object->face_count && kept < WALK_NEIGHBOURS; f++)
        if (has_corner(&object->faces[f], cur))
            near[kept++] = f;
    return kept;
}

// One walk of steps entries from vertex start. No face is current before the
// first step, so that step may take any face of the start vertex, its own
// included.
void walk(int32_t* out, const model3d_object* object, const neighbour_table* table, const model3d_vertex* start,
          int32_t steps)
{
    const model3d_vertex* cur = start;
    int32_t on = -1;
    out[0] = cur->index;
    for (int32_t s = 1; s < steps; s++) {
        int32_t near[WALK_NEIGHBOURS];
        // At least the face the vertex was reached on.
        int32_t kept = neighbours(object, table, cur, near);
        int32_t pick = near[crt_rand() % kept];
        for (int again = 0; again < WALK_NEIGHBOURS - 1 && pick == on; again++)
            pick = near[crt_rand() % kept];
        const model3d_face* face = &object->faces[pick];
        if (!has_other_corner(face, cur)) {
            // Every corner of this face is the current vertex: the walk
            // stays where it is.
            for (; s < steps; s++)
                out[s] = cur->index;
            return;
        }
        const model3d_vertex* next;
        do
            next = face->v[crt_rand() % 3];
        while (next == cur);
        cur = next;
        on = pick;
        out[s] = cur->index;
    }
}

struct curve_point {
    float x, y, z;
};

}  // namespace

void r3d_mesh_random_walk(int32_t* out, const model3d_object* object, int32_t steps)
{
    int32_t len = steps > 1 ? steps : 1;
    if (object->face_count < 1)
        return;
    neighbour_table table;
    const neighbour_table* faces_of = len > 1 && table.build(object) ? &table : nullptr;
    size_t at = 0;
    for (int32_t f = 0; f < object->face_count; f++)
        for (int c = 0; c < 3; c++) {
            walk(out + at, object, faces_of, object->faces[f].v[c], len);
            at += (size_t)len;
        }
}

float r3d_walk_fan_step(float factor, int32_t k, float spread)
{
    // Each growth is summed with the factor in double and kept as a float.
    factor = (float)((double)factor + (double)(k >> 3) * (0.001 * (double)spread));
    return (float)((double)factor + (double)(k >> 4) * (0.005 * (double)spread));
}

void r3d_draw_walk_curve(uint32_t* frame, const model3d_object* object, const int32_t* path, int32_t count,
                         int32_t level, float spread, int32_t max_points)
{
    int64_t most = 2 * (int64_t)max_points;
    if (most > CURVE_POINTS || count < 1)
        return;
    auto vertex_at = [&](int32_t k) -> const model3d_vertex* {
        int32_t n = path[k];
        return n >= 0 && n < object->vertex_count ? &object->vertices[n] : nullptr;
    };
    const model3d_vertex* first = vertex_at(0);
    if (!first)
        return;
    curve_point pts[CURVE_POINTS];
    int32_t n = 0;
    pts[n++] = {first->cx, first->cy, first->cz};
    float depth_sum = first->cz;
    for (int32_t k = 1; k < count - 1 && n < most && n + 2 <= CURVE_POINTS; k++) {
        const model3d_vertex* a = vertex_at(k);
        const model3d_vertex* b = vertex_at(k + 1);
        if (!a || !b || a->outside)
            break;
        pts[n++] = {a->cx, a->cy, a->cz};
        depth_sum += pts[n - 1].z;
        pts[n++] = {(a->cx + b->cx) * 0.5f, (a->cy + b->cy) * 0.5f, (a->cz + b->cz) * 0.5f};
        depth_sum += pts[n - 1].z;
    }
    float mean_depth = depth_sum / (float)(n + 1);

    // Spread away from the first point, ever faster along the curve.
    curve_point p0 = pts[0];
    float f = 1.0f;
    for (int32_t i = 0; i < n; i++) {
        pts[i] = {p0.x + (pts[i].x - p0.x) * f, p0.y + (pts[i].y - p0.y) * f, p0.z + (pts[i].z - p0.z) * f};
        f = r3d_walk_fan_step(f, i, spread);
    }

    float step = mean_depth < 1000.0f ? 0.05f : mean_depth < 5000.0f ? 0.1f : 0.2f;
    int32_t segments = (n - 2) >> 1;
    if (segments <= 0)
        return;
    // The line takes the low byte of the opacity.
    const uint8_t alpha = (uint8_t)(((int64_t)level * 128) >> 8);
    const uint8_t white[3] = {255, 255, 255};
    float px = 0.0f, py = 0.0f, pz = -1.0f;
    for (float t = 0.0f; t < (float)segments; t += step) {
        int32_t k = (int32_t)floorf(t);
        float u = t - (float)k;
        const curve_point *a = &pts[2 * k], *b = &pts[2 * k + 1], *c = &pts[2 * k + 2];
        float x = gfx_bezier2(a->x, b->x, c->x, u);
        float y = gfx_bezier2(a->y, b->y, c->y, u);
        float z = gfx_bezier2(a->z, b->z, c->z, u);
        gfx_project(&x, &y, &z, R3D_FOCAL);
        if (z > 40.0f && pz > 40.0f)
            gfx_line_aa(frame, engine_trunc32(px), engine_trunc32(py), engine_trunc32(x), engine_trunc32(y), white,
                        alpha, 1);
        px = x;
        py = y;
        pz = z;
    }
}

void r3d_wire_edge_add(int32_t a, int32_t b)
{
    r3d_wire_edge_table* t = &r3d_wire_edges;
    for (int32_t i = 0; i < t->count; i++)
        if (t->pair[i][0] == a && t->pair[i][1] == b)
            return;
    if (t->count >= R3D_WIRE_EDGES_MAX)
        return;
    t->pair[t->count][0] = a;
    t->pair[t->count][1] = b;
    t->count++;
}
