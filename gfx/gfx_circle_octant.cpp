#include "gfx/gfx_circle_octant.h"

#include <algorithm>
#include <cmath>

#include "gfx/gfx_clip.h"
#include "gfx/gfx_pixel.h"
#include "platform/plat_rand.h"

#define OCTANTS 8

// One crt_rand draw per octant, in octant order; octant k is on when its
// draw is below chance.
static void octants_draw(bool on[OCTANTS], int32_t chance)
{
    for (int k = 0; k < OCTANTS; k++)
        on[k] = crt_rand() % 256 < chance;
}

static inline uint32_t* clip_pixel(uint32_t* frame, int64_t x, int64_t y)
{
    if (!gfx_in_clip(x, y))
        return nullptr;
    return frame + (size_t)y * (size_t)frame_width + (size_t)x;
}

// The midpoint walk: calls point(octant, x, y) for the eight points of every
// step, octants 0 to 7 in the order of the octant table; coincident points
// come more than once. Only points inside the clip window are drawn, so a
// step whose eight points all fall outside it makes no calls: its points lie
// at distances x and y from the centre's column and row, and the walk stops
// once x (which only grows, with y never below it) is beyond every distance
// that reaches the window.
template <class F>
static void midpoint_walk(int32_t cx, int32_t cy, int32_t r, F point)
{
    // Every point lies within r of the centre's column and row.
    if (!gfx_circle_reaches(cx, cy, r))
        return;
    const gfx_reach cols((int64_t)cx - gfx_clip_x0, (int64_t)frame_width - gfx_clip_x0);
    const gfx_reach rows((int64_t)cy - gfx_clip_y0, (int64_t)frame_height - gfx_clip_y0);
    const int64_t last = std::max(cols.hi, rows.hi);
    int64_t x = 0, y = r;
    int64_t d = 1 - (int64_t)r, ex = 3, exy = 2 - 2 * (int64_t)r;
    while (x <= y && x <= last) {
        if ((cols.has(x) && rows.has(y)) || (cols.has(y) && rows.has(x))) {
            point(0, cx + x, cy + y);
            point(1, cx - x, cy + y);
            point(2, cx - x, cy - y);
            point(3, cx + x, cy - y);
            point(4, cx + y, cy + x);
            point(5, cx - y, cy + x);
            point(6, cx - y, cy - x);
            point(7, cx + y, cy - x);
        }
        if (d >= 0) {
            y--;
            d += exy;
            exy += 2;
        }
        d += ex;
        ex += 2;
        x++;
    }
}

void gfx_circle(uint32_t* frame, int32_t cx, int32_t cy, int32_t r, gfx_rgb rgb, uint8_t opacity)
{
    uint32_t colour = gfx_rgb_value(rgb);
    midpoint_walk(cx, cy, r, [&](int, int64_t x, int64_t y) {
        if (uint32_t* px = clip_pixel(frame, x, y))
            gfx_mix_pixel(px, colour, opacity, 255u - opacity, 8);
    });
}

void gfx_circle_random(uint32_t* frame, int32_t cx, int32_t cy, int32_t r, int32_t chance, gfx_rgb rgb)
{
    bool on[OCTANTS];
    octants_draw(on, chance);
    uint32_t colour = gfx_rgb_value(rgb);
    midpoint_walk(cx, cy, r, [&](int octant, int64_t x, int64_t y) {
        if (!on[octant])
            return;
        if (uint32_t* px = clip_pixel(frame, x, y))
            *px = colour;
    });
}

void gfx_circle_aa_random(uint32_t* frame, int32_t cx, int32_t cy, int32_t r, int32_t chance, gfx_rgb rgb,
                          int32_t opacity)
{
    bool on[OCTANTS];
    octants_draw(on, chance);
    uint32_t colour = gfx_rgb_value(rgb);
    int64_t last = (int64_t)(r * 0.7071067810822859) + 1;
    float rr = (float)r * (float)r;
    double a = (double)opacity;
    for (int64_t i = 0; i <= last; i++) {
        float ii = (float)i * (float)i;
        double left = (double)rr - (double)ii;
        if (left < 0.0)
            continue;  // the row lies beyond the radius
        double t = sqrt(left);
        int64_t u = (int64_t)t;
        double f = t - (double)u;
        uint32_t w_in = (uint32_t)((int64_t)((1.0 - f) * a) & 255);
        uint32_t w_out = (uint32_t)((int64_t)(a * f) & 255);
        // Inner and outer point of each octant, as offsets from the centre.
        const int64_t pts[OCTANTS][4] = {
            {u, i, u + 1, i},    {-u, i, -u - 1, i},   {-u, -i, -u - 1, -i}, {u, -i, u + 1, -i},
            {i, u, i, u + 1},    {-i, u, -i, u + 1},   {-i, -u, -i, -u - 1}, {i, -u, i, -u - 1},
        };
        for (int k = 0; k < OCTANTS; k++) {
            if (!on[k])
                continue;
            if (uint32_t* px = clip_pixel(frame, cx + pts[k][0], cy + pts[k][1]))
                gfx_mix_pixel(px, colour, w_in, 255 - w_in, 8);
            if (uint32_t* px = clip_pixel(frame, cx + pts[k][2], cy + pts[k][3]))
                gfx_mix_pixel(px, colour, w_out, 255 - w_out, 8);
        }
    }
}
