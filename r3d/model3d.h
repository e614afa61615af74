// The 3D model records, as far as the picture library's face outlines read
// them.
#pragma once
#include <cstdint>

struct model3d_vertex {
    int32_t sx, sy;  // projected screen position in pixels
};

struct model3d_face {
    model3d_vertex* v[3];  // the face's vertices 0, 1, 2
};
