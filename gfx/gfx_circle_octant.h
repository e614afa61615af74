// Outline circles drawn octant by octant onto render-size 32-bit frames: the
// mixed midpoint circle, and two circles whose eight octants are switched on
// at random once per call, so that a ring redrawn every frame flickers in
// pieces. Every point is tested against the clip window on its own.
#pragma once
#include <cstdint>

#include "gfx/gfx_clip.h"
#include "gfx/picture.h"

// Whether a midpoint circle of radius r about (cx, cy) has a point in the
// clip window: false for r < 0, an empty window, or a window more than r
// away from the centre's column or row. gfx_circle and gfx_circle_random
// draw nothing when it is false.
inline bool gfx_circle_reaches(int32_t cx, int32_t cy, int32_t r)
{
    if (r < 0)
        return false;
    const gfx_reach cols((int64_t)cx - gfx_clip_x0, (int64_t)frame_width - gfx_clip_x0);
    const gfx_reach rows((int64_t)cy - gfx_clip_y0, (int64_t)frame_height - gfx_clip_y0);
    return cols.lo <= cols.hi && rows.lo <= rows.hi && cols.lo <= r && rows.lo <= r;
}

// Midpoint circle mixed in at opacity a: each of B, G, R becomes
// (c x a >> 8) + (old x (255 - a) >> 8); alpha stays. r < 0 draws nothing.
void gfx_circle(uint32_t* frame, int32_t cx, int32_t cy, int32_t r, gfx_rgb rgb, uint8_t opacity);

// The random switches: eight draws of crt_rand() % 256, octant 1 first, taken
// at the start of every call; an octant is drawn when its value is below
// chance (0 or less: none, 256 or more: all).
//
// Anti-aliased circle: rows 0 to 0.7071 r + 1 of each switched-on octant mix
// an inner point at (1 - f) x opacity and an outer point at f x opacity.
void gfx_circle_aa_random(uint32_t* frame, int32_t cx, int32_t cy, int32_t r, int32_t chance, gfx_rgb rgb,
                          int32_t opacity);
// Solid midpoint circle: the switched-on octants' points get the whole pixel
// value R << 16 | G << 8 | B.
void gfx_circle_random(uint32_t* frame, int32_t cx, int32_t cy, int32_t r, int32_t chance, gfx_rgb rgb);
