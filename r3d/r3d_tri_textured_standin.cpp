// Stand-in until the software 3D renderer is built: draws nothing.
#include "r3d/r3d_tri_textured.h"

void r3d_tri_textured(uint32_t*, int32_t, model3d_face*, int32_t) {}
