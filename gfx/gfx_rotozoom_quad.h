// A whole picture drawn rotated about its centre and scaled, as two
// texture-mapped triangles through the 3D renderer's rasteriser.
#pragma once
#include <cstdint>

#include "gfx/picture.h"

// Screen corners of the quad, top left, top right, bottom left, bottom right:
// the picture's corners about its centre (w / 2, h / 2), each scaled and cut
// toward zero, turned by angle (from +x toward +y on the screen) and moved to
// (cx, cy).
void gfx_rotozoom_corners(int32_t cx, int32_t cy, float scale, float angle, int32_t width, int32_t height,
                          int32_t corners[4][2]);

// Draws the picture (32-bit) with its centre at (cx, cy); slot is the
// caller's module slot, handed to the rasteriser.
void gfx_blit_rotozoom(uint32_t* frame, int32_t slot, int32_t cx, int32_t cy, float scale, float angle,
                       picture* pic);
