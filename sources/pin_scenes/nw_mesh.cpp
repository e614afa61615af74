// The pin mesh of scenes 0 to 3: per pin up to two filled triangles between
// the pin and its first three neighbours, shrunk toward their centroid, and
// a line to each of those neighbours; the dark pre-pass mesh besides. Screen
// points are the whole numbers the render stored.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "app/engine_state.h"
#include "app/engine_trunc.h"
#include "gfx/gfx_geom.h"
#include "gfx/gfx_line.h"
#include "r3d/r3d_clip.h"
#include "r3d/r3d_tri_flat.h"
#include "sources/pin_scenes/nw_draw.h"

#define NW_MESH_NEAR 3
#define NW_PREPASS_GREY 2
#define NW_FILL_DEPTH 768.0f
#define NW_LINE_SAMPLES 11
#define NW_LINE_NEAREST 50.0f

namespace {

const uint8_t white[3] = {255, 255, 255};

bool in_front(int32_t pin)
{
    return nw_pins[pin].view_z > 0.0f;
}

int32_t sx_of(int32_t pin)
{
    return engine_trunc32(nw_pins[pin].screen_x);
}
int32_t sy_of(int32_t pin)
{
    return engine_trunc32(nw_pins[pin].screen_y);
}

uint8_t grey_byte(int32_t g)
{
    return (uint8_t)std::clamp(g, 0, 255);
}

// One flat triangle at the three pins' screen points, each corner moved
// toward the centroid by shrink (1 keeps them).
void fill(uint32_t* frame, int32_t slot, int32_t p, int32_t a, int32_t b, double shrink, uint8_t grey)
{
    const int64_t xs[3] = {sx_of(p), sx_of(a), sx_of(b)};
    const int64_t ys[3] = {sy_of(p), sy_of(a), sy_of(b)};
    const int64_t mx = (xs[0] + xs[1] + xs[2]) / 3, my = (ys[0] + ys[1] + ys[2]) / 3;
    int32_t sx[3], sy[3];
    for (int32_t i = 0; i < 3; i++) {
        sx[i] = engine_trunc32((double)mx + (double)(xs[i] - mx) * shrink);
        sy[i] = engine_trunc32((double)my + (double)(ys[i] - my) * shrink);
    }
    const uint8_t rgb[3] = {grey, grey, grey};
    nw_tri(frame, slot, sx, sy, rgb);
}

// Whether every sample shaded_line projects between p and n lies beyond one
// side of the frame, so that it draws nothing. Only for two ends deeper
// than 50: the samples' exact screen points then lie on the screen segment
// between the ends' (a straight line seen in front of the viewer), and each
// computed point is off its exact place by well under 2^-16 of reach (the
// reach bounds the size of every term of the projection). Both ends at
// least that margin past a side, and small enough for a 32-bit cut, put
// every sample past it too; otherwise (non-numbers among them) the samples
// are walked.
bool shaded_line_apart(const nw_pin& p, const nw_pin& n, float focal)
{
    const float x0 = p.view_x, y0 = p.view_y, z0 = p.view_z;
    const float dx = n.view_x - x0, dy = n.view_y - y0, dz = n.view_z - z0;
    const float z1 = z0 + dz * 1.0f;
    if (!(z0 > NW_LINE_NEAREST && z1 > NW_LINE_NEAREST))
        return false;
    const gfx_projected_point a = gfx_projected(x0, y0, z0, focal);
    const gfx_projected_point b = gfx_projected(x0 + dx * 1.0f, y0 + dy * 1.0f, z1, focal);
    const double reach = ((double)std::fabs(x0) + std::fabs(dx) + std::fabs(y0) + std::fabs(dy) + 1.0) *
                             std::fabs(focal) / std::min(z0, z1) +
                         std::fabs((double)frame_width) + std::fabs((double)frame_height);
    const double m = 1.0 + reach / 65536.0;
    if (!(m < 1e6))
        return false;
    const double lo_x = std::min(a.x, b.x), hi_x = std::max(a.x, b.x);
    const double lo_y = std::min(a.y, b.y), hi_y = std::max(a.y, b.y);
    if (!(hi_x < 1e9 && lo_x > -1e9 && hi_y < 1e9 && lo_y > -1e9))
        return false;
    return lo_x >= frame_width + m || hi_x <= -1.0 - m || lo_y >= frame_height + m || hi_y <= -1.0 - m;
}

// Scenes 0 and 1: ten depth-shaded pieces from the pin to the neighbour,
// each drawn only where both its ends lie deeper than 50. A sample not
// deeper than 50 ends and starts no piece, so its screen point is not
// worked out.
void shaded_line(uint32_t* frame, const nw_pin& p, const nw_pin& n, const nw_state* st)
{
    const float x0 = p.view_x, y0 = p.view_y, z0 = p.view_z;
    const float dx = n.view_x - x0, dy = n.view_y - y0, dz = n.view_z - z0;
    const float focal = st->focal;
    const double depth_max = st->depth_max;
    if (shaded_line_apart(p, n, focal))
        return;
    float prev_z = -1.0f;
    int32_t px = 0, py = 0;
    for (int32_t i = 0; i < NW_LINE_SAMPLES; i++) {
        const float t = (float)i / (float)(NW_LINE_SAMPLES - 1);
        const float z = z0 + dz * t;
        // The projection keeps a depth above 0.0001 and puts 0.00001 for
        // the rest (a NaN too): neither is deeper than 50.
        if (!(z > NW_LINE_NEAREST)) {
            prev_z = z > 0.0001 ? z : 0.00001f;
            continue;
        }
        const gfx_projected_point q = gfx_projected(x0 + dx * t, y0 + dy * t, z, focal);
        const int32_t qx = engine_trunc32(q.x), qy = engine_trunc32(q.y);
        // A piece beyond one side of the frame draws nothing: its grey is
        // not worked out.
        if (prev_z > NW_LINE_NEAREST && !r3d_clip_apart(px, py, qx, qy, frame_width, frame_height)) {
            const uint8_t g = grey_byte(engine_trunc32(255.0 - ((prev_z + q.z) * 0.5 * 240.0) / depth_max));
            const uint8_t rgb[3] = {g, g, g};
            gfx_line_aa(frame, px, py, qx, qy, rgb, 255, 1);
        }
        px = qx;
        py = qy;
        prev_z = q.z;
    }
}

}  // namespace

void nw_tri(uint32_t* frame, int32_t slot, const int32_t xs[3], const int32_t ys[3], const uint8_t rgb[3])
{
    model3d_vertex v[3];
    model3d_face face;
    for (int32_t i = 0; i < 3; i++) {
        v[i].sx = xs[i];
        v[i].sy = ys[i];
        face.v[i] = &v[i];
    }
    r3d_tri_flat(frame, slot, &face, rgb);
}

void nw_draw_mesh_prepass(uint32_t* frame, int32_t slot, int32_t pin, const nw_state* st)
{
    const int32_t s = st->scene;
    if (!in_front(pin))
        return;
    const nw_pin& p = nw_pins[pin];
    const int32_t a = p.near_id[0][s], b = p.near_id[1][s], c = p.near_id[2][s];
    if (in_front(a) && in_front(b))
        fill(frame, slot, pin, a, b, 1.0, NW_PREPASS_GREY);
    if (in_front(b) && in_front(c))
        fill(frame, slot, pin, b, c, 1.0, NW_PREPASS_GREY);
}

void nw_draw_pin(uint32_t* frame, int32_t slot, int32_t pin, int32_t flash, const nw_state* st)
{
    const int32_t s = st->scene;
    const nw_pin& p = nw_pins[pin];
    const double shrink = s == NW_SCENE_RIPPLE ? 0.9 : 0.97;
    if (in_front(pin)) {
        for (int32_t k = 0; k < NW_MESH_NEAR; k++) {
            const int32_t nk = p.near_id[k][s];
            if (!in_front(nk))
                continue;
            int32_t g = flash;
            if (st->fill_level != 0) {
                const float depth = std::min(255.0f, (p.view_z + nw_pins[nk].view_z) / NW_FILL_DEPTH);
                g = engine_trunc32(depth * (float)st->fill_level / 256.0f);
            }
            if (k == NW_MESH_NEAR - 1 || st->fill_style == 0)
                continue;
            const int32_t m = p.near_id[k + 1][s];
            if (in_front(m) && nw_fill_toggle == 1)
                fill(frame, slot, pin, nk, m, shrink, grey_byte(g));
            if (st->fill_style == 2)
                nw_fill_toggle = !nw_fill_toggle;
        }
    }
    if (s == NW_SCENE_RIPPLE || s == NW_SCENE_BURST) {
        for (int32_t k = 0; k < NW_MESH_NEAR; k++)
            shaded_line(frame, p, nw_pins[p.near_id[k][s]], st);
        return;
    }
    if (!in_front(pin))
        return;
    for (int32_t k = 0; k < NW_MESH_NEAR; k++) {
        const int32_t nk = p.near_id[k][s];
        if (in_front(nk))
            gfx_line_aa(frame, sx_of(pin), sy_of(pin), sx_of(nk), sy_of(nk), white, 255, 0);
    }
}
