// The clip window: a pixel (x, y) is inside when gfx_clip_x0 <= x <
// frame_width and gfx_clip_y0 <= y < frame_height. Both edges are 0 from the
// start, so the window is the whole frame. Circles and single pixels honour
// it; lines and blits clip to the frame itself.
#pragma once
#include <algorithm>
#include <cstdint>

#include "app/engine_state.h"

extern int32_t gfx_clip_x0;
extern int32_t gfx_clip_y0;

inline bool gfx_in_clip(int64_t x, int64_t y)
{
    return x >= gfx_clip_x0 && y >= gfx_clip_y0 && x < frame_width && y < frame_height;
}

// The distances k >= 0 for which c + k or c - k lies in 0..n-1: always one
// interval, lo..hi (empty when n <= 0, lo then above hi).
struct gfx_reach {
    int64_t lo, hi;
    gfx_reach(int64_t c, int64_t n)
    {
        lo = c < 0 ? -c : (c >= n ? c - n + 1 : 0);
        hi = c < 0 ? n - 1 - c : (c >= n ? c : std::max(n - 1 - c, c));
    }
    bool has(int64_t k) const { return k >= lo && k <= hi; }
};
