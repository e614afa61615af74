// Painter's-order drawing of an object's faces through the face callback of
// its channel: the renderer picks the faces and their order, the callback
// draws each one (fillers, lines), passing the channel on as its span slot.
//
// Depth of a face: the largest cz of its corners (not a number when a corner's
// is not). Order: farthest first, faces of no-number depth before all others,
// equal depths in the order they were gathered, so a frame always draws the
// same.
//
// Callbacks, sort buffers and planes are per channel, so render workers draw
// on their own channels (0..9) at once; only channels 0..3 have a callback. A
// channel outside 0..9 draws nothing. One object is culled and drawn by one
// thread at a time.
#pragma once
#include <cstdint>

#include "r3d/model3d.h"
#include "r3d/scene/r3d_cull.h"

#define R3D_CALLBACK_CHANNELS 4
#define R3D_SORT_MAX MODEL3D_LIST_MAX

// The result is ignored.
typedef int32_t (*r3d_face_callback)(uint32_t* frame, int32_t channel, model3d_face* face);

// A sort entry: the face with its key (its depth, no-number mapped to
// +infinity) and its place in gathering order.
struct r3d_face_ref {
    model3d_object* object;
    model3d_face* face;
    float key;
    int32_t order;
};

enum r3d_draw_mode {
    R3D_DRAW_ALL = 0,    // every sorted face
    R3D_DRAW_SHARE = 1,  // the first share x n / 10000 of the n sorted faces
};

// Null at start; an entry stays until replaced.
extern r3d_face_callback r3d_face_cb[R3D_CALLBACK_CHANNELS];
// Per channel, allocated (counted) by the channel's first clipped draw, kept
// for the run.
extern r3d_face_ref* r3d_sort_buf[R3D_CHANNELS];

// For channels 0..3; others are ignored.
void r3d_set_face_callback(int32_t channel, r3d_face_callback callback);

// Orders a before b (-1) when its key is larger, or equal with a smaller
// order; 0 only for the same key and order.
int32_t r3d_face_depth_cmp(const r3d_face_ref* a, const r3d_face_ref* b);

// After r3d_cull_build_lists, r3d_transform_listed and r3d_project_listed:
// the crossing faces are copied and clipped, then the listed inside faces and
// the clipped copies (at most R3D_SORT_MAX, inside faces first) are sorted and
// handed to the channel's callback: all of them, or with R3D_DRAW_SHARE the
// farthest share x n / 10000 (0 to n), or none for another mode. The copies
// live only during their callback. Without memory for the channel's buffer
// nothing is drawn.
void r3d_draw_faces_clipped(uint32_t* frame, int32_t channel, model3d_object* object, int32_t mode, int32_t share);

// After r3d_cull_simple, r3d_transform_all and r3d_project_all: the faces in
// state R3D_FACE_INSIDE whose corners all lie within -8 x W <= sx < 8 x W and
// -8 x H <= sy < 8 x H, sorted, through the channel's callback.
void r3d_draw_faces(uint32_t* frame, int32_t channel, model3d_object* object);

// Copies the face and its corners into records of the calling thread and
// moves the copy's corners toward their centre: each sx, sy becomes
// trunc((s - mean) x factor + mean). Returns the copy, valid until the
// thread's next call.
model3d_face* r3d_face_shrink(const model3d_face* face, float factor);
