// The kit's value types: rotations to the bit of the double 3.141593, the
// column-ordered compositions, and the flagged vectors' guards.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "demokit/math/kit3d_math.h"
#include "demokit/math/kit3d_rowmat.h"

using namespace kit3d;

// Checks the matrix and vector types against hand-worked values, round trips and products that
// must come to the identity. The mat4 tests start from this identity and read elements in column
// order, with the translation in 12 to 14, while the row_mat4 tests read them in row order. Exact
// comparison is used where the bits or an untouched element matter, a tolerance where rounding
// enters. The two families turn in opposite directions for a positive angle about z.
static mat4 ident4()
{
    mat4 m;
    m.identity();
    return m;
}

static void expect_mat4_near(const mat4& a, const mat4& b, float tol)
{
    for (int i = 0; i < 16; i++)
        EXPECT_NEAR(a.m[i], b.m[i], tol) << "element " << i;
}

TEST(Kit3dMath, WholeDegreeRotationsUseTheShortPi)
{
    mat4 m = ident4();
    m.rotate_x_deg(90);
    EXPECT_EQ(m.m[5], (float)cos(90.0 * 3.141593 / 180.0));
    // 3.141593 exceeds pi by about 3.46e-7. Half of that is the overshoot at 90 degrees, so the
    // cosine comes out near -1.73e-7 instead of 0.
    EXPECT_NEAR(m.m[5], -1.7320511e-07f, 1e-12f);
    EXPECT_EQ(m.m[6], -1.0f);
    EXPECT_EQ(m.m[9], 1.0f);
    EXPECT_EQ(m.m[10], m.m[5]);

    m = ident4();
    m.rotate_y_deg(180);
    // 3.141593 is past pi: the sine is a small negative number.
    EXPECT_EQ(m.m[2], (float)sin(180.0 * 3.141593 / 180.0));
    EXPECT_NEAR(m.m[2], -3.4641022e-07f, 1e-12f);
    EXPECT_EQ(m.m[8], -m.m[2]);
    EXPECT_EQ(m.m[0], -1.0f);

    m = ident4();
    m.rotate_z_deg(90);
    vec3 p = m.transform_point(1, 0, 0);
    EXPECT_NEAR(p.x, 0.0f, 1e-6f);
    // A positive angle takes the x axis to -y, clockwise seen from +z, because element 1 holds
    // minus the sine.
    EXPECT_EQ(p.y, -1.0f);
    EXPECT_EQ(p.z, 0.0f);
}

TEST(Kit3dMath, RotationsTurnBackAndKeepTheLastColumn)
{
    mat4 base = ident4();
    // The block is deliberately no pure rotation: turning back must restore whatever matrix was
    // there, since the two turns cancel each other.
    base.set_rotation(0.5f, 0.2f, -0.3f, 0.1f, 0.9f, 0.4f, -0.2f, 0.3f, 0.7f);
    base.m[3] = 0.25f;
    base.m[12] = 3;
    base.m[13] = -4;
    base.m[14] = 5;
    base.m[15] = 2;
    void (mat4::*turns[3])(float) = {&mat4::rotate_x, &mat4::rotate_y, &mat4::rotate_z};
    for (auto turn : turns) {
        mat4 m = base;
        (m.*turn)(0.7f);
        // Elements 12 to 15 are compared exactly after one turn, because a turn must not move the
        // origin of the matrix.
        for (int i = 12; i < 16; i++)
            EXPECT_EQ(m.m[i], base.m[i]);
        (m.*turn)(-0.7f);
        expect_mat4_near(m, base, 1e-6f);
    }
}

TEST(Kit3dMath, TranslateFollowsTheMatrixAxes)
{
    mat4 m;
    m.zero();
    m.m[1] = 1;   // first column (0, 1, 0, 0)
    m.m[15] = 1;
    // The move runs along the matrix's own first column, here (0, 1, 0), so an x step of 1 lands
    // in element 13 and not in 12.
    m.translate(1, 0, 0);
    EXPECT_EQ(m.m[12], 0.0f);
    EXPECT_EQ(m.m[13], 1.0f);
    EXPECT_EQ(m.m[14], 0.0f);
    EXPECT_EQ(m.m[15], 1.0f);

    mat4 t = mat4::translated(ident4(), vec3{1, 2, 3});
    EXPECT_EQ(t.m[12], 1.0f);
    EXPECT_EQ(t.m[14], 3.0f);
}

TEST(Kit3dMath, ScaleDiagonalTouchesOnlyTheDiagonal)
{
    mat4 m = ident4();
    // Two turns fill elements off the diagonal. On an identity matrix a real scale would give the
    // same result and the test could not tell them apart.
    m.rotate_z_deg(30);
    m.rotate_x_deg(20);
    mat4 before = m;
    m.scale_diagonal(2, 2, 2);
    for (int i = 0; i < 16; i++) {
        if (i == 0 || i == 5 || i == 10)
            EXPECT_EQ(m.m[i], before.m[i] * 2) << i;
        else
            EXPECT_EQ(m.m[i], before.m[i]) << i;
    }
}

TEST(Kit3dMath, MultiplyComposesLikeOpenGL)
{
    mat4 t = ident4();
    t.translate(1, 2, 3);
    mat4 r = ident4();
    r.rotate_z_deg(90);
    // t x r: the turn first, then the move.
    vec3 p = mat4::multiply(t, r).transform_point(1, 0, 0);
    // The turn takes (1, 0, 0) to (0, -1, 0) and the move adds (1, 2, 3), giving (1, 1, 3). The
    // other order would give (2, -2, 3).
    EXPECT_NEAR(p.x, 1.0f, 1e-6f);
    EXPECT_NEAR(p.y, 1.0f, 1e-6f);
    EXPECT_NEAR(p.z, 3.0f, 1e-6f);
    // multiply_rotation is the product with b's 3x3 block, column 3 kept.
    mat4 m = t;
    mat4 b = r;
    // Elements 12 and 3 lie outside b's 3x3 block and must be ignored, so the expected product
    // uses r without them. Tolerance 0 asks for equal values.
    b.m[12] = 9;
    b.m[3] = 7;
    m.multiply_rotation(b);
    expect_mat4_near(m, mat4::multiply(t, r), 0);
}

TEST(Kit3dMath, EqualsComparesAsFloats)
{
    mat4 a = ident4(), b = ident4();
    // Zeros of opposite sign differ in bits yet count as equal, while a NaN with the same bits on
    // both sides does not. A byte comparison would get both cases wrong.
    a.m[7] = 0.0f;
    b.m[7] = -0.0f;
    EXPECT_TRUE(mat4::equals(a, b));
    a.m[3] = std::numeric_limits<float>::quiet_NaN();
    b.m[3] = a.m[3];
    EXPECT_FALSE(mat4::equals(a, b));
    mat3 c, d;
    c.identity();
    d.identity();
    EXPECT_TRUE(mat3::equals(c, d));
    d.m[4] = NAN;
    EXPECT_FALSE(mat3::equals(c, d));
}

TEST(Kit3dMath, Mat3InverseOfATurnIsTheTurnBack)
{
    mat3 i;
    i.identity();
    EXPECT_TRUE(mat3::equals(i.inverse(), i));
    mat3 fwd = i, back = i;
    fwd.rotate_x_deg(30);
    back.rotate_x_deg(-30);
    mat3 inv = fwd.inverse();
    for (int k = 0; k < 9; k++)
        EXPECT_NEAR(inv.m[k], back.m[k], 1e-6f) << k;
}

TEST(Kit3dMath, VertexNormalCountsEveryNaming)
{
    // Face a names vertex 3 twice and face b once, so the sum is 2 * (0, 0, 1) + (1, 0, 0) = (1,
    // 0, 2), of length sqrt(5). Vertex 9 is in neither face, and normalising its zero sum gives
    // NaN.
    normal_face a{{0, 0, 0}, {3, 1, 3}, vec3{0, 0, 1}};
    normal_face b{{0, 0, 0}, {2, 3, 4}, vec3{1, 0, 0}};
    const normal_face* faces[2] = {&a, &b};
    vec3 n = vertex_normal_from_faces(3, 2, faces);
    float l = sqrtf(5.0f);
    EXPECT_FLOAT_EQ(n.x, 1 / l);
    EXPECT_FLOAT_EQ(n.z, 2 / l);
    EXPECT_TRUE(std::isnan(vertex_normal_from_faces(9, 2, faces).x));
}

TEST(Kit3dMath, VectorOperations)
{
    vec3 c = vec3::cross(vec3{1, 0, 0}, vec3{0, 1, 0});
    EXPECT_EQ(c.z, 1.0f);
    vec3 v{-3, 4, -0.0f};
    vec3 a = v.absolute();
    EXPECT_EQ(a.x, 3.0f);
    // absolute changes v itself besides returning the result: the -0.0 stored in v has lost its
    // sign.
    EXPECT_FALSE(std::signbit(v.z));
    EXPECT_EQ(v.length(), 5.0f);
    EXPECT_EQ(v.length_squared(), 25.0f);
}

struct normalise_case {
    flagged_vec3 in, out;
};

TEST(Kit3dRowMat, Normalise)
{
    // The first number is the flag. Flag 0 is left alone. Flag 1 is divided by its length, (3, 0,
    // 4) / 5, and becomes 2; a vector too short to divide becomes zero, also with flag 2. Flag 2
    // counts as done, so (3, 0, 4) stays even though its length is 5.
    const normalise_case cases[] = {
        {{0, 5, 0, 0}, {0, 5, 0, 0}},
        {{1, 3, 0, 4}, {2, 0.6f, 0, 0.8f}},
        {{1, 1e-9f, 0, 0}, {2, 0, 0, 0}},
        {{1, 0, 0, 0}, {2, 0, 0, 0}},
        {{2, 3, 0, 4}, {2, 3, 0, 4}},
    };
    for (const auto& c : cases) {
        flagged_vec3 v = c.in;
        v.normalise();
        EXPECT_EQ(v.flag, c.out.flag);
        EXPECT_FLOAT_EQ(v.x, c.out.x);
        EXPECT_FLOAT_EQ(v.y, c.out.y);
        EXPECT_FLOAT_EQ(v.z, c.out.z);
        flagged_vec3 again = v;
        again.normalise();
        EXPECT_EQ(memcmp(&again, &v, sizeof v), 0);
    }
}

TEST(Kit3dRowMat, FlaggedOperationsAndTheirNoValueResult)
{
    flagged_vec3 out{};
    // Scaling carries flag 2 over, whereas a flag 0 operand gives the zero vector with flag 1. Add
    // and subtract set flag 1 even when an operand has 2.
    flagged_scale(flagged_vec3{2, 1, 2, 3}, 2, out);
    EXPECT_EQ(out.flag, 2);
    EXPECT_EQ(out.z, 6.0f);
    flagged_scale(flagged_vec3{0, 1, 2, 3}, 2, out);
    EXPECT_EQ(out.flag, 1);
    EXPECT_EQ(out.x, 0.0f);
    flagged_add(flagged_vec3{0, 1, 1, 1}, flagged_vec3{1, 2, 2, 2}, out);
    EXPECT_EQ(out.flag, 1);
    EXPECT_EQ(out.x + out.y + out.z, 0.0f);
    flagged_subtract(flagged_vec3{2, 5, 5, 5}, flagged_vec3{1, 2, 3, 4}, out);
    EXPECT_EQ(out.flag, 1);
    EXPECT_EQ(out.z, 1.0f);
    flagged_cross(flagged_vec3{1, 0, 1, 0}, flagged_vec3{1, 0, 0, 1}, out);
    EXPECT_EQ(out.x, 1.0f);
    flagged_cross(flagged_vec3{1, 0, 1, 0}, flagged_vec3{0, 0, 0, 1}, out);
    EXPECT_EQ(out.x, 0.0f);
}

TEST(Kit3dRowMat, EulerTurnsRightHanded)
{
    // About z by +90: x goes to y (rows read as x' = M[0]x + M[1]y + M[2]z).
    flagged_vec3 v{2, 1, 0, 0};
    rotate_euler(v, 0, 0, M_PI / 2);
    // The turn lowers the flag from 2 to 1, so a later normalise would work on the vector again.
    EXPECT_EQ(v.flag, 1);
    EXPECT_NEAR(v.x, 0.0f, 1e-6f);
    EXPECT_NEAR(v.y, 1.0f, 1e-6f);
    row_mat4 r;
    r.identity();
    r.set_euler(0.3f, -0.2f, 0.9f);
    row_mat4 t = r;
    t.transpose();
    row_mat4 p;
    // A matrix times its transpose is the identity just when its rows are perpendicular unit
    // vectors. Indices divisible by 5 are the diagonal.
    row_mat4_multiply(r, t, p);
    for (int i = 0; i < 16; i++)
        EXPECT_NEAR(p.m[i], (i % 5) == 0 ? 1.0f : 0.0f, 1e-6f) << i;
}

TEST(Kit3dRowMat, Inverse3)
{
    row_mat4 singular;
    for (float& e : singular.m)
        e = 1.0f;
    row_mat4 dst;
    // Filling with 7 first shows that the result is written in full, including the elements
    // outside the 3x3 block.
    for (float& e : dst.m)
        e = 7.0f;
    row_mat4_inverse3(singular, dst);
    for (int i = 0; i < 16; i++)
        EXPECT_EQ(dst.m[i], (i % 5) == 0 ? 1.0f : 0.0f) << i;

    row_mat4 r;
    r.identity();
    r.set_euler(0.4f, 0.1f, -0.6f);
    // Doubling one element stops the transpose from passing as the inverse.
    r.m[0] *= 2;
    r.m[3] = 5;
    r.m[12] = 6;
    for (float& e : dst.m)
        e = 7.0f;
    row_mat4_inverse3(r, dst);
    row_mat4 p;
    // The inverse covers the 3x3 block alone, so the 5 and the 6 must leave r before the product
    // can be the identity.
    r.m[3] = r.m[12] = 0;
    row_mat4_multiply(r, dst, p);
    for (int i = 0; i < 16; i++)
        EXPECT_NEAR(p.m[i], (i % 5) == 0 ? 1.0f : 0.0f, 1e-6f) << i;
    EXPECT_EQ(dst.m[15], 1.0f);
    EXPECT_EQ(dst.m[12], 0.0f);
}

TEST(Kit3dRowMat, AddScaleTranspose)
{
    row_mat4 a, b, out;
    for (int i = 0; i < 16; i++) {
        a.m[i] = (float)i;
        b.m[i] = 1.0f;
    }
    row_mat4_add(a, b, out);
    EXPECT_EQ(out.m[15], 16.0f);
    row_mat4_scale(a, 0.5f, out);
    EXPECT_EQ(out.m[3], 1.5f);
    a.transpose();
    // Element i holds i, so row 0, column 1 receives the old row 1, column 0, which is 4. Likewise
    // element 14 receives 11.
    EXPECT_EQ(a.m[1], 4.0f);
    EXPECT_EQ(a.m[14], 11.0f);
    EXPECT_EQ(a.m[5], 5.0f);
}
