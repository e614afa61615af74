// gfx_line_aa_fn with the colour asked of inlined callables instead of a
// function pointer: the same walk, points and bytes, for callers that work
// a point's colour out from tables of their own.
#pragma once
#include <cstdint>

#include "app/engine_state.h"
#include "gfx/gfx_line_walk.h"
#include "gfx/gfx_pixel.h"

// Each colour(x, y) gives the point's A<<24 | R<<16 | G<<8 | B, A its
// opacity. With several colours each point mixes them in turn, which draws
// what the line drawn once a colour, one after the other, draws: a line's
// points never share a pixel, so only a point's own mixes meet.
template <class... Colour>
inline void gfx_line_aa_each(uint32_t* frame, int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint8_t skip_first,
                             Colour... colour)
{
    const size_t w = (size_t)frame_width;
    gfx_line_walk(x0, y0, x1, y1, {1, skip_first != 0, true}, [&](int32_t x, int32_t y, int32_t f, bool x_major) {
        uint32_t* p0 = frame + (size_t)y * w + x;
        uint32_t* p1 = x_major ? p0 + w : p0 + 1;
        __m128i d = _mm_unpacklo_epi32(_mm_cvtsi32_si128((int)*p0), _mm_cvtsi32_si128((int)*p1));
        ((d = gfx_aa_fn_mix(d, colour(x, y), (uint32_t)f, x_major)), ...);
        *p0 = (uint32_t)_mm_cvtsi128_si32(d);
        *p1 = (uint32_t)_mm_cvtsi128_si32(_mm_srli_si128(d, 4));
    });
}
