// Region clipping, tables and the pixel loop shared by the blits.
#pragma once
#include <cstdint>

#include "app/engine_state.h"
#include "gfx/picture.h"

// A blit region: frame position, size and picture position.
struct gfx_blit_region {
    int64_t x, y, w, h, sx, sy;
};

// Clips the region (w or h of -1 = the picture's width or height) to the
// frame and the picture; false when nothing is left to draw.
bool gfx_blit_clip(gfx_blit_region* r, const picture* pic);

// Saturating sum: entry s = min(s, 255) for s = 0..511.
void gfx_build_clamp_table(uint8_t table[512]);
// Entry i = i x level / 256.
void gfx_build_scale_table(uint8_t table[256], uint32_t level);

// Clips, then calls rule(frame pixel, picture pixel) over the region, row by
// row from the top, left to right. Src is the picture's pixel type.
template <class Src, class Rule>
inline void gfx_blit_each(uint32_t* frame, int32_t x, int32_t y, int32_t w, int32_t h, const picture* pic,
                          int32_t sx, int32_t sy, Rule rule)
{
    gfx_blit_region r = {x, y, w, h, sx, sy};
    if (!gfx_blit_clip(&r, pic))
        return;
    int64_t fw = frame_width;
    const Src* src = (const Src*)pic->pixels;
    for (int64_t row = 0; row < r.h; row++) {
        uint32_t* d = frame + (r.y + row) * fw + r.x;
        const Src* s = src + (r.sy + row) * pic->width + r.sx;
        for (int64_t c = 0; c < r.w; c++)
            rule(d[c], s[c]);
    }
}

// Applies op(picture byte, frame byte) to bytes B, G, R; the frame's alpha
// byte stays.
template <class Op>
inline uint32_t gfx_per_byte(uint32_t d, uint32_t s, Op op)
{
    uint32_t out = d & 0xFF000000u;
    for (int sh = 0; sh < 24; sh += 8)
        out |= (uint32_t)(uint8_t)op(s >> sh & 255, d >> sh & 255) << sh;
    return out;
}
