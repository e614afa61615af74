// The "blow" transition: the old picture broken into 2400 textured triangles
// that fly apart and spin over the live output. The mesh always spans
// 1280 x 720 pixels (40 x 30 cells of 32 x 24), whatever the render size.
#pragma once
#include <cstdint>

#include "r3d/model3d.h"

#define XFADE_BLOW_COLUMNS 40
#define XFADE_BLOW_ROWS 30
#define XFADE_BLOW_FACES (2 * XFADE_BLOW_COLUMNS * XFADE_BLOW_ROWS)

// How a face moves: speed (pixels per ms), centre of rotation, spin
// (radians per ms).
struct xfade_blow_move {
    float vx, vy, cx, cy, spin;
};

// The rest positions, (c, r) at [r][c]; the faces in cell order, two a cell.
extern model3d_vertex xfade_blow_mesh[XFADE_BLOW_ROWS + 1][XFADE_BLOW_COLUMNS + 1];
extern model3d_face xfade_blow_faces[XFADE_BLOW_FACES];
extern xfade_blow_move xfade_blow_motion[XFADE_BLOW_FACES];

// Builds the mesh, the faces and their centres (from xfade_init).
void xfade_blow_init();

// The triangle filler the step draws through (r3d_tri_textured); tests record
// the moved corners through it.
extern void (*xfade_blow_tri)(uint32_t* frame, int32_t slot, const model3d_face* face, int32_t skip);
