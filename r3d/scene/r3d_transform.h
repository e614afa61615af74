// Per-object steps between culling and drawing: vertices into camera space,
// then onto the screen, and the per-face setters.
//
// Camera space: K = object matrix x inverse(camera matrix). A point goes
// through K with the translation, a normal through its 3x3 block only. A
// singular camera matrix leaves every vertex as it was (the culling with the
// same camera has already hidden the object).
//
// Screen: sx = trunc(cx x 4096 / cz + W / 2), sy = trunc(H / 2 - cy x 4096 /
// cz) in float on the render size W x H, truncated toward zero; a result
// outside the 32-bit range (cz of 0 or near it, NaN) becomes INT32_MIN, which
// every filler rejects.
//
// One object is transformed and drawn by one thread at a time.
#pragma once
#include <cstdint>

#include "gfx/picture.h"
#include "r3d/model3d.h"

#define R3D_FOCAL 4096.0f

// May change the copies x, y, z of a point (vertex index, then the unchanged
// position); the copies are transformed, the vertex keeps its own position.
typedef void (*r3d_deform_fn)(int32_t index, float* x, float* y, float* z, float ox, float oy, float oz);

// The first n_vertices_listed points of vertex_list and the first
// n_normals_listed normals of normal_list.
void r3d_transform_listed(model3d_object* object, const r3d_mat4* camera);
// Every point (kind R3D_VERTEX_POINT) whose outside flag is 0, deformed first
// when deform is given, then every normal vertex whose outside flag is 0.
void r3d_transform_all(model3d_object* object, const r3d_mat4* camera, r3d_deform_fn deform);

// The projection of one vertex from its cx, cy, cz.
void r3d_project_vertex(model3d_vertex* v);
// sx, sy of the first n_vertices_listed entries of vertex_list.
void r3d_project_listed(model3d_object* object);
// sx, sy of all vertex_count vertices, whatever their kind and flags.
void r3d_project_all(model3d_object* object);

void r3d_set_face_texture(model3d_object* object, picture* texture);
void r3d_set_face_color(model3d_object* object, const uint8_t rgb[3]);
void r3d_set_face_param(model3d_object* object, int32_t value);

// Two log lines: face and vertex counts, then painted faces, faces in the
// clipped state and the vertices listed for transforming.
void r3d_print_object_stats(const model3d_object* object);
