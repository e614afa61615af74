// The software 3D renderer's textured-triangle rasteriser.
#pragma once
#include <cstdint>

#include "r3d/model3d.h"

// With flag 0 fills the triangle of the face's three vertices at (sx, sy) in
// a render-size frame, clipped to the frame, with texels of the face's
// texture copied whole. The low 24 bits of slot choose the slot's table of
// texture row addresses, so callers on different render workers pass their
// own slot.
void r3d_tri_textured(uint32_t* frame, int32_t slot, model3d_face* face, int32_t flag);
