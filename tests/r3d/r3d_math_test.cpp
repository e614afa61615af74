/*
 * Checks the matrix builders, product, inverse and plane transform against hand-worked points and
 * formulas. Points are row vectors multiplied from the left, so rows 0 to 2 hold the images of the
 * axes and row 3 the translation. The builders change a matrix in place and put the new step ahead
 * of those already in it, so the tests start from identity() and the order of the calls matters.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "r3d/r3d_math.h"

namespace {

const float kPi2 = 1.57079632679f;

struct vec3 {
    float x, y, z;
};

// Takes p as the row (x, y, z, 1) times m. Column 3 is left out and nothing is divided by w.
vec3 apply(const r3d_mat4& m, vec3 p)
{
    const float(*a)[4] = m.m;
    return {p.x * a[0][0] + p.y * a[1][0] + p.z * a[2][0] + a[3][0],
            p.x * a[0][1] + p.y * a[1][1] + p.z * a[2][1] + a[3][1],
            p.x * a[0][2] + p.y * a[1][2] + p.z * a[2][2] + a[3][2]};
}

// The tolerance is needed because kPi2 is a rounded quarter turn, whose cosine is not exactly 0.
void expect_near(vec3 got, vec3 want)
{
    EXPECT_NEAR(got.x, want.x, 1e-5f);
    EXPECT_NEAR(got.y, want.y, 1e-5f);
    EXPECT_NEAR(got.z, want.z, 1e-5f);
}

void expect_mat_near(const r3d_mat4& got, const r3d_mat4& want, float tol = 1e-5f)
{
    for (int i = 0; i < 4; i++)
        for (int j = 0; j < 4; j++)
            EXPECT_NEAR(got.m[i][j], want.m[i][j], tol) << i << "," << j;
}

r3d_mat4 identity()
{
    r3d_mat4 m;
    // Returned by value: the matrix is copied out through the pointer before the local m goes
    // away.
    return *r3d_mat_identity(&m);
}

// A matrix of assorted values from -3 to 3.
r3d_mat4 sample(uint32_t seed)
{
    r3d_mat4 m;
    for (int i = 0; i < 4; i++)
        for (int j = 0; j < 4; j++) {
            // Unsigned arithmetic wraps, so a seed gives the same matrix on each run.
            seed = seed * 1103515245u + 12345u;
            m.m[i][j] = (float)((seed >> 16) % 601) / 100.0f - 3.0f;
        }
    return m;
}

TEST(R3dMath, RotationsTurnTheAxesRightHanded)
{
    r3d_mat4 m = identity();
    r3d_mat_rotate_x(&m, kPi2);
    expect_near(apply(m, {0, 1, 0}), {0, 0, 1});
    m = identity();
    r3d_mat_rotate_y(&m, kPi2);
    expect_near(apply(m, {0, 0, 1}), {1, 0, 0});
    m = identity();
    r3d_mat_rotate_z(&m, kPi2);
    expect_near(apply(m, {1, 0, 0}), {0, 1, 0});
}

TEST(R3dMath, TheBuilderCalledLastActsFirst)
{
    r3d_mat4 m = identity();
    r3d_mat_translate(&m, 10, 0, 0);
    r3d_mat_rotate_z(&m, kPi2);
    // The point is turned to (0, 1, 0) first and then moved by 10 along x.
    expect_near(apply(m, {1, 0, 0}), {10, 1, 0});

    // The other order moves first, then turns the moved point.
    m = identity();
    r3d_mat_rotate_z(&m, kPi2);
    r3d_mat_translate(&m, 10, 0, 0);
    expect_near(apply(m, {1, 0, 0}), {0, 11, 0});
}

TEST(R3dMath, ProductIsBTimesAWhateverTheOutputAliases)
{
    r3d_mat4 a = sample(3), b = sample(17), want;
    // memcmp below wants identical bits, so the order of the additions matters: floats summed in
    // another order may round differently.
    for (int i = 0; i < 4; i++)
        for (int j = 0; j < 4; j++)
            want.m[i][j] = b.m[i][0] * a.m[0][j] + b.m[i][1] * a.m[1][j] + b.m[i][2] * a.m[2][j] +
                           b.m[i][3] * a.m[3][j];
    r3d_mat4 out;
    r3d_mat_mul(&a, &b, &out);
    EXPECT_EQ(memcmp(&out, &want, sizeof out), 0);
    r3d_mat4 a2 = a;
    // Here and below the output is also an input, so entries stored as soon as they are computed
    // would spoil values that later sums still need.
    r3d_mat_mul(&a2, &b, &a2);
    EXPECT_EQ(memcmp(&a2, &want, sizeof want), 0);
    r3d_mat4 b2 = b;
    r3d_mat_mul(&a, &b2, &b2);
    EXPECT_EQ(memcmp(&b2, &want, sizeof want), 0);
}

TEST(R3dMath, ScaleWMultipliesOnlyRowThree)
{
    r3d_mat4 m = identity();
    r3d_mat_scale_w(&m, 2);
    r3d_mat4 want = identity();
    want.m[3][3] = 2;
    expect_mat_near(m, want);

    m = identity();
    r3d_mat_rotate_y(&m, 0.7f);
    r3d_mat_translate(&m, 3, -4, 5);
    r3d_mat4 before = m;
    r3d_mat_scale_w(&m, 2);
    for (int i = 0; i < 3; i++)
        for (int j = 0; j < 4; j++)
            EXPECT_EQ(m.m[i][j], before.m[i][j]);
    EXPECT_FLOAT_EQ(m.m[3][0], 2 * before.m[3][0]);
    EXPECT_FLOAT_EQ(m.m[3][1], 2 * before.m[3][1]);
    EXPECT_FLOAT_EQ(m.m[3][2], 2 * before.m[3][2]);
    EXPECT_FLOAT_EQ(m.m[3][3], 2);
}

TEST(R3dMath, InverseOfTranslationAndRotation)
{
    r3d_mat4 t = identity(), inv;
    r3d_mat_translate(&t, 7, -3, 250);
    ASSERT_EQ(invert_matrix(&t, &inv), 1);
    r3d_mat4 want = identity();
    r3d_mat_translate(&want, -7, 3, -250);
    expect_mat_near(inv, want);

    r3d_mat4 r = identity();
    r3d_mat_rotate_x(&r, 0.4f);
    r3d_mat_rotate_y(&r, -1.1f);
    r3d_mat_rotate_z(&r, 2.5f);
    ASSERT_EQ(invert_matrix(&r, &inv), 1);
    // The inverse of a pure rotation is its transpose, hence the swapped indices.
    for (int i = 0; i < 3; i++)
        for (int j = 0; j < 3; j++)
            EXPECT_NEAR(inv.m[i][j], r.m[j][i], 1e-5f);
    for (int j = 0; j < 3; j++)
        EXPECT_EQ(inv.m[3][j], 0.0f);
    EXPECT_EQ(inv.m[3][3], 1.0f);

    // A general affine matrix times its inverse is the identity; column 3
    // of the source is ignored and comes out 0, 0, 0, 1.
    r3d_mat4 g = sample(22), prod;
    ASSERT_EQ(invert_matrix(&g, &inv), 1);
    for (int i = 0; i < 3; i++)
        EXPECT_EQ(inv.m[i][3], 0.0f);
    EXPECT_EQ(inv.m[3][3], 1.0f);
    // The inverse was made without looking at column 3, so the product can be the identity only if
    // g has 0, 0, 0, 1 there.
    g.m[0][3] = g.m[1][3] = g.m[2][3] = 0;
    g.m[3][3] = 1;
    r3d_mat_mul(&inv, &g, &prod);
    expect_mat_near(prod, identity(), 1e-4f);
}

TEST(R3dMath, ZeroDeterminantReturnsZeroAndLeavesTheIdentity)
{
    // inv starts with other values, so the identity found afterwards must have been written by the
    // failing call.
    r3d_mat4 z = sample(9), inv = sample(50);
    z.m[1][0] = z.m[1][1] = z.m[1][2] = 0;  // a zero row
    EXPECT_EQ(invert_matrix(&z, &inv), 0);
    expect_mat_near(inv, identity(), 0);
    r3d_mat4 zero{};
    EXPECT_EQ(invert_matrix(&zero, &inv), 0);
    expect_mat_near(inv, identity(), 0);

    // NaN is no zero determinant: the arithmetic goes on.
    r3d_mat4 n = identity();
    n.m[0][0] = NAN;
    // A NaN determinant does not compare equal to 0, so the call returns 1 although the result
    // holds no usable inverse.
    EXPECT_EQ(invert_matrix(&n, &inv), 1);
    EXPECT_EQ(inv.m[3][3], 1.0f);
}

TEST(R3dMath, PlaneTransform)
{
    r3d_mat4 t = identity();
    r3d_mat_translate(&t, 0, 0, 100);
    // This is the plane z = 500, as nx * x + ny * y + nz * z + d is 0 on it. Moved by 100 it lies
    // at z = 600, so d becomes -600.
    r3d_plane near = {0, 0, 1, -500}, out;
    EXPECT_EQ(r3d_plane_transform(&near, &out, &t), &out);
    EXPECT_FLOAT_EQ(out.nx, 0);
    EXPECT_FLOAT_EQ(out.ny, 0);
    EXPECT_FLOAT_EQ(out.nz, 1);
    EXPECT_FLOAT_EQ(out.d, -600);

    // d = 0: the plane passes through the moved origin (row 3).
    r3d_mat4 m = identity();
    r3d_mat_rotate_y(&m, 0.6f);
    r3d_mat_translate(&m, 40, -20, 70);
    r3d_plane side = {0.8f, 0, 0.6f, 0};
    r3d_plane_transform(&side, &out, &m);
    EXPECT_NEAR(out.nx * m.m[3][0] + out.ny * m.m[3][1] + out.nz * m.m[3][2] + out.d, 0, 1e-3f);
    // A point inside stays inside by the same distance (rotation and move).
    vec3 p = {5, 1, 9};
    vec3 q = apply(m, p);
    // p lies 0.8 * 5 + 0.6 * 9 = 9.4 from side, so q must lie 9.4 from out.
    EXPECT_NEAR(side.nx * p.x + side.ny * p.y + side.nz * p.z + side.d,
                out.nx * q.x + out.ny * q.y + out.nz * q.z + out.d, 1e-3f);

    // The plane may be transformed in place.
    r3d_plane in_place = near;
    r3d_plane_transform(&in_place, &in_place, &t);
    EXPECT_FLOAT_EQ(in_place.d, -600);

    r3d_plane zero = {0, 0, 0, 0};
    r3d_plane_transform(&zero, &out, &m);
    EXPECT_EQ(out.nx, 0);
    EXPECT_EQ(out.ny, 0);
    EXPECT_EQ(out.nz, 0);
    EXPECT_EQ(out.d, 0);
    // No normal but a distance: the point is taken as the origin, unmoved.
    r3d_plane only_d = {0, 0, 0, 5};
    r3d_plane_transform(&only_d, &out, &m);
    EXPECT_EQ(out.d, 0);
}

}  // namespace
