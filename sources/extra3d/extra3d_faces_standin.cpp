// Stand-ins for the extra3d face styles until they are built: every callback
// draws nothing.
#include "sources/extra3d/extra3d_faces.h"

// These have the same names, signatures and external linkage as the callbacks in the faces header,
// so a build that links them next to extra3d_facets.cpp or extra3d_outline.cpp defines those
// callbacks twice; leave this one out there. The parameters are unnamed because nothing reads
// them, so a null frame or face, or a channel out of range, does no harm here.
int32_t extra3d_face_streaks(uint32_t*, int32_t, model3d_face*)
{
    return 0;
}
int32_t extra3d_face_graded_reveal(uint32_t*, int32_t, model3d_face*)
{
    return 0;
}
int32_t extra3d_face_graded_band(uint32_t*, int32_t, model3d_face*)
{
    return 0;
}
int32_t extra3d_face_shade_map(uint32_t*, int32_t, model3d_face*)
{
    return 0;
}
int32_t extra3d_face_black(uint32_t*, int32_t, model3d_face*)
{
    return 0;
}
int32_t extra3d_face_curve_outline(uint32_t*, int32_t, model3d_face*)
{
    return 0;
}
int32_t extra3d_face_curve_explode(uint32_t*, int32_t, model3d_face*)
{
    return 0;
}
int32_t extra3d_face_curve_explode_front(uint32_t*, int32_t, model3d_face*)
{
    return 0;
}
int32_t extra3d_face_spike(uint32_t*, int32_t, model3d_face*)
{
    return 0;
}
int32_t extra3d_face_walks_window(uint32_t*, int32_t, model3d_face*)
{
    return 0;
}
int32_t extra3d_face_walks_tumble(uint32_t*, int32_t, model3d_face*)
{
    return 0;
}
int32_t extra3d_face_walk_cycle(uint32_t*, int32_t, model3d_face*)
{
    return 0;
}
int32_t extra3d_face_walks_plane(uint32_t*, int32_t, model3d_face*)
{
    return 0;
}
