// Row-ordered matrices and flagged vectors of curves, tubes and point lists.
#include "demokit/math/kit3d_rowmat.h"

#include <cmath>
#include <cstring>

namespace kit3d {

void flagged_vec3::normalise()
{
    // Flag 0 has nothing to scale and flag 2 is already done, so repeated calls change nothing.
    if (flag != 1)
        return;
    float len = sqrtf(x * x + y * y + z * z);
    // A vector this short has no usable direction and dividing would blow up rounding noise. It
    // still ends with flag 2, so that flag can also mean a zero vector.
    if ((double)len < 1e-8) {
        x = y = z = 0.0f;
    } else {
        float inv = 1.0f / len;
        x *= inv;
        y *= inv;
        z *= inv;
    }
    flag = 2;
}

void row_mat4::identity()
{
    for (int i = 0; i < 16; i++)
        m[i] = (i % 5) == 0 ? 1.0f : 0.0f;
}

void row_mat4::set_euler(float x, float y, float z)
{
    // Only the 3x3 block is written, so call identity first when the other elements matter.
    // Applied to a column vector, the z turn acts first, then y, then x. With z a quarter turn and
    // the others 0, m[1] is -1 and m[4] is 1, which takes (1,0,0) to (0,1,0).
    float cx = cosf(x), sx = sinf(x);
    float cy = cosf(y), sy = sinf(y);
    float cz = cosf(z), sz = sinf(z);
    m[0] = cy * cz;
    m[1] = -cy * sz;
    m[2] = sy;
    m[4] = cx * sz + sx * sy * cz;
    m[5] = cx * cz - sx * sy * sz;
    m[6] = -sx * cy;
    m[8] = sx * sz - cx * sy * cz;
    m[9] = sx * cz + cx * sy * sz;
    m[10] = cx * cy;
}

flagged_vec3 row_mat4::rotate_vector(const flagged_vec3& v) const
{
    // The translation is not applied. The flag is 1 even for a unit input, since the block need
    // not keep lengths.
    return flagged_vec3{1, m[0] * v.x + m[1] * v.y + m[2] * v.z, m[4] * v.x + m[5] * v.y + m[6] * v.z,
                        m[8] * v.x + m[9] * v.y + m[10] * v.z};
}

void row_mat4::transpose()
{
    // Each off-diagonal pair is listed once; visiting both halves would swap everything back.
    static const int pairs[6][2] = {{1, 4}, {2, 8}, {3, 12}, {6, 9}, {7, 13}, {11, 14}};
    for (const auto& p : pairs) {
        float t = m[p[0]];
        m[p[0]] = m[p[1]];
        m[p[1]] = t;
    }
}

void row_mat4_add(const row_mat4& a, const row_mat4& b, row_mat4& out)
{
    for (int i = 0; i < 16; i++)
        out.m[i] = a.m[i] + b.m[i];
}

void row_mat4_multiply(const row_mat4& a, const row_mat4& b, row_mat4& out)
{
    // Collected aside so that out may be the same matrix as a or b.
    float t[16];
    for (int r = 0; r < 4; r++)
        for (int c = 0; c < 4; c++) {
            float sum = 0.0f;
            for (int k = 0; k < 4; k++)
                sum += a.m[4 * r + k] * b.m[4 * k + c];
            t[4 * r + c] = sum;
        }
    memcpy(out.m, t, sizeof t);
}

void row_mat4_scale(const row_mat4& a, float s, row_mat4& out)
{
    for (int i = 0; i < 16; i++)
        out.m[i] = a.m[i] * s;
}

void row_mat4_inverse3(const row_mat4& src, row_mat4& dst)
{
    const float* s = src.m;
    // The nine inputs are copied before dst is written, so src and dst may be the same matrix.
    float m0 = s[0], m1 = s[1], m2 = s[2], m4 = s[4], m5 = s[5], m6 = s[6], m8 = s[8], m9 = s[9],
          m10 = s[10];
    float det = m0 * (m5 * m10 - m6 * m9) - m1 * (m4 * m10 - m6 * m8) + m2 * (m4 * m9 - m5 * m8);
    // The elements outside the block are the identity's in both cases, so
    // the result never holds what the caller left in dst.
    dst.identity();
    // The limit is absolute and not relative to the matrix's scale: a uniform scale of 0.002 has
    // determinant 8e-9 and gives the identity.
    if (fabs((double)det) < 1e-8)
        return;
    float inv = (float)(1.0 / det);
    // The cofactors' minus signs are folded into the order of the products, as in m9 * m2 - m10 *
    // m1.
    dst.m[0] = (m5 * m10 - m6 * m9) * inv;
    dst.m[1] = (m9 * m2 - m10 * m1) * inv;
    dst.m[2] = (m1 * m6 - m2 * m5) * inv;
    dst.m[4] = (m6 * m8 - m4 * m10) * inv;
    dst.m[5] = (m10 * m0 - m8 * m2) * inv;
    dst.m[6] = (m2 * m4 - m0 * m6) * inv;
    dst.m[8] = (m4 * m9 - m5 * m8) * inv;
    dst.m[9] = (m8 * m1 - m9 * m0) * inv;
    dst.m[10] = (m0 * m5 - m1 * m4) * inv;
}

void flagged_add(const flagged_vec3& a, const flagged_vec3& b, flagged_vec3& out)
{
    // Any nonzero flag counts as a value. The result gets 1 even from two flags of 2, as a sum of
    // unit vectors is seldom unit; the zero fallback also gets 1, so a missing input is not
    // visible further on.
    if (a.flag && b.flag)
        out = flagged_vec3{1, a.x + b.x, a.y + b.y, a.z + b.z};
    else
        out = flagged_vec3{1, 0.0f, 0.0f, 0.0f};
}

void flagged_subtract(const flagged_vec3& a, const flagged_vec3& b, flagged_vec3& out)
{
    if (a.flag && b.flag)
        out = flagged_vec3{1, a.x - b.x, a.y - b.y, a.z - b.z};
    else
        out = flagged_vec3{1, 0.0f, 0.0f, 0.0f};
}

void flagged_cross(const flagged_vec3& a, const flagged_vec3& b, flagged_vec3& out)
{
    if (a.flag && b.flag)
        out = flagged_vec3{1, a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    else
        out = flagged_vec3{1, 0.0f, 0.0f, 0.0f};
}

void flagged_scale(const flagged_vec3& v, float s, flagged_vec3& out)
{
    if (v.flag)
        out = flagged_vec3{v.flag, v.x * s, v.y * s, v.z * s};
    else
        out = flagged_vec3{1, 0.0f, 0.0f, 0.0f};
}

void rotate_euler(flagged_vec3& v, double ax, double ay, double az)
{
    row_mat4 r;
    r.identity();
    r.set_euler((float)ax, (float)ay, (float)az);
    // The product is complete before v is overwritten, so v can be both input and result.
    v = r.rotate_vector(v);
}

}  // namespace kit3d
