// The viewpoint's three modes: eighths of a degree divided toward zero, the
// Euler mode's clamps and wrap, the orbit's distance.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>

#include "demokit/scene/kit3d_camera.h"
#include "tests/stdout_capture.h"

using namespace kit3d;

// The identity with z negated. The camera's matrices start from this, so moves along z appear with
// the opposite sign in the results.
static mat4 mirrored()
{
    mat4 m;
    m.identity();
    m.m[10] = -1.0f;
    return m;
}

// Exact comparison, so an expected matrix has to be built with the same calls in the same order as
// the camera uses.
static void expect_mat4_eq(const mat4& a, const mat4& b)
{
    for (int i = 0; i < 16; i++)
        EXPECT_EQ(a.m[i], b.m[i]) << "element " << i;
}

TEST(Kit3dCamera, StartsInMatrixModeWithItsTables)
{
    camera c;
    EXPECT_EQ(c.mode, CAMERA_MATRIX);
    EXPECT_EQ(c.distance, 10.0f);
    for (const mat4& m : c.matrix_table)
        expect_mat4_eq(m, mirrored());
    mat4 view = mirrored();
    view.rotate_y_deg(180);
    expect_mat4_eq(c.base_view, view);
    EXPECT_NEAR(c.base_view.m[0], -1.0f, 1e-6f);
    // This is the sine of 180 degrees when pi is taken as 3.141593, which is about 3.46e-07 too
    // large. A more precise pi would change the value and fail the check. The sign is left open.
    EXPECT_NEAR(fabsf(c.base_view.m[8]), 3.4641022e-07f, 1e-12f);
    EXPECT_EQ(c.angles.x + c.angles.y + c.angles.z, 0.0f);
}

TEST(Kit3dCamera, NamedConstructorPrintsItsMode)
{
    // This constructor prints the mode, which is why the tests below keep a capture alive around
    // each named camera.
    StdoutCapture out;
    camera c("eye", 1);
    EXPECT_EQ(out.text(), "1\n");
    EXPECT_EQ(c.name, "eye");
    EXPECT_EQ(c.mode, CAMERA_EULER);
}

// One call of move and the whole-degree turns it should cause. Pitch and yaw turn against their
// sign, roll with it.
struct turn_case {
    int32_t mode, pitch, yaw, roll;
    int32_t rx, ry, rz;  // expected whole-degree turns, 0 for none
};

TEST(Kit3dCamera, TurnsInEighthsTowardZero)
{
    // Mode 0 divides by 8: a pitch of 7 gives nothing, 8 gives -1, and -9 gives 9 / 8 = 1. Mode 2
    // divides by 4: a pitch of 3 gives nothing, 4 gives -1, and a roll of 12 gives 3.
    const turn_case cases[] = {
        {0, 7, 0, 0, 0, 0, 0},   {0, 8, 0, 0, -1, 0, 0}, {0, -9, 0, 0, 1, 0, 0},
        {0, 0, 16, 0, 0, -2, 0}, {0, 0, 0, 24, 0, 0, 3}, {2, 3, 0, 0, 0, 0, 0},
        {2, 4, 0, 0, -1, 0, 0},  {2, 0, -8, 0, 0, 2, 0}, {2, 0, 0, 12, 0, 0, 3},
    };
    for (const turn_case& t : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << t.mode << " turns " << t.pitch << " " << t.yaw << " "
                                        << t.roll);
        StdoutCapture quiet;
        camera c("c", t.mode);
        quiet.text();
        mat4& r = c.move(t.pitch, t.yaw, t.roll, 0.5f, 0.25f, 0.0f);
        // The result is a reference to the camera's own world matrix, so a later move changes what
        // the caller holds.
        EXPECT_EQ(&r, &c.world);
        mat4 want = mirrored();
        if (t.rx)
            want.rotate_x_deg(t.rx);
        if (t.ry)
            want.rotate_y_deg(t.ry);
        if (t.rz)
            want.rotate_z_deg(t.rz);
        if (t.mode == 0) {
            want.translate(0.5f, 0.25f, 0.0f);
        } else {
            // In orbit mode the placement is rebuilt on each call: the old translation is cleared
            // and the viewpoint is set back by the distance, 10 here. The sideways amounts 0.5 and
            // 0.25 have no effect.
            want.m[12] = want.m[13] = want.m[14] = 0.0f;
            want.translate(0.0f, 0.0f, -10.0f);
        }
        expect_mat4_eq(c.transform, want);
        expect_mat4_eq(c.world, c.transform);
    }
}

TEST(Kit3dCamera, OrbitMovesTheDistance)
{
    StdoutCapture quiet;
    camera c("orbit", 2);
    quiet.text();
    // Only the last amount counts in orbit mode, and it is subtracted: 10 - 1 = 9. The 3 and 4
    // leave x and y at 0.
    c.move(0, 0, 0, 3, 4, 1);
    EXPECT_EQ(c.distance, 9.0f);
    EXPECT_EQ(c.transform.m[12], 0.0f);
    EXPECT_EQ(c.transform.m[13], 0.0f);
    EXPECT_EQ(c.transform.m[14], 9.0f);
    // The orbit's center is added to the placement: z becomes 3 + 10 = 13 once the distance is
    // back at 10.
    c.center.set(1, 2, 3);
    c.move(0, 0, 0, 0, 0, -1);
    EXPECT_EQ(c.distance, 10.0f);
    EXPECT_EQ(c.transform.m[12], 1.0f);
    EXPECT_EQ(c.transform.m[14], 13.0f);
    expect_mat4_eq(c.world, c.transform);
}

TEST(Kit3dCamera, EulerClampsPitchAndRoll)
{
    // A turn of 800 is 100 degrees, past the limit of a quarter turn. The limit is half of
    // 3.141593 rounded to float, so it has to be written with these digits for the exact
    // comparison.
    struct {
        int32_t pitch, roll;
        float x, z;
    } cases[] = {
        {-800, 0, 1.5707964897155762f, 0.0f},
        {800, 0, -1.5707964897155762f, 0.0f},
        {0, 800, 0.0f, 1.5707964897155762f},
        {0, -800, 0.0f, -1.5707964897155762f},
    };
    for (const auto& t : cases) {
        StdoutCapture quiet;
        camera c("e", 1);
        quiet.text();
        c.move(t.pitch, 0, t.roll, 0, 0, 0);
        EXPECT_EQ(c.angles.x, t.x);
        EXPECT_EQ(c.angles.z, t.z);
    }
    // A small turn: (-pitch)/8 whole degrees in float radians.
    StdoutCapture quiet;
    camera c("e", 1);
    quiet.text();
    c.move(-80, 0, 0, 0, 0, 0);
    // The angle is worked out in double and rounded to float once at the end; doing it in float
    // throughout could miss by the last bit.
    EXPECT_EQ(c.angles.x, (float)(10.0 * 3.141593 / 180.0));
}

TEST(Kit3dCamera, EulerWrapsYaw)
{
    StdoutCapture quiet;
    camera c("e", 1);
    quiet.text();
    c.angles.y = 6.3f;
    c.move(0, 0, 0, 0, 0, 0);
    // One turn here is 2 * 3.141593 = 6.283186. It is subtracted in double before rounding back to
    // float, and the expected value follows the same steps.
    EXPECT_EQ(c.angles.y, (float)((double)6.3f - 6.283186));
    EXPECT_NEAR(c.angles.y, 0.016814f, 1e-6f);
    c.angles.y = -0.1f;
    c.move(0, 0, 0, 0, 0, 0);
    EXPECT_EQ(c.angles.y, (float)((double)-0.1f + 6.283186));
    EXPECT_NEAR(c.angles.y, 6.183186f, 1e-6f);
    // A yaw set far out of range still ends in one turn, and soon.
    c.angles.y = 1e30f;
    // At 1e30 a float does not change when one turn is subtracted, so wrapping by repeated
    // subtraction would never finish.
    c.move(0, 0, 0, 0, 0, 0);
    EXPECT_GE(c.angles.y, 0.0f);
    EXPECT_LE(c.angles.y, 6.283186f);
}

TEST(Kit3dCamera, EulerMovesAlongTheYawOnly)
{
    StdoutCapture quiet;
    camera c("e", 1);
    quiet.text();
    c.move(-80, 0, 0, 0, 0, 2);  // pitch up 10 degrees, move 2 along z
    EXPECT_EQ(c.transform.m[12], 0.0f);
    EXPECT_EQ(c.transform.m[13], 0.0f);
    EXPECT_EQ(c.transform.m[14], -2.0f);  // z is mirrored
    // The translation comes after the yaw but before pitch and roll, so looking up does not lift
    // the viewpoint. Applied after the pitch, the move of 2 would change the height by about 0.35.
    mat4 want = mirrored();
    want.rotate_y(c.angles.y);
    want.translate(0, 0, 2);
    want.rotate_x(c.angles.x);
    want.rotate_z(c.angles.z);
    expect_mat4_eq(c.transform, want);
    // The translation is kept across calls, the rotation rebuilt.
    c.move(0, 0, 0, 0, 0, 0);
    EXPECT_EQ(c.transform.m[14], -2.0f);
    EXPECT_EQ(c.transform.m[10], want.m[10]);
}

TEST(Kit3dCamera, OtherModesOnlyCopyAndResetKeepsThePlacement)
{
    StdoutCapture quiet;
    // Mode 7 is none of the three handled modes, so the turns and moves are ignored and transform
    // is only copied to world.
    camera c("x", 7);
    quiet.text();
    c.transform.m[12] = 4;
    c.move(80, 80, 80, 1, 1, 1);
    expect_mat4_eq(c.world, c.transform);
    EXPECT_EQ(c.transform.m[12], 4.0f);
    c.distance = 3;
    c.angles.set(1, 2, 3);
    c.matrix_table[5].zero();
    // Restores distance, angles and the matrix table, but leaves transform and mode alone, so the
    // camera stays where it was placed.
    c.reset();
    EXPECT_EQ(c.distance, 10.0f);
    EXPECT_EQ(c.angles.y, 0.0f);
    expect_mat4_eq(c.matrix_table[5], mirrored());
    EXPECT_EQ(c.transform.m[12], 4.0f);
    EXPECT_EQ(c.mode, 7);
}

TEST(Kit3dCamera, ExtremeTurnsStayDefined)
{
    for (int32_t mode : {0, 1, 2}) {
        StdoutCapture quiet;
        camera c("x", mode);
        quiet.text();
        // Negating INT_MIN does not fit in an int and is undefined, and pitch and yaw are negated
        // on their way to degrees. INT_MAX then follows on the same camera, to test adding to an
        // already extreme state.
        c.move(INT_MIN, INT_MIN, INT_MIN, 0, 0, 0);
        c.move(INT_MAX, INT_MAX, INT_MAX, 0, 0, 0);
        for (float e : c.world.m)
            EXPECT_TRUE(std::isfinite(e));
    }
}
