// Face spikes: a thin grey wedge with white edges standing on the face along
// its view-space normal, a white head just beyond its tip, and a dotted grey
// root from the spike's foot below the face up to the face.
#include <cmath>

#include "app/engine_trunc.h"
#include "gfx/gfx_circle.h"
#include "gfx/gfx_geom.h"
#include "gfx/gfx_line.h"
#include "sources/pin_scenes/nw_draw.h"

// spike_of turns a face's view-space centre and normal into five points, which are then projected
// and drawn as dotted lines, triangles and a disc. nw_render draws the roots in a pass before its
// far-to-near loop and the spikes within that loop. Both entry points read view fields that
// project_faces must already have filled for the same frame.
#define NW_SPIKE_TURN 0.01f
#define NW_SPIKE_NEAREST 400.0f
#define NW_SPIKE_HEAD_OFFSET 0.25f
#define NW_SPIKE_HEAD_MAX 500.0f
#define NW_ROOT_STEP 2

namespace {

const uint8_t white[3] = {255, 255, 255};
const uint8_t grey[3] = {128, 128, 128};

struct nw_point {
    float x, y, z;
};

nw_point along(const nw_point& p, float k, const nw_point& d)
{
    return {p.x + k * d.x, p.y + k * d.y, p.z + k * d.z};
}

// The spike's points: foot F, base points A1 and A2, tips T1 and T2.
struct nw_spike {
    nw_point f, a1, a2, t1, t2;
};

nw_spike spike_of(const nw_face& face)
{
    const nw_point p = {face.view_x, face.view_y, face.view_z};
    const nw_point n = {face.view_nx, face.view_ny, face.view_nz};
    nw_point d1, d2;
    // Tilting the normal by 0.01 each way gives two directions from one foot, so the wedge widens
    // with distance. For a unit normal the gap is at most about 20 units at 1000 from the foot.
    gfx_rotate3d(&d1.x, &d1.y, &d1.z, n.x, n.y, n.z, 0.0f, 0.0f, -NW_SPIKE_TURN);
    gfx_rotate3d(&d2.x, &d2.y, &d2.z, n.x, n.y, n.z, 0.0f, 0.0f, NW_SPIKE_TURN);
    nw_spike s;
    // The foot lies behind the face by sink, so distances from it include sink. With sink 200 and
    // length 800 the base points are 200 from the foot, beside the face centre, and the tips 1000.
    s.f = along(p, -face.sink, n);
    s.a1 = along(s.f, face.sink, d1);
    s.a2 = along(s.f, face.sink, d2);
    s.t1 = along(s.f, face.sink + face.length, d1);
    s.t2 = along(s.f, face.sink + face.length, d2);
    return s;
}

struct nw_screen {
    int32_t x, y;
};

// The point is taken by value because gfx_project writes its result over the coordinates it is
// given.
nw_screen project(nw_point p, float focal)
{
    gfx_project(&p.x, &p.y, &p.z, focal);
    return {engine_trunc32(p.x), engine_trunc32(p.y)};
}

void tri(uint32_t* frame, int32_t slot, nw_screen a, nw_screen b, nw_screen c)
{
    const int32_t xs[3] = {a.x, b.x, c.x}, ys[3] = {a.y, b.y, c.y};
    nw_tri(frame, slot, xs, ys, grey);
}

}  // namespace

void nw_draw_spike_root(uint32_t* frame, int32_t f, const nw_state* st)
{
    const nw_face& face = nw_faces[f];
    if (!(face.view_z > 0.0f))
        return;
    const nw_spike s = spike_of(face);
    // One point at or behind the viewer drops both dotted lines. The negated test also rejects a
    // NaN depth.
    if (!(s.f.z > 0.0f && s.a1.z > 0.0f && s.a2.z > 0.0f))
        return;
    const nw_screen foot = project(s.f, st->focal), a1 = project(s.a1, st->focal), a2 = project(s.a2, st->focal);
    gfx_line_dotted(frame, foot.x, foot.y, a1.x, a1.y, NW_ROOT_STEP, grey);
    gfx_line_dotted(frame, foot.x, foot.y, a2.x, a2.y, NW_ROOT_STEP, grey);
}

void nw_draw_spike(uint32_t* frame, int32_t slot, int32_t f, const nw_state* st)
{
    const nw_face& face = nw_faces[f];
    if (!(face.view_z > 0.0f))
        return;
    const nw_spike s = spike_of(face);
    // All four wedge corners must be deeper than 400. The foot is not tested, as the wedge does
    // not use it.
    if (!(s.a1.z > NW_SPIKE_NEAREST && s.a2.z > NW_SPIKE_NEAREST && s.t1.z > NW_SPIKE_NEAREST &&
          s.t2.z > NW_SPIKE_NEAREST))
        return;
    const nw_point p = {face.view_x, face.view_y, face.view_z};
    const nw_point n = {face.view_nx, face.view_ny, face.view_nz};
    // With the head radius of 100 set by project_faces, the centre sits 25 units beyond the tip
    // distance.
    const nw_point h = along(p, face.length + face.head_radius * NW_SPIKE_HEAD_OFFSET, n);
    // Heads deeper than the deepest pin wrap round.
    const uint8_t o = (uint8_t)nw_wrap_level(255.0f - h.z * 255.0f / st->depth_max);
    bool head = false;
    nw_screen hs{};
    int32_t radius = 0;
    if (h.z > 0.0f) {
        const float r = face.head_radius * st->focal / h.z;
        // A head at 500 pixels or more is left out, but the wedge is still drawn. Radius 100 with
        // focal 1000 at depth 5000 gives 20 pixels.
        if (r < NW_SPIKE_HEAD_MAX) {
            head = true;
            hs = project(h, st->focal);
            radius = engine_trunc32(r);
        }
    }
    auto draw_head = [&] {
        gfx_disc(frame, hs.x, hs.y, radius, white, o);
        gfx_circle_aa(frame, hs.x, hs.y, radius, white, o);
    };
    // Depth grows away from the viewer, so with view_nz >= 0 the head is behind the wedge and goes
    // first. Otherwise it is drawn last, over the wedge and its edges.
    if (head && face.view_nz >= 0.0f)
        draw_head();
    const nw_screen a1 = project(s.a1, st->focal), a2 = project(s.a2, st->focal);
    const nw_screen t1 = project(s.t1, st->focal), t2 = project(s.t2, st->focal);
    // The two triangles share the diagonal from a1 to t2 and together fill the four-cornered
    // wedge.
    tri(frame, slot, a1, t1, t2);
    tri(frame, slot, t2, a2, a1);
    gfx_line_aa(frame, a1.x, a1.y, t1.x, t1.y, white, o, 0);
    gfx_line_aa(frame, a2.x, a2.y, t2.x, t2.y, white, o, 0);
    if (head && face.view_nz < 0.0f)
        draw_head();
}
