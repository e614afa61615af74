// 4x4 float matrices and clip planes of the software 3D renderer.
//
// Points are row vectors: (x, y, z, 1) x M, so row 3 holds the translation and
// column 3 is never used by the transforms. Directions (normals) use the
// upper-left 3x3 block alone. Every builder pre-multiplies (M becomes R x M),
// so the builder called last acts first on a point. Angles are in radians.
#pragma once
#include <cstdint>

struct r3d_mat4 {
    float m[4][4];  // row by row
};

// A point p is inside when nx*px + ny*py + nz*pz + d >= 0.
struct r3d_plane {
    float nx, ny, nz, d;
};

r3d_mat4* r3d_mat_identity(r3d_mat4* m);
// out = b x a; out may be a or b.
void r3d_mat_mul(const r3d_mat4* a, const r3d_mat4* b, r3d_mat4* out);
void r3d_mat_rotate_x(r3d_mat4* m, float angle);
void r3d_mat_rotate_y(r3d_mat4* m, float angle);
void r3d_mat_rotate_z(r3d_mat4* m, float angle);
void r3d_mat_translate(r3d_mat4* m, float x, float y, float z);
// Multiplies row 3 (translation and m[3][3]) by s; rows 0 to 2 stay.
void r3d_mat_scale_w(r3d_mat4* m, float s);

// The affine inverse of src (column 3 taken as 0, 0, 0, 1) into dst, which
// must be another matrix. 1 on success; a zero determinant (NaN is not zero)
// leaves dst the identity, logs (the first time in a run) and returns 0:
// callers skip the object for that frame.
int32_t invert_matrix(const r3d_mat4* src, r3d_mat4* dst);

// The plane moved by m (its normal by the 3x3 block, not renormalised);
// returns out.
r3d_plane* r3d_plane_transform(const r3d_plane* in, r3d_plane* out, const r3d_mat4* m);
