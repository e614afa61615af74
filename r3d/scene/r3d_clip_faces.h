// Clipping of the faces that cross the view: copies of them, cut against the
// channel's camera-space planes into one or two smaller triangles each, with
// the corners' camera position, u, v and shade interpolated at the cuts.
//
// A list lives within one drawing call. Each node holds its own face copy
// and the face's three vertex records in one block (allocated without
// counting loaded bytes); no two faces share a vertex record. A block that
// cannot be allocated drops that one face, and the list stays whole and
// freeable.
#pragma once
#include <cstdint>

#include "r3d/model3d.h"

struct r3d_clip_node {
    model3d_face* face;  // the copy; keeps normal, texture, state, index of the face it came from
    r3d_clip_node* next;
};

// Copies of the faces in state R3D_FACE_CLIP, in face order, with copies of
// their corners (camera-space values as transformed). Null when there are
// none.
r3d_clip_node* r3d_copy_crossing_faces(const model3d_object* object);

// Cuts every face of the list against one camera-space plane (a corner is
// outside when its distance is below 0 or not a number): a face wholly
// outside leaves the list, one with one corner inside becomes the smaller
// triangle, one with two inside becomes two triangles (the second inserted
// right after it), all with the winding of the face they replace.
void r3d_clip_face_list(r3d_clip_node** list, const r3d_plane* plane);

// Against the channel's six planes (rebuilt in camera space), then projects
// every corner left; a corner with cz of exactly 0 lands on the screen centre.
// A channel outside 0..9 leaves the list as it is.
void r3d_clip_crossing_faces(int32_t channel, r3d_clip_node** list);

// Number of faces in the list.
int32_t r3d_clip_list_count(const r3d_clip_node* list);

// Frees every node with its face and vertex records.
void r3d_free_crossing_faces(r3d_clip_node* list);
