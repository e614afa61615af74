/*
 * Checks the curve, range mapping, projection, rotation and normal helpers on inputs whose results
 * can be worked out by hand. The curve tests call gfx_factorials_init first, because the curve
 * takes its weights from a factorial table of limited size. Projection reads the global frame
 * size, so its test saves and restores it. Comparisons are exact where the arithmetic allows it
 * and use a tolerance where a rounded pi enters.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "app/engine_state.h"
#include "app/log.h"
#include "gfx/gfx_geom.h"
#include "gfx/gfxlib.h"
#include "tests/log_capture.h"

namespace {

TEST(GfxBezier, SixPointEndsAreExact)
{
    gfx_factorials_init();
    const double pts[12] = {3.25, -7.5, 100.0, 40.0, -20.0, 300.5, 640.0, 0.0, 12.0, 480.0, 77.75, 9.125};
    // Each point takes two doubles, so the last of the 1025 points starts at 2 x 1024. The -1
    // filling would show a point that was not written.
    std::vector<double> out(2 * 1025, -1.0);
    gfx_bezier_curve(6, pts, 1025, out.data());
    EXPECT_EQ(out[0], pts[0]);
    EXPECT_EQ(out[1], pts[1]);
    EXPECT_EQ(out[2 * 1024], pts[10]);
    EXPECT_EQ(out[2 * 1024 + 1], pts[11]);
}

TEST(GfxBezier, ThreePointMiddleAndSinglePoint)
{
    gfx_factorials_init();
    const double pts[6] = {0, 0, 1, 2, 2, 0};
    double out[6] = {};
    gfx_bezier_curve(3, pts, 3, out);
    // At t = 0.5 the weights are 1/4, 1/2, 1/4, so x = 0.5 x 1 + 0.25 x 2 = 1 and y = 0.5 x 2 = 1.
    EXPECT_DOUBLE_EQ(out[2], 1.0);
    EXPECT_DOUBLE_EQ(out[3], 1.0);
    EXPECT_DOUBLE_EQ(out[4], 2.0);
    EXPECT_DOUBLE_EQ(out[5], 0.0);

    double one[2] = {-1, -1};
    gfx_bezier_curve(3, pts, 1, one);  // the point at t = 0
    EXPECT_EQ(one[0], 0.0);
    EXPECT_EQ(one[1], 0.0);

    double untouched[2] = {5, 5};
    // A count of zero or less writes nothing.
    gfx_bezier_curve(3, pts, 0, untouched);
    gfx_bezier_curve(3, pts, -4, untouched);
    EXPECT_EQ(untouched[0], 5.0);
}

TEST(GfxBezier, TooManyPointsLogEveryMissingFactorialAndGiveNoCurve)
{
    gfx_factorials_init();
    std::vector<double> pts(2 * 34, 1.0);
    double out[4] = {9, 9, 9, 9};
    LogCapture log;
    gfx_bezier_curve(34, pts.data(), 2, out);
    // Per point: 33! in every one of the 34 terms, 33! as i! in the last term
    // and as (n - 1 - i)! in the first.
    auto lines = log.lines();
    // That makes 34 + 1 + 1 = 36 lines for each of the two points.
    EXPECT_EQ(lines, std::vector<std::string>(2 * 36, "under fac!"));
    for (double v : out)
        EXPECT_EQ(v, 0.0);

    // Capture starts afresh here, so the lines logged above do not count against the next call.
    log.start();
    gfx_bezier_curve(33, pts.data(), 2, out);
    EXPECT_TRUE(log.lines().empty()) << "33 control points stay within the table";
    // The control points are all 1 and the weights add up to 1, so the curve stays at 1.
    EXPECT_DOUBLE_EQ(out[2], 1.0);
}

TEST(GfxGeom, Bezier2AndMapRange)
{
    EXPECT_EQ(gfx_bezier2(0, 1, 0, 0.5f), 0.5f);
    EXPECT_EQ(gfx_bezier2(2, 7, 5, 0.0f), 2.0f);
    EXPECT_EQ(gfx_bezier2(2, 7, 5, 1.0f), 5.0f);

    // Between the ends the step is (v - lo) x (b - a) / (hi - lo + 1), truncated: 5 x 100 / 11
    // gives 45, not 50. At or beyond an end the result is that end's value. With lo above hi the
    // low end is tested first, so 5 in 5..4 gives a. The last case needs more than 32 bits for b -
    // a.
    struct {
        int v, lo, hi, a, b, want;
    } cases[] = {
        {5, 0, 10, 0, 100, 45},   {10, 0, 10, 0, 100, 100},  {0, 0, 10, 0, 100, 0},
        {9, 0, 10, 0, 100, 81},   {-3, 0, 10, 0, 100, 0},    {11, 0, 10, 0, 100, 100},
        {5, 0, 10, 100, 0, 55},   {1, 0, 10, -7, 7, -6},     {4, 5, 4, 1, 2, 1},
        {5, 5, 4, 1, 2, 1},       {6, 5, 4, 1, 2, 2},        {1, 0, 2147483647, -2147483647, 2147483647, -2147483646},
    };
    for (auto& c : cases)
        EXPECT_EQ(gfx_map_range(c.v, c.lo, c.hi, c.a, c.b), c.want) << c.v << " " << c.lo << " " << c.hi;
}

TEST(GfxGeom, ProjectAroundTheFrameCentre)
{
    int32_t w = frame_width, h = frame_height;
    frame_width = 640;
    frame_height = 480;
    float x = 1, y = 1, z = 2;
    gfx_project(&x, &y, &z, 100);
    // 320 + 1 x 100 / 2 = 370. The y axis is turned over, so 240 - 50 = 190.
    EXPECT_EQ(x, 370.0f);
    EXPECT_EQ(y, 190.0f);
    EXPECT_EQ(z, 2.0f);
    // Depths that are zero, negative, tiny or not a number are replaced by 0.00001, and the new
    // depth is written back through z. Even 0.0001, which is larger than the replacement, is
    // replaced.
    for (float bad : {0.0f, -3.0f, 0.0001f, NAN}) {
        x = 1, y = -1, z = bad;
        gfx_project(&x, &y, &z, 1);
        EXPECT_EQ(z, 0.00001f);
        EXPECT_FLOAT_EQ(x, 320.0f + 1.0f / 0.00001f);
        EXPECT_FLOAT_EQ(y, 240.0f + 1.0f / 0.00001f);
    }
    frame_width = 641;  // the centre is the size shifted right
    x = 0, y = 0, z = 1;
    gfx_project(&x, &y, &z, 50);
    EXPECT_EQ(x, 320.0f);
    // The frame size is global, so it is put back for the tests that follow.
    frame_width = w;
    frame_height = h;
}

TEST(GfxGeom, Rotations)
{
    const float pi = 3.14159265358979f;
    float x, y, z;
    gfx_rotate2d(&x, &y, 1, 0, 0, 0, pi / 2);
    EXPECT_NEAR(x, 0.0f, 1e-6);
    EXPECT_NEAR(y, 1.0f, 1e-6);
    // The point lies 2 to the right of the pivot (10, 5), so a half turn puts it 2 to the left.
    gfx_rotate2d(&x, &y, 12, 5, 10, 5, pi);
    EXPECT_NEAR(x, 8.0f, 1e-5);
    EXPECT_NEAR(y, 5.0f, 1e-5);

    gfx_rotate3d(&x, &y, &z, 1.5f, -2.25f, 3.0f, 0, 0, 0);
    EXPECT_EQ(x, 1.5f);
    EXPECT_EQ(y, -2.25f);
    EXPECT_EQ(z, 3.0f);
    gfx_rotate3d(&x, &y, &z, 1, 0, 0, 0, pi / 2, 0);
    EXPECT_NEAR(x, 0.0f, 1e-6);
    EXPECT_NEAR(y, 0.0f, 1e-6);
    EXPECT_NEAR(z, 1.0f, 1e-6);
    // About x: (0, 1, 0) goes to z = -1; about z: (1, 0, 0) goes to y = -1.
    gfx_rotate3d(&x, &y, &z, 0, 1, 0, pi / 2, 0, 0);
    EXPECT_NEAR(y, 0.0f, 1e-6);
    EXPECT_NEAR(z, -1.0f, 1e-6);
    // The sense is opposite to gfx_rotate2d, which takes (1, 0) to y = +1 for the same angle.
    gfx_rotate3d(&x, &y, &z, 1, 0, 0, 0, 0, pi / 2);
    EXPECT_NEAR(x, 0.0f, 1e-6);
    EXPECT_NEAR(y, -1.0f, 1e-6);

    float ox, oy, oz;
    gfx_rotate3d_offset(&ox, &oy, &oz, 1, 2, 3, 0.5f, -1, 2, 0.3f, 0.7f, -1.1f);
    // The offset is added before the turn: 1 + 0.5, 2 - 1 and 3 + 2. These sums are exact in
    // float, so the results can be compared exactly.
    gfx_rotate3d(&x, &y, &z, 1.5f, 1, 5, 0.3f, 0.7f, -1.1f);
    EXPECT_EQ(ox, x);
    EXPECT_EQ(oy, y);
    EXPECT_EQ(oz, z);
}

TEST(GfxGeom, TriangleNormal)
{
    float x, y, z;
    gfx_tri_normal(&x, &y, &z, 0, 0, 0, 1, 0, 0, 0, 1, 0);
    EXPECT_EQ(x, 0.0f);
    EXPECT_EQ(y, 0.0f);
    EXPECT_EQ(z, 1.0f);
    // The edges (0, 3, 0) and (0, 0, 4) have the cross product (12, 0, 0), which is scaled to
    // length 1.
    gfx_tri_normal(&x, &y, &z, 0, 0, 0, 0, 3, 0, 0, 0, 4);
    EXPECT_EQ(x, 1.0f);
    // Corners on one line, or all three the same: no normal.
    gfx_tri_normal(&x, &y, &z, 0, 0, 0, 1, 1, 1, 2, 2, 2);
    EXPECT_EQ(x, 0.0f);
    EXPECT_EQ(y, 0.0f);
    EXPECT_EQ(z, 0.0f);
    gfx_tri_normal(&x, &y, &z, 5, 5, 5, 5, 5, 5, 5, 5, 5);
    EXPECT_EQ(x + y + z, 0.0f);
}

}  // namespace
