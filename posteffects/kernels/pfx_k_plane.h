// The 3D plane: a picture drawn as a flat rectangle of the frame's aspect
// ratio, 64 units wide, turned about Z, then Y, then X, standing 64 units in
// front of the eye and seen in perspective.
#pragma once
#include <cstdint>

#include "gfx/picture.h"
#include "posteffects/kernels/pfx_k_tri.h"

// The plane's two faces, (P0, P1, P2) and (P2, P3, P0), handed to the sink
// with their corners projected: f = W x scale, sx = trunc(cx f / cz + W/2)
// - px, sy likewise with H/2 and py. Angles in radians. Nothing is handed on
// when a corner's depth cz is not above 0 (a frame higher than wide can
// turn a corner behind the eye).
void pfx_k_3dplane_faces(picture* texture, float ax, float ay, float az, float scale, int32_t px, int32_t py,
                         pfx_tri_sink* sink);

// Draws the plane into dest (the frame size) with the channel (0..3) as the
// filler's raster slot; what the plane does not cover keeps its pixels.
void pfx_k_3dplane(uint32_t* dest, int32_t channel, picture* texture, float ax, float ay, float az, float scale,
                   int32_t px, int32_t py);
