// The steps both model loaders build an object with, the face normals, the
// vertex-to-face lists, and the release of a model.
#pragma once
#include <cstdint>

#include "r3d/model3d.h"

// Allocates an object's arrays (vertices for points + faces, the faces and
// the three lists), all zero-filled and counted; the matrix becomes the
// identity, vertex_count the point count and face_count the face count.
// 1, or 0 with nothing left allocated.
int32_t model3d_object_alloc(model3d_object* object, int32_t points, int32_t faces);
// Point j from a file's coordinates: the model takes the file's third
// coordinate as y and its second as z. u and v are stored as given.
void model3d_object_point(model3d_object* object, int32_t j, float x, float y, float z, float u, float v);
// Face k at the points a, b, c (each below the point count), with the next
// normal vertex after those in use; faces are set in order.
void model3d_object_face(model3d_object* object, int32_t k, int32_t a, int32_t b, int32_t c);

// Every face's normal vertex gets the unit normal of (v1 - v0) x (v2 - v0)
// and kind R3D_VERTEX_NORMAL; a face whose corners lie on one line gets
// (0, 0, 0).
void r3d_compute_face_normals(model3d_object* object);
// Gives every vertex the list of the faces that use it, in face order (a
// face using a vertex twice is listed twice). Earlier lists are dropped, not
// freed. A node that cannot be allocated is left out.
void r3d_build_vertex_faces(model3d_object* object);

// Copies a path into the model's name, cut to fit.
void model3d_set_name(model3d* model, const char* path);
// Frees one object's arrays and face lists; the record is zeroed.
void model3d_object_release(model3d_object* object);
// Frees everything a loader built; the model is left without objects, its
// name kept. The program never frees models: this is for tests and fuzzing.
void model3d_free(model3d* model);
