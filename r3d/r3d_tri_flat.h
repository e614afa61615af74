// The flat triangle filler: one opaque colour.
#pragma once
#include <cstdint>

#include "gfx/picture.h"
#include "r3d/model3d.h"

// Paints the triangle of the face's three corners (sx, sy of its vertices)
// into a render-size frame with the colour as 0x00RRGGBB, replacing what was
// there (the fourth byte becomes 0). Corners must lie within twice the frame
// size on every side, else nothing is drawn; edges are clipped one by one.
// Uses the span-table slot (0..9, else nothing is drawn); the face is only
// read.
void r3d_tri_flat(uint32_t* frame, int32_t slot, const model3d_face* face, gfx_rgb colour);
