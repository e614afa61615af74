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

// Calls plot(x, y, f, x_major) for each point: (x, y) is the point's pixel,
// f the fraction (0..65535) of its minor coordinate. Points lie at major
// offsets 0 (or 1 with skip_first), then step by step, not beyond the far end.
template <class Plot>
inline void gfx_line_walk(int32_t x0, int32_t y0, int32_t x1, int32_t y1, gfx_walk_opts o, Plot plot)
{
    if (r3d_clip_line(&x0, &y0, &x1, &y1) == -1)
        return;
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
    int32_t major0 = x_major ? x0 : y0;
    int32_t count = x_major ? x1 - x0 : y1 - y0;
    int32_t minor0 = x_major ? y0 : x0, minor1 = x_major ? y1 : x1;
    int32_t s = count ? (minor1 * 65536 - minor0 * 65536) / count : 0;
    int64_t step = o.step < 1 ? 1 : o.step;

    for (int64_t off = o.skip_first ? 1 : 0; off <= count; off += step) {
        int32_t m = minor0 * 65536 + (int32_t)off * s;
        int32_t minor = m >> 16, major = major0 + (int32_t)off;
        if (x_major)
            plot(major, minor, m & 65535, true);
        else
            plot(minor, major, m & 65535, false);
    }
}
