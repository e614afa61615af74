// The tube along a curve, read back through GL feedback: each step is one
// triangle strip of 2 x segments triangles between two rings.
#include <gtest/gtest.h>

#include <cmath>

#include "demokit/curves/kit3d_tube.h"
#include "tests/demokit/kit3d_gl_fixture.h"

using namespace kit3d;

namespace {

// A loop of 12 points on a circle of radius 16 in the x-y plane, every
// radius r.
kit3d_curve circle_curve(float r)
{
    kit3d_curve c;
    for (int i = 0; i < 12; i++) {
        double a = i * 2.0 * M_PI / 12.0;
        c.points.push_back(flagged_vec3{1, (float)(16.0 * cos(a)), (float)(16.0 * sin(a)), 0.0f});
        c.attrib.push_back(flagged_vec3{1, r, 0.0f, 0.0f});
    }
    c.count = 12;
    return c;
}

// Point i at (4i - 20, 0, 0): straight spans between 1 and 9.
kit3d_curve straight_curve(float r)
{
    kit3d_curve c;
    for (int i = 0; i < 11; i++) {
        c.points.push_back(flagged_vec3{1, 4.0f * i - 20.0f, 0.0f, 0.0f});
        c.attrib.push_back(flagged_vec3{1, r, 0.0f, 0.0f});
    }
    c.count = 11;
    return c;
}

struct obj_point {
    double x, y, z;
};

obj_point object_of(const kit3d_fb_vertex& v)
{
    return obj_point{v.x - Kit3dGlTest::W / 2.0, v.y - Kit3dGlTest::H / 2.0, (0.5 - v.z) * 200.0};
}

double distance(const obj_point& p, const flagged_vec3& c)
{
    return std::sqrt((p.x - c.x) * (p.x - c.x) + (p.y - c.y) * (p.y - c.y) + (p.z - c.z) * (p.z - c.z));
}

// The ring centre at parameter u: the control point itself near a whole
// number, else the curve's position there.
flagged_vec3 centre_at(const kit3d_curve& c, double u)
{
    if (std::fabs(u - std::trunc(u)) < 0.0001)
        return c.points[(size_t)std::trunc(u)];
    flagged_vec3 p{1, 0, 0, 0}, a{1, 0, 0, 0}, b{1, 0, 0, 0};
    c.frame_at((float)u, p, a, b);
    return p;
}

}  // namespace

struct Kit3dTubeTest : Kit3dGlTest {
    std::vector<kit3d_fb_prim> draw(kit3d_curve& c, flagged_vec3 up, double start, double end, int32_t steps,
                                    int32_t segments)
    {
        auto prims = feedback([&] { kit3d_draw_tube(c, up, start, end, steps, segments); });
        EXPECT_EQ(gl_error(), (GLenum)GL_NO_ERROR);
        for (const kit3d_fb_prim& p : prims)
            EXPECT_EQ(p.kind, (GLenum)GL_POLYGON_TOKEN);
        return prims;
    }

    // Every vertex of strip j lies r from the ring centre at u_j or at
    // u_j + dt; both rings are met. u walks as the tube walks it.
    void expect_rings(const kit3d_curve& c, const std::vector<kit3d_fb_prim>& prims, int32_t strips,
                      int32_t segments, double start, double dt, float r)
    {
        ASSERT_EQ(prims.size(), (size_t)(strips * 2 * segments));
        double u = start;
        for (int32_t j = 0; j < strips; j++, u += dt) {
            flagged_vec3 c1 = centre_at(c, u), c2 = centre_at(c, u + dt);
            bool met1 = false, met2 = false;
            for (int32_t t = 0; t < 2 * segments; t++)
                for (const kit3d_fb_vertex& v : prims[(size_t)(j * 2 * segments + t)].v) {
                    obj_point p = object_of(v);
                    double d1 = distance(p, c1), d2 = distance(p, c2);
                    bool on1 = std::fabs(d1 - r) < 2e-3, on2 = std::fabs(d2 - r) < 2e-3;
                    met1 |= on1;
                    met2 |= on2;
                    EXPECT_TRUE(on1 || on2) << "strip " << j << " d " << d1 << " " << d2;
                }
            EXPECT_TRUE(met1 && met2) << "strip " << j;
        }
    }
};

TEST_F(Kit3dTubeTest, StepsCoverTheWholeNumberSpan)
{
    const flagged_vec3 up{1, 0.0f, 0.0f, 1.0f};
    struct {
        double start, end;
        int32_t steps, strips;
        double dt, last;
    } cases[] = {
        {0.0, 10.0, 100, 100, 0.1, 10.0},
        {0.0, 10.5, 100, 104, 0.1, 10.4},
        {2.5, 10.0, 10, 10, 0.8, 10.5},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.end);
        kit3d_curve c = circle_curve(0.5f);
        auto prims = draw(c, up, k.start, k.end, k.steps, 4);
        expect_rings(c, prims, k.strips, 4, k.start, k.dt, 0.5f);
        EXPECT_EQ(c.track_count, 2);
        // The last strip ends on the ring at `last`.
        flagged_vec3 end_centre = centre_at(c, k.last);
        bool reached = false;
        for (size_t t = prims.size() - 8; t < prims.size(); t++)
            for (const kit3d_fb_vertex& v : prims[t].v)
                reached |= std::fabs(distance(object_of(v), end_centre) - 0.5) < 2e-3;
        EXPECT_TRUE(reached);
    }
}

// Along +x with up +z: B = (0, -1, 0), N = (0, 0, -1). Angle 0 is c + r B,
// the next of four (-90 degrees) c - r N.
TEST_F(Kit3dTubeTest, SquareRingsStartOnTheBinormal)
{
    kit3d_curve c = straight_curve(2.0f);
    auto prims = draw(c, flagged_vec3{1, 0.0f, 0.0f, 1.0f}, 3.0, 4.0, 1, 4);
    ASSERT_EQ(prims.size(), 8u);
    ASSERT_EQ(prims[0].v.size(), 3u);
    struct {
        int32_t tri, vertex;
        double x, y, z;
    } cases[] = {
        {0, 0, -8.0, -2.0, 0.0},  // ring 1, angle 0: c + r B
        {0, 1, -4.0, -2.0, 0.0},  // ring 2, angle 0
        {0, 2, -8.0, 0.0, 2.0},   // ring 1, -90 degrees: c - r N
    };
    for (const auto& k : cases) {
        obj_point p = object_of(prims[(size_t)k.tri].v[(size_t)k.vertex]);
        EXPECT_NEAR(p.x, k.x, 1e-4) << k.vertex;
        EXPECT_NEAR(p.y, k.y, 1e-4) << k.vertex;
        EXPECT_NEAR(p.z, k.z, 2e-3) << k.vertex;
    }
    expect_rings(c, prims, 1, 4, 3.0, 1.0, 2.0f);
}

TEST_F(Kit3dTubeTest, SegmentsAreHeldToTheAngleTables)
{
    kit3d_curve c = circle_curve(0.5f);
    const flagged_vec3 up{1, 0.0f, 0.0f, 1.0f};
    auto prims = draw(c, up, 1.0, 2.0, 1, 5000);
    expect_rings(c, prims, 1, KIT3D_TUBE_MAX_SEGMENTS, 1.0, 1.0, 0.5f);
    // Below 1: one segment, a ring of the same point twice.
    auto one = draw(c, up, 1.0, 2.0, 1, -3);
    EXPECT_LE(one.size(), 2u);
}

TEST_F(Kit3dTubeTest, DrawsNothingWithoutStepsOrEnoughTrack)
{
    const flagged_vec3 up{1, 0.0f, 0.0f, 1.0f};
    struct {
        const char* what;
        double start, end;
        int32_t steps;
        int32_t points, attribs;
    } cases[] = {
        {"end 0", 0.0, 0.0, 10, 12, 12},
        {"no steps", 0.0, 10.0, 0, 12, 12},
        {"steps below 0", 0.0, 10.0, -5, 12, 12},
        {"end not finite", 0.0, NAN, 10, 12, 12},
        {"two points", 0.0, 1.0, 10, 2, 2},
        {"short track", 0.0, 10.0, 10, 12, 11},
    };
    for (const auto& k : cases) {
        kit3d_curve c = circle_curve(0.5f);
        c.points.resize((size_t)k.points);
        c.attrib.resize((size_t)k.attribs);
        c.count = std::min(k.points, 12);
        auto prims = draw(c, up, k.start, k.end, k.steps, 8);
        EXPECT_TRUE(prims.empty()) << k.what;
    }
}
