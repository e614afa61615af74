// The textured triangle: every pixel a texel of the face's texture, mapped
// with perspective correction from the corners' camera-space depth (corners
// of equal depth give an affine mapping). Texels are copied whole, alpha
// included; nothing is mixed or keyed.
//
// Each slot has its own table of texture row addresses, so render workers
// draw at the same time on their own slots (the slot of the module context,
// or the posteffects channel) without a lock.
#pragma once
#include <cstdint>

#include "config/picture_load.h"
#include "r3d/model3d.h"

#define R3D_TEX_SLOTS 10
#define R3D_TEX_ROWS PICTURE_SIDE_MAX  // the tallest texture a slot takes

// A slot's texture row table: the texture it was built for and the address of
// each of its rows (entries 0..height-1; the rest are never read, since texel
// rows are clamped to the texture). Rebuilt only when a call brings another
// texture (pixels, width or height).
struct r3d_tex_rows_rec {
    const uint32_t* pixels;
    int32_t width, height;
    const uint32_t* row[R3D_TEX_ROWS];
};

extern r3d_tex_rows_rec r3d_tex_rows[R3D_TEX_SLOTS];
// Non-zero (the default): rows drawn at depth 1 go eight (the last ones
// four) at a time through a vector walk on CPUs with AVX2, pixel for pixel
// what the row walk draws.
// Zero keeps every row on the row walk (the tests' reference).
extern uint8_t r3d_tex_four;

// Fills the triangle of the face's corners (sx, sy of its vertices) in a
// render-size frame. Per corner: w = 1 / cz, uw = u x (width - 1) x w and
// vw = v x (height - 1) x w, interpolated linearly along the edges and the
// rows; a pixel takes the texel at column uw / w and row vw / w (truncated,
// clamped to the texture). Row y shows the span the edges reach at y + 1, so
// the bottom row and a flat top edge are not drawn.
//
// The low 24 bits of slot choose the slot; 10 and above draw nothing. The slot's
// row table is brought up to date first, also when the low byte of skip is
// non-zero, which then leaves the frame unchanged. Nothing is drawn for a
// face without a texture, a texture without pixels, with a side below 1 or
// taller than R3D_TEX_ROWS, or a corner whose cz is not a positive finite
// number. The face is only read.
void r3d_tri_textured(uint32_t* frame, int32_t slot, const model3d_face* face, int32_t skip);

// One row of it: the span between xa and xb (either order) with uw, vw and w
// at the two ends, in the row starting at pixel row_start of the frame, with
// the texels of rows (a slot's table). Covers the pixels from trunc(xa) to
// trunc(xa) + trunc(xb - xa + 1), exclusive, cut to the frame's columns; the
// first pixel takes the values at xa (or at x = 0 when xa is negative), each
// next one a step of (end value - start value) / (xb - xa + 1) further.
void r3d_tex_span(uint32_t* frame, const r3d_tex_rows_rec* rows, double xa, double xb, double ua, double ub,
                  double va, double vb, double wa, double wb, int32_t row_start, int32_t skip);
