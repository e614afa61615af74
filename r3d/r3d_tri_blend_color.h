// The blended triangle filler: one colour mixed into the frame through the
// colour-mixing table.
#pragma once
#include <cstdint>

#include "gfx/picture.h"
#include "r3d/model3d.h"

// Covers exactly the pixels r3d_tri_flat would paint for the same slot and
// face, mixing the colour into each at weight k = (level & 255) >> 1 (0..127):
// every byte B, G, R becomes coltab[k][colour byte] + coltab[127 - k][byte],
// low eight bits kept, and the fourth byte becomes 255. Draws nothing while
// coltab is null (the slot's rows are then left empty).
void r3d_tri_blend_color(uint32_t* frame, int32_t slot, const model3d_face* face, gfx_rgb colour, int32_t level);
