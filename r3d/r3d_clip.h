// The line clipper: brings a segment between two integer end points into the
// render frame (columns 0..frame_width-1, rows 0..frame_height-1).
#pragma once
#include <cstdint>

#include "app/engine_state.h"

// Outcode bits of a point against the render frame.
enum r3d_clip_code : uint8_t {
    R3D_CLIP_TOP = 1,     // y < 0
    R3D_CLIP_BOTTOM = 2,  // y >= frame_height
    R3D_CLIP_RIGHT = 4,   // x >= frame_width
    R3D_CLIP_LEFT = 8,    // x < 0
};

// The outcode of (x, y) against a frame of w x h (each bit one side the
// point lies beyond; none inside).
inline int r3d_clip_code_of(int32_t x, int32_t y, int32_t w, int32_t h)
{
    int c = 0;
    if (y < 0)
        c |= R3D_CLIP_TOP;
    else if (y >= h)
        c |= R3D_CLIP_BOTTOM;
    if (x >= w)
        c |= R3D_CLIP_RIGHT;
    else if (x < 0)
        c |= R3D_CLIP_LEFT;
    return c;
}

// Whether both end points lie beyond one side of the render frame: the clip
// then rejects the segment at once. Callers that would only hand such a
// segment to the clip may leave it out first.
inline bool r3d_clip_apart(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t w, int32_t h)
{
    return (r3d_clip_code_of(x0, y0, w, h) & r3d_clip_code_of(x1, y1, w, h)) != 0;
}

// The clip of a segment with an end beyond the frame and no side both ends
// lie beyond (r3d_clip_line's passes).
int32_t r3d_clip_crossing(int32_t* x0, int32_t* y0, int32_t* x1, int32_t* y1);

// Clips the segment (x0, y0)-(x1, y1) in place. Returns 0 when something is
// left to draw (both end points then lie inside the frame) and -1 when the
// segment is rejected (the coordinates then keep the values passed in).
// Segments inside the frame or wholly beyond one side (most of those a scene
// hands over) are settled here from the end points' outcodes, as the first
// pass would settle them, with no call.
inline int32_t r3d_clip_line(int32_t* x0, int32_t* y0, int32_t* x1, int32_t* y1)
{
    const int32_t w = frame_width, h = frame_height;
    const int c0 = r3d_clip_code_of(*x0, *y0, w, h), c1 = r3d_clip_code_of(*x1, *y1, w, h);
    if (!(c0 | c1))
        return 0;
    if (c0 & c1)
        return -1;
    return r3d_clip_crossing(x0, y0, x1, y1);
}
