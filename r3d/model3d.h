// The 3D model records, as far as the picture library reads and fills them:
// the face outlines read the screen positions, the textured-triangle
// rasteriser also the depth, the texture coordinates and the texture.
#pragma once
#include <cstdint>

#include "gfx/picture.h"

struct model3d_vertex {
    int32_t sx, sy;            // projected screen position in pixels
    float cz = 0.0f;           // camera depth
    float u = 0.0f, v = 0.0f;  // texture coordinates, 0 to 1 across the texture
};

struct model3d_face {
    model3d_vertex* v[3];        // the face's vertices 0, 1, 2
    picture* texture = nullptr;  // a 32-bit picture
};
