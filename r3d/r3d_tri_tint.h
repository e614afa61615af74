// The tint triangle filler: the frame under a triangle multiplied by a colour
// through the colour-mixing table.
#pragma once
#include <cstdint>

#include "gfx/picture.h"
#include "r3d/model3d.h"

// Covers the pixels of the span table's rows for the face's corners (sx, sy),
// like the flat filler but taking corners within eight times the frame size
// on every side. Each covered pixel's B, G and R become coltab[c >> 1][byte]
// with c the colour's matching byte (rgb is R, G, B), and its fourth byte 0.
// Uses the span-table slot (0..9, else nothing is drawn); draws nothing while
// coltab is null (the slot's rows are then left empty). The face is only read.
void r3d_tri_tint(uint32_t* frame, int32_t slot, const model3d_face* face, gfx_rgb rgb);
