// The picture-blend triangle filler: a frame-size picture shown through a
// triangle, mixed into the frame through the colour-mixing table.
#pragma once
#include <cstdint>

#include "r3d/model3d.h"

// Covers exactly the pixels r3d_tri_flat would paint for the same slot and
// face. Each covered pixel d takes its counterpart p at the same index of
// pixels (W x H, laid out like the frame; its fourth bytes are not read) at
// weight k = (level & 255) >> 1 (0..127): B, G and R become coltab[k][p] +
// coltab[127 - k][d], low eight bits kept, and the fourth byte 255. Uses the
// span-table slot (0..9, else nothing is drawn); draws nothing while coltab
// or pixels is null (the slot's rows are then left empty). The face is only
// read.
void r3d_tri_blend_picture(uint32_t* frame, int32_t slot, const model3d_face* face, const uint32_t* pixels,
                           int32_t level);
