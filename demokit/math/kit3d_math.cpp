// Vectors and OpenGL-ordered matrices of the kit's scene objects.
#include "demokit/math/kit3d_math.h"

#include <cmath>
#include <cstring>

namespace kit3d {

void vec3::set(float nx, float ny, float nz)
{
    x = nx;
    y = ny;
    z = nz;
}

void vec3::assign(const vec3& o)
{
    x = o.x;
    y = o.y;
    z = o.z;
}

vec3 vec3::add(const vec3& a, const vec3& b)
{
    return vec3{a.x + b.x, a.y + b.y, a.z + b.z};
}

vec3 vec3::subtract(const vec3& a, const vec3& b)
{
    return vec3{a.x - b.x, a.y - b.y, a.z - b.z};
}

// There is no check for zero: a zero divisor gives infinities or NaNs, which
// vertex_normal_from_faces passes on.
vec3 vec3::divide(const vec3& v, float s)
{
    return vec3{v.x / s, v.y / s, v.z / s};
}

// Right-handed: (1,0,0) x (0,1,0) gives (0,0,1), and swapping the arguments negates the result.
vec3 vec3::cross(const vec3& a, const vec3& b)
{
    return vec3{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

float vec3::length() const
{
    return sqrtf(x * x + y * y + z * z);
}

float vec3::length_squared() const
{
    return x * x + y * y + z * z;
}

vec3 vec3::absolute()
{
    x = fabsf(x);
    y = fabsf(y);
    z = fabsf(z);
    return *this;
}

void int3::set(int32_t na, int32_t nb, int32_t nc)
{
    a = na;
    b = nb;
    c = nc;
}

// A whole-degree angle's cosine and sine: double with 3.141593, stored float.
static void degree_cos_sin(int32_t degrees, float& c, float& s)
{
    // The short pi shows in the result: 90 degrees gives about 1.5707965, just past the quarter
    // turn, so the cosine is about -1.7e-7 and not 0.
    double theta = (double)(float)degrees * 3.141593 / 180.0;
    c = (float)cos(theta);
    s = (float)sin(theta);
}

// R for one axis: the identity with four elements overwritten (n columns).
template <int N>
static void axis_rotation(float* r, int axis, float c, float s)
{
    // The diagonal lies N + 1 elements apart: 0, 5, 10, 15 for N = 4 and 0, 4, 8 for N = 3.
    for (int i = 0; i < N * N; i++)
        r[i] = (i % (N + 1)) == 0 ? 1.0f : 0.0f;
    // Axis 0 mixes rows 1 and 2, axis 1 rows 0 and 2, axis 2 rows 0 and 1, so a is below b in each
    // case.
    int a = axis == 0 ? 1 : 0;  // the two axes the turn mixes
    int b = axis == 2 ? 1 : 2;
    r[a * N + a] = c;
    r[b * N + b] = c;
    if (axis == 1) {  // Y: R[0] = c, R[2] = s, R[8] = -s
        r[a * N + b] = s;
        r[b * N + a] = -s;
    } else {  // X and Z: first mixed row gets -s in the first column
        // Index a * N + b is column a, row b. For Z with N = 4 this sets r[1] = -s and r[4] = s,
        // so the x axis goes to (c, -s, 0), a turn by minus the angle.
        r[a * N + b] = -s;
        r[b * N + a] = s;
    }
}

// out = a x b for n x n column-ordered matrices.
template <int N>
static void product(const float* a, const float* b, float* out)
{
    // The result is built aside because out may be one of the inputs: rotate_by passes m as both,
    // and writing in place would spoil elements still to be read.
    float t[N * N];
    for (int c = 0; c < N; c++)
        for (int r = 0; r < N; r++) {
            float sum = 0.0f;
            for (int k = 0; k < N; k++)
                sum += a[N * k + r] * b[N * c + k];
            t[N * c + r] = sum;
        }
    memcpy(out, t, sizeof t);
}

template <int N>
static void rotate_by(float* m, int axis, float c, float s)
{
    float r[N * N];
    axis_rotation<N>(r, axis, c, s);
    // The turn is multiplied on the right, so it acts on a point before whatever m already held.
    product<N>(m, r, m);
}

// Element-wise work shared by the 4 x 4 and 3 x 3 matrices.
template <class M, class Op>
static M each(const M& a, const M& b, Op op)
{
    // M has no constructor, so r starts undefined; the loop length comes from the array itself and
    // covers all 16 or 9 elements.
    M r;
    for (size_t i = 0; i < sizeof r.m / sizeof r.m[0]; i++)
        r.m[i] = op(a.m[i], b.m[i]);
    return r;
}

template <class M>
static bool same(const M& a, const M& b)
{
    // Exact comparison without tolerance. Written as a negated ==, it makes a matrix holding a NaN
    // unequal even to itself, while 0 and -0 count as equal.
    for (size_t i = 0; i < sizeof a.m / sizeof a.m[0]; i++)
        if (!(a.m[i] == b.m[i]))
            return false;
    return true;
}

void mat4::zero()
{
    for (float& e : m)
        e = 0.0f;
}

void mat4::identity()
{
    for (int i = 0; i < 16; i++)
        m[i] = (i % 5) == 0 ? 1.0f : 0.0f;
}

void mat4::assign(const mat4& o)
{
    memcpy(m, o.m, sizeof m);
}

mat4 mat4::add(const mat4& a, const mat4& b)
{
    return each(a, b, [](float x, float y) { return x + y; });
}

mat4 mat4::subtract(const mat4& a, const mat4& b)
{
    return each(a, b, [](float x, float y) { return x - y; });
}

mat4 mat4::multiply_scalar(const mat4& a, float s)
{
    // The helper takes two matrices, so a is passed twice and the second element is ignored.
    return each(a, a, [s](float x, float) { return x * s; });
}

mat4 mat4::divide_scalar(const mat4& a, float s)
{
    return each(a, a, [s](float x, float) { return x / s; });
}

bool mat4::equals(const mat4& a, const mat4& b)
{
    return same(a, b);
}

mat4 mat4::translated(const mat4& a, const vec3& v)
{
    // The offset is added as it stands, not turned by the matrix as translate does.
    mat4 r = a;
    r.m[12] += v.x;
    r.m[13] += v.y;
    r.m[14] += v.z;
    return r;
}

mat4 mat4::add_mat3(const mat4& a, const mat3& q)
{
    mat4 r = a;
    // The two layouts have different column strides, so the index is rebuilt: q.m[5], column 1 and
    // row 2, lands on r.m[6].
    for (int c = 0; c < 3; c++)
        for (int row = 0; row < 3; row++)
            r.m[4 * c + row] += q.m[3 * c + row];
    return r;
}

mat4 mat4::multiply(const mat4& a, const mat4& b)
{
    mat4 r;
    product<4>(a.m, b.m, r.m);
    return r;
}

void mat4::translate(float x, float y, float z)
{
    // Only column 3 is written and only columns 0 to 2 are read, so no copy is needed. Row 3 is
    // left out, which matches the full product while m[3], m[7] and m[11] are zero. If column 0 is
    // (0, 1, 0), translate(2, 0, 0) adds 2 to m[13].
    for (int r = 0; r < 3; r++)
        m[12 + r] += m[r] * x + m[4 + r] * y + m[8 + r] * z;
}

void mat4::scale_diagonal(float sx, float sy, float sz)
{
    // The off-diagonal elements stay, so this equals a product with a scale matrix only while the
    // 3x3 block is diagonal.
    m[0] *= sx;
    m[5] *= sy;
    m[10] *= sz;
}

void mat4::rotate_x_deg(int32_t degrees)
{
    float c, s;
    degree_cos_sin(degrees, c, s);
    rotate_by<4>(m, 0, c, s);
}

void mat4::rotate_y_deg(int32_t degrees)
{
    float c, s;
    degree_cos_sin(degrees, c, s);
    rotate_by<4>(m, 1, c, s);
}

void mat4::rotate_z_deg(int32_t degrees)
{
    float c, s;
    degree_cos_sin(degrees, c, s);
    rotate_by<4>(m, 2, c, s);
}

void mat4::rotate_x(float radians)
{
    // The radian versions work in float throughout and do not go through degree_cos_sin, so
    // results for the same angle can differ slightly in the last digits.
    rotate_by<4>(m, 0, cosf(radians), sinf(radians));
}

void mat4::rotate_y(float radians)
{
    rotate_by<4>(m, 1, cosf(radians), sinf(radians));
}

void mat4::rotate_z(float radians)
{
    rotate_by<4>(m, 2, cosf(radians), sinf(radians));
}

void mat4::multiply_rotation(mat4 b)
{
    // Twelve floats hold the new columns 0 to 2. They are copied back only after the loops, since
    // each sum still reads the old columns of m.
    float t[12];
    for (int c = 0; c < 3; c++)
        for (int r = 0; r < 4; r++) {
            float sum = 0.0f;
            // Stopping at 3 leaves b's translation and bottom row out of the product.
            for (int k = 0; k < 3; k++)
                sum += m[4 * k + r] * b.m[4 * c + k];
            t[4 * c + r] = sum;
        }
    memcpy(m, t, sizeof t);
}

void mat4::set_rotation(float a0, float a1, float a2, float a4, float a5, float a6, float a8, float a9,
                        float a10)
{
    // Elements 3, 7, 11 and the translation column are not touched, so the matrix must already
    // have been set by identity or another full write.
    m[0] = a0;
    m[1] = a1;
    m[2] = a2;
    m[4] = a4;
    m[5] = a5;
    m[6] = a6;
    m[8] = a8;
    m[9] = a9;
    m[10] = a10;
}

vec3 mat4::transform_point(float x, float y, float z) const
{
    // There is no division by w, so the result is the full transform only for a matrix whose
    // bottom row is 0, 0, 0, 1.
    return vec3{m[0] * x + m[4] * y + m[8] * z + m[12], m[1] * x + m[5] * y + m[9] * z + m[13],
                m[2] * x + m[6] * y + m[10] * z + m[14]};
}

void mat3::zero()
{
    for (float& e : m)
        e = 0.0f;
}

void mat3::identity()
{
    for (int i = 0; i < 9; i++)
        m[i] = (i % 4) == 0 ? 1.0f : 0.0f;
}

void mat3::assign(const mat3& o)
{
    memcpy(m, o.m, sizeof m);
}

mat3 mat3::add(const mat3& a, const mat3& b)
{
    return each(a, b, [](float x, float y) { return x + y; });
}

mat3 mat3::subtract(const mat3& a, const mat3& b)
{
    return each(a, b, [](float x, float y) { return x - y; });
}

mat3 mat3::multiply_scalar(const mat3& a, float s)
{
    return each(a, a, [s](float x, float) { return x * s; });
}

mat3 mat3::divide_scalar(const mat3& a, float s)
{
    return each(a, a, [s](float x, float) { return x / s; });
}

bool mat3::equals(const mat3& a, const mat3& b)
{
    return same(a, b);
}

void mat3::rotate_x_deg(int32_t degrees)
{
    float c, s;
    degree_cos_sin(degrees, c, s);
    rotate_by<3>(m, 0, c, s);
}

void mat3::rotate_y_deg(int32_t degrees)
{
    float c, s;
    degree_cos_sin(degrees, c, s);
    rotate_by<3>(m, 1, c, s);
}

void mat3::rotate_z_deg(int32_t degrees)
{
    float c, s;
    degree_cos_sin(degrees, c, s);
    rotate_by<3>(m, 2, c, s);
}

mat3 mat3::inverse() const
{
    const float* a = m;
    // Expanded along row 0, which in column order is elements 0, 3 and 6.
    float det = a[0] * (a[4] * a[8] - a[5] * a[7]) - a[3] * (a[1] * a[8] - a[2] * a[7]) +
                a[6] * (a[1] * a[5] - a[2] * a[4]);
    mat3 r;
    // Each element is a cofactor, already transposed, over the determinant. For the diagonal 2, 4,
    // 5 the determinant is 40 and the first element is 20 / 40 = 0.5. Nothing guards a small
    // determinant, unlike row_mat4_inverse3.
    r.m[0] = (a[4] * a[8] - a[5] * a[7]) / det;
    r.m[1] = -(a[1] * a[8] - a[2] * a[7]) / det;
    r.m[2] = (a[1] * a[5] - a[2] * a[4]) / det;
    r.m[3] = -(a[3] * a[8] - a[5] * a[6]) / det;
    r.m[4] = (a[0] * a[8] - a[2] * a[6]) / det;
    r.m[5] = -(a[0] * a[5] - a[2] * a[3]) / det;
    r.m[6] = (a[3] * a[7] - a[4] * a[6]) / det;
    r.m[7] = -(a[0] * a[7] - a[1] * a[6]) / det;
    r.m[8] = (a[0] * a[4] - a[1] * a[3]) / det;
    return r;
}

vec3 vertex_normal_from_faces(int32_t vertex, int32_t count, const normal_face* const* faces)
{
    // The sum starts at zero through vec3's member initialisers. Each normal counts with its own
    // length, so longer ones pull harder: (1,0,0) and (0,1,0) sum to (1,1,0) and give about
    // (0.707, 0.707, 0).
    vec3 sum;
    for (int32_t i = 0; i < count; i++)
        for (int k = 0; k < 3; k++)
            if (faces[i]->v[k] == vertex)
                sum = vec3::add(sum, faces[i]->normal);
    return vec3::divide(sum, sum.length());
}

}  // namespace kit3d
