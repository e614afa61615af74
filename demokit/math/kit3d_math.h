// The kit's first set of value types: vectors and OpenGL-ordered matrices for
// the scene objects. A mat4 is stored column by column (element = column x 4
// + row), composes by post-multiplication and goes to glMultMatrixf as it is.
// The whole-degree rotations take the angle, sine and cosine in double with
// 3.141593 for pi and store floats; every rotation turns by minus its angle.
#pragma once
#include <cstdint>

namespace kit3d {

struct vec3 {
    float x = 0.0f, y = 0.0f, z = 0.0f;

    void set(float nx, float ny, float nz);
    void assign(const vec3& o);
    static vec3 add(const vec3& a, const vec3& b);
    static vec3 subtract(const vec3& a, const vec3& b);
    static vec3 divide(const vec3& v, float s);
    static vec3 cross(const vec3& a, const vec3& b);
    float length() const;
    float length_squared() const;
    // Clears the sign bits in place; returns the result.
    vec3 absolute();
};

struct int3 {
    int32_t a, b, c;
    void set(int32_t na, int32_t nb, int32_t nc);
};

struct mat3;

// No constructor: the owner sets it with zero() or identity().
struct mat4 {
    float m[16];

    void zero();
    void identity();
    void assign(const mat4& o);
    static mat4 add(const mat4& a, const mat4& b);
    static mat4 subtract(const mat4& a, const mat4& b);
    static mat4 multiply_scalar(const mat4& a, float s);
    static mat4 divide_scalar(const mat4& a, float s);
    static bool equals(const mat4& a, const mat4& b);
    // Copy of a with v added to the translation (12, 13, 14).
    static mat4 translated(const mat4& a, const vec3& v);
    // Copy of a with q added to the upper-left 3x3 block.
    static mat4 add_mat3(const mat4& a, const mat3& q);
    // a x b: applied to a point, b acts first.
    static mat4 multiply(const mat4& a, const mat4& b);
    // M = M x T: the move follows the matrix's own axes.
    void translate(float x, float y, float z);
    // Scales elements 0, 5 and 10 only.
    void scale_diagonal(float sx, float sy, float sz);
    void rotate_x_deg(int32_t degrees);
    void rotate_y_deg(int32_t degrees);
    void rotate_z_deg(int32_t degrees);
    void rotate_x(float radians);
    void rotate_y(float radians);
    void rotate_z(float radians);
    // M = M x (upper-left 3x3 of b); column 3 of M is kept.
    void multiply_rotation(mat4 b);
    // Into elements 0, 1, 2, 4, 5, 6, 8, 9, 10 in argument order.
    void set_rotation(float a0, float a1, float a2, float a4, float a5, float a6, float a8, float a9,
                      float a10);
    // M x (x, y, z, 1) without the w row.
    vec3 transform_point(float x, float y, float z) const;
};

// Element = column x 3 + row. No constructor.
struct mat3 {
    float m[9];

    void zero();
    void identity();
    void assign(const mat3& o);
    static mat3 add(const mat3& a, const mat3& b);
    static mat3 subtract(const mat3& a, const mat3& b);
    static mat3 multiply_scalar(const mat3& a, float s);
    static mat3 divide_scalar(const mat3& a, float s);
    static bool equals(const mat3& a, const mat3& b);
    void rotate_x_deg(int32_t degrees);
    void rotate_y_deg(int32_t degrees);
    void rotate_z_deg(int32_t degrees);
    // The adjugate over the determinant; a singular matrix gives
    // infinities or NaNs.
    mat3 inverse() const;
};

// A face as the vertex normal reads it: three leading words it skips, the
// three vertex indices and the face normal.
struct normal_face {
    int32_t lead[3];
    int32_t v[3];
    vec3 normal;
};

// The unit sum of the normals of the faces naming the vertex (once per
// naming); a zero sum gives NaNs.
vec3 vertex_normal_from_faces(int32_t vertex, int32_t count, const normal_face* const* faces);

}  // namespace kit3d
