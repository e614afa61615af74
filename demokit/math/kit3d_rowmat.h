// The kit's second set of value types, for curves, tubes and the mesh's point
// lists: a row-ordered matrix (element = row x 4 + column, vectors are
// columns) and a vector with a validity flag. For one rotation a row_mat4
// holds the transpose of what a mat4 holds.
#pragma once
#include <cstdint>

namespace kit3d {

// flag: 0 no value, 1 a value, 2 a value made unit length by normalise.
struct flagged_vec3 {
    int32_t flag;
    float x, y, z;

    // Only flag 1 changes: to unit length (or zero below 1e-8), flag 2.
    void normalise();
};

struct row_mat4 {
    float m[16];

    void identity();
    // The 3x3 block becomes Rx(x) Ry(y) Rz(z), right-handed, radians.
    void set_euler(float x, float y, float z);
    // The 3x3 block times v, flag 1 (v's flag is not looked at).
    flagged_vec3 rotate_vector(const flagged_vec3& v) const;
    void transpose();
};

void row_mat4_add(const row_mat4& a, const row_mat4& b, row_mat4& out);
void row_mat4_multiply(const row_mat4& a, const row_mat4& b, row_mat4& out);
void row_mat4_scale(const row_mat4& a, float s, row_mat4& out);
// The inverse of src's 3x3 block, the rest of dst the identity's; a block
// whose determinant is below 1e-8 gives the identity.
void row_mat4_inverse3(const row_mat4& src, row_mat4& dst);

// Both flags set: (1, a op b); otherwise (1, 0, 0, 0).
void flagged_add(const flagged_vec3& a, const flagged_vec3& b, flagged_vec3& out);
void flagged_subtract(const flagged_vec3& a, const flagged_vec3& b, flagged_vec3& out);
void flagged_cross(const flagged_vec3& a, const flagged_vec3& b, flagged_vec3& out);
// Flag set: (v.flag, v x s); otherwise (1, 0, 0, 0).
void flagged_scale(const flagged_vec3& v, float s, flagged_vec3& out);
// v turned by set_euler's matrix of the three angles; v's flag becomes 1.
void rotate_euler(flagged_vec3& v, double ax, double ay, double az);

}  // namespace kit3d
