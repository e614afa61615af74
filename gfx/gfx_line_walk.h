// The walk shared by every line primitive: clip the segment to the frame, pick
// the major axis, step one pixel at a time along it with the minor coordinate
// in 16.16 fixed point.
#pragma once
#include <cstdint>
#include <cstdlib>
#include <utility>

#include "app/engine_state.h"
#include "r3d/r3d_clip.h"

// How the walk places its points.
struct gfx_walk_opts {
    int32_t step;      // points every step pixels along the major axis; below 1 counts as 1
    bool skip_first;   // leave out the point at the smaller major coordinate
    bool aa;           // keep end points to frame_width - 2, frame_height - 2
};

// A clipped line ready to walk: point off (first, first + step, ... up to
// count) lies at major coordinate major0 + off with its minor coordinate
// minor0 x 65536 + off x s in 16.16 fixed point.
struct gfx_walk_line {
    bool x_major;
    int32_t major0, minor0, count, s;
    int64_t first, step;
};

// Clips and orders the segment; false when nothing of it is on the frame.
// Each file keeps its own copy, built with that file's options, rather than
// one copy shared by the whole program. It and the point walk below are
// always inlined: the walk record then stays in registers instead of a
// stack slot that a sanitized build guards around every line.
[[gnu::always_inline]] static inline bool gfx_line_begin(int32_t x0, int32_t y0, int32_t x1, int32_t y1,
                                                         gfx_walk_opts o, gfx_walk_line* l)
{
    if (r3d_clip_line(&x0, &y0, &x1, &y1) == -1)
        return false;
    if (o.aa) {
        // The second pixel of a point lies one row down or one column right.
        int32_t xm = frame_width - 2, ym = frame_height - 2;
        x0 = x0 > xm ? xm : x0;
        x1 = x1 > xm ? xm : x1;
        y0 = y0 > ym ? ym : y0;
        y1 = y1 > ym ? ym : y1;
    }
    bool x_major = std::abs(x1 - x0) > std::abs(y1 - y0);
    if (x_major ? x1 < x0 : y1 < y0) {
        std::swap(x0, x1);
        std::swap(y0, y1);
    }
    l->x_major = x_major;
    l->major0 = x_major ? x0 : y0;
    l->count = x_major ? x1 - x0 : y1 - y0;
    l->minor0 = x_major ? y0 : x0;
    int32_t minor1 = x_major ? y1 : x1;
    l->s = l->count ? (minor1 * 65536 - l->minor0 * 65536) / l->count : 0;
    l->step = o.step < 1 ? 1 : o.step;
    l->first = o.skip_first ? 1 : 0;
    return true;
}

// The 16.16 minor coordinate of point off.
inline int32_t gfx_line_minor(const gfx_walk_line& l, int64_t off)
{
    return l.minor0 * 65536 + (int32_t)off * l.s;
}

// The points of l from offset off on, as gfx_line_walk gives them.
template <class Plot>
[[gnu::always_inline]] inline void gfx_line_points(const gfx_walk_line& l, int64_t off, Plot plot)
{
    for (; off <= l.count; off += l.step) {
        int32_t m = gfx_line_minor(l, off);
        int32_t minor = m >> 16, major = l.major0 + (int32_t)off;
        if (l.x_major)
            plot(major, minor, m & 65535, true);
        else
            plot(minor, major, m & 65535, false);
    }
}

// Calls plot(x, y, f, x_major) for each point: (x, y) is the point's pixel,
// f the fraction (0..65535) of its minor coordinate. Points lie at major
// offsets 0 (or 1 with skip_first), then step by step, not beyond the far end.
template <class Plot>
inline void gfx_line_walk(int32_t x0, int32_t y0, int32_t x1, int32_t y1, gfx_walk_opts o, Plot plot)
{
    gfx_walk_line l;
    if (gfx_line_begin(x0, y0, x1, y1, o, &l))
        gfx_line_points(l, l.first, plot);
}
