// The growth scene's pins: each list entry starts a chain of 16 pins through
// the scene-4 neighbour table, drawn as one faint depth-shaded curve of
// quadratic pieces through the midpoints between the chain's pins.
#include <algorithm>

#include "app/engine_trunc.h"
#include "gfx/gfx_geom.h"
#include "gfx/gfx_line.h"
#include "sources/pin_scenes/nw_draw.h"

#define NW_CHAIN_SCENE NW_SCENE_GROWTH
#define NW_CHAIN_PAIRS 14
#define NW_CHAIN_PIECES 13
// Index 0 is the start pin; pair i then puts its pin at 2i - 1 and the midpoint to the next pin at
// 2i, 29 points in all.
#define NW_CHAIN_POINTS (1 + 2 * NW_CHAIN_PAIRS)
#define NW_CHAIN_DEPTH_DIV 30.0f
#define NW_CHAIN_NEAREST 100.0f
#define NW_CHAIN_OPACITY 64

namespace {

struct nw_point {
    float x, y, z;
};

nw_point view_of(int32_t pin)
{
    const nw_pin& p = nw_pins[pin];
    return {p.view_x, p.view_y, p.view_z};
}

nw_point mid(const nw_point& a, const nw_point& b)
{
    return {(a.x + b.x) / 2.0f, (a.y + b.y) / 2.0f, (a.z + b.z) / 2.0f};
}

}  // namespace

// The start pin's number fixes one neighbour slot for the whole walk: pin 8 follows slot 2, and
// where that leads straight back tries 3, 4, 5, 0, 1. Just the pin two places back is refused, so
// longer loops can still occur.
void nw_chain_walk(int32_t pin, int32_t chain[NW_CHAIN])
{
    const int32_t s = NW_CHAIN_SCENE;
    const int32_t d = pin % NW_NEAR;
    chain[0] = pin;
    for (int32_t n = 1; n < NW_CHAIN; n++) {
        const nw_pin& c = nw_pins[chain[n - 1]];
        int32_t x = c.near_id[d][s];
        // Never straight back: the next slots in turn, at most the other five.
        if (n >= 2 && x == chain[n - 2])
            for (int32_t j = 1; j < NW_NEAR; j++) {
                const int32_t y = c.near_id[(d + j) % NW_NEAR][s];
                if (y != chain[n - 2]) {
                    x = y;
                    break;
                }
            }
        chain[n] = x;
    }
}

float nw_chain_step(float mean_depth)
{
    return mean_depth < 1000.0f ? 0.05f : mean_depth < 5000.0f ? 0.1f : 0.2f;
}

// Repeats the float additions of the loop in nw_draw_chain instead of dividing 13 by step, so
// accumulated rounding gives the same count.
int32_t nw_chain_samples(float step)
{
    int32_t n = 0;
    for (float t = 0.0f; t < (float)NW_CHAIN_PIECES; t += step)
        n++;
    return n;
}

void nw_draw_chain(uint32_t* frame, const int32_t chain[NW_CHAIN], const nw_state* st)
{
    // P0, then (a, m) for chain pins 1..14.
    nw_point pts[NW_CHAIN_POINTS];
    pts[0] = view_of(chain[0]);
    float sum = pts[0].z;
    for (int32_t i = 1; i <= NW_CHAIN_PAIRS; i++) {
        const nw_point a = view_of(chain[i]);
        pts[2 * i - 1] = a;
        pts[2 * i] = mid(a, view_of(chain[i + 1]));
        sum += pts[2 * i - 1].z + pts[2 * i].z;
    }
    const float step = nw_chain_step(sum / NW_CHAIN_DEPTH_DIV);
    // Below the nearest depth, so the first sample sets the start point without drawing a line.
    float prev_z = -1.0f;
    int32_t px = 0, py = 0;
    for (float t = 0.0f; t < (float)NW_CHAIN_PIECES; t += step) {
        const int32_t j = std::clamp(engine_trunc32(t), 0, NW_CHAIN_PIECES - 1);
        const float u = t - (float)j;
        // Piece j runs from point 2j to 2j + 2 with the pin between as control; neighbouring
        // pieces share a midpoint and its tangent, so the joins are smooth.
        const nw_point& p0 = pts[j == 0 ? 0 : 2 * j];
        const nw_point& a = pts[2 * j + 1];
        const nw_point& m = pts[2 * j + 2];
        float x = gfx_bezier2(p0.x, a.x, m.x, u);
        float y = gfx_bezier2(p0.y, a.y, m.y, u);
        float z = gfx_bezier2(p0.z, a.z, m.z, u);
        gfx_project(&x, &y, &z, st->focal);
        const int32_t qx = engine_trunc32(x), qy = engine_trunc32(y);
        if (z > NW_CHAIN_NEAREST && prev_z > NW_CHAIN_NEAREST) {
            // The depth sum times 120 is the mean times 240: a mean of half depth_max gives grey
            // 135, depth_max itself 15.
            const int32_t g = std::clamp(engine_trunc32(255.0f - (prev_z + z) * 120.0f / st->depth_max), 0, 255);
            const uint8_t rgb[3] = {(uint8_t)g, (uint8_t)g, (uint8_t)g};
            gfx_line_aa(frame, px, py, qx, qy, rgb, NW_CHAIN_OPACITY, 1);
        }
        // Stored even when no line was drawn, so a gap is not bridged later.
        px = qx;
        py = qy;
        prev_z = z;
    }
}
