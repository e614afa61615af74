// Frustum culling per render channel: which points and faces of an object lie
// in the view between the channel's near and far distances.
//
// The view is bounded by six planes matching the projection (focal 4096,
// screen centre at half the render size), narrowed by 0.001 radians inside
// the screen edges: left, right, bottom, top, near (z >= near), far (z <=
// far). A point on a plane is inside.
//
// Everything a call changes besides the object lives in its channel's entry,
// so render workers cull on their own channels (0..9) at once; a channel
// outside 0..9 culls nothing and leaves the object hidden. One object is
// culled and drawn by one thread at a time.
#pragma once
#include <cstdint>

#include "r3d/model3d.h"

#define R3D_CHANNELS 10
#define R3D_PLANE_COUNT 6

enum r3d_plane_index {
    R3D_PLANE_LEFT = 0,
    R3D_PLANE_RIGHT = 1,
    R3D_PLANE_BOTTOM = 2,
    R3D_PLANE_TOP = 3,
    R3D_PLANE_NEAR = 4,
    R3D_PLANE_FAR = 5,
};

// Channel 0 starts at 500 and 2000, the others at 0 and 0 (only z = 0 is in
// view until a source sets them).
extern int32_t r3d_near_dist[R3D_CHANNELS];
extern int32_t r3d_far_dist[R3D_CHANNELS];
// Scratch planes: the culling writes them in object space, the clipping of
// crossing faces in camera space.
extern r3d_plane r3d_planes[R3D_CHANNELS][R3D_PLANE_COUNT];

inline bool r3d_channel_ok(int32_t channel)
{
    return channel >= 0 && channel < R3D_CHANNELS;
}

// Store the distance for the channel (0..9, else nothing).
void r3d_set_near_clip(int32_t channel, int32_t distance);
void r3d_set_far_clip(int32_t channel, int32_t distance);

// The six camera-space planes of the current render size, moved by m into the
// channel's entry.
void r3d_build_planes(int32_t channel, const r3d_mat4* m);

// The tests of a point against the channel's planes: near, far, left,
// right, bottom, top, stopping at the first it is outside. 1 when outside.
uint8_t r3d_point_outside(const r3d_plane* planes, float x, float y, float z);

// Flags every point (not the normal vertices) and sorts the faces: all
// corners outside -> R3D_FACE_HIDDEN; all inside -> R3D_FACE_INSIDE and
// listed in paint_list; otherwise R3D_FACE_CLIP (counted in n_faces_clip) with
// its outside corners added to vertex_list. vertex_list takes the inside
// points first; the normals of inside and crossing faces go to normal_list.
// Lists stop taking entries at min(MODEL3D_LIST_MAX, vertex_count + 2 x
// face_count) for vertex_list and min(MODEL3D_LIST_MAX, face_count) for the
// others, the room model3d_object_alloc gives them.
//
// A singular object or camera matrix, or a channel outside 0..9, leaves the
// lists empty, every point outside and every face hidden.
void r3d_cull_build_lists(int32_t channel, model3d_object* object, const r3d_mat4* camera);

// Flags the points (the first vertex_count - face_count vertices) and makes a
// face R3D_FACE_INSIDE when all its corners are inside, else
// R3D_FACE_HIDDEN. Writes no lists and no counts. The same failures as above
// hide every face.
void r3d_cull_simple(int32_t channel, model3d_object* object, const r3d_mat4* camera);
