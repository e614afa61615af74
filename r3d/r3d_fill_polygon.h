// The scan-line polygon fill: a closed polygon of float points filled with
// one colour by the even-odd rule, opaque or mixed through the colour-mixing
// table.
#pragma once
#include <cstdint>

#include "gfx/picture.h"
#include "r3d/vec2.h"

// Fills the polygon of count points (the last joins the first) into a
// render-size frame. Row n is filled between the pairs of crossings (x
// truncated toward zero, sorted) of the edges whose ends lie one below n and
// the other at or above n, both ends of a pair included and cut to the frame.
// Only the low byte of level counts: 255 paints R << 16 | G << 8 | B (rgb is
// R, G, B; fourth byte 0); any other level mixes at k = level / 2, each of B,
// G, R becoming coltab[k][colour byte] + coltab[127 - k][byte] and the fourth
// byte 255, and draws nothing while coltab is null. Any number of crossings
// per row is taken.
void r3d_fill_polygon(uint32_t* frame, gfx_rgb rgb, const vec2* points, int32_t count, int32_t level);
// The same into a frame of w x h pixels (stride w), whatever the render size.
void r3d_fill_polygon_on(uint32_t* frame, int32_t w, int32_t h, gfx_rgb rgb, const vec2* points, int32_t count,
                         int32_t level);
// The same fill of a w x h frame within its rows top to bottom (both
// included) alone, into band: a buffer of those rows only (row top first,
// stride w). Each row is painted exactly as the whole fill paints it, so a
// frame filled band by band ends with the same bytes.
void r3d_fill_polygon_rows(uint32_t* band, int32_t w, int32_t h, gfx_rgb rgb, const vec2* points, int32_t count,
                           int32_t level, int32_t top, int32_t bottom);
// The spans the fill would paint, without painting: span(ctx, row, a, b) for
// columns a to b (both included, within 0 to w - 1) of each row 0 to h - 1
// that the polygon covers, rows top down, each row's spans left to right.
void r3d_polygon_spans(int32_t w, int32_t h, const vec2* points, int32_t count,
                       void (*span)(void* ctx, int32_t row, int32_t a, int32_t b), void* ctx);
