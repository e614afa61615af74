// The scene objects' base: its start, the world box, and the box drawings
// read back through GL feedback.
#include <gtest/gtest.h>

#include "demokit/scene/kit3d_movable.h"
#include "tests/demokit/kit3d_gl_fixture.h"

using namespace kit3d;

// EXPECT_FLOAT_EQ allows only four units in the last place, so an expected 0 has to come out as
// zero or next to it. Results that have been through a sine or cosine need EXPECT_NEAR instead.
static void expect_vec(const vec3& v, float x, float y, float z)
{
    EXPECT_FLOAT_EQ(v.x, x);
    EXPECT_FLOAT_EQ(v.y, y);
    EXPECT_FLOAT_EQ(v.z, z);
}

// A box from lo to hi in local space.
static void set_local_box(movable& m, vec3 lo, vec3 hi)
{
    // lo must not exceed hi on an axis, or the half size there turns negative. For lo (-2, -3, -1)
    // and hi (4, 5, 2) the centre is (1, 1, 0.5) and the half size (3, 4, 1.5).
    box_corners(lo, hi, m.local_corners);
    m.local_center = vec3::divide(vec3::add(lo, hi), 2.0f);
    m.local_half_size = vec3::subtract(hi, m.local_center);
}

TEST(Kit3dMovable, StartsMirroredInZWithAZeroWorld)
{
    movable m;
    for (int i = 0; i < 16; i++) {
        // Elements 0, 5, 10 and 15 are the diagonal, and 10 scales z, so the -1 there is the
        // mirroring.
        float want = (i == 0 || i == 5 || i == 15) ? 1.0f : i == 10 ? -1.0f : 0.0f;
        EXPECT_EQ(m.transform.m[i], want) << i;
        EXPECT_EQ(m.world.m[i], 0.0f) << i;
    }
    EXPECT_TRUE(m.name.empty());
    EXPECT_FALSE(m.show_bounds);
    EXPECT_FALSE(m.highlighted);
    // With world still all zeros, even a box with volume collapses to the origin. World has to be
    // set before update_world_bounds gives a useful box.
    set_local_box(m, vec3{-1, -2, -3}, vec3{1, 2, 3});
    m.update_world_bounds();
    for (const vec3& c : m.world_corners)
        expect_vec(c, 0, 0, 0);
    expect_vec(m.world_half_size, 0, 0, 0);
}

TEST(Kit3dMovable, WorldBoxFollowsWorld)
{
    movable m;
    set_local_box(m, vec3{-1, -1, -1}, vec3{1, 1, 1});
    m.world.identity();
    // Element 12 is the x translation and 13 the y translation, in OpenGL's column order, so the
    // box from -1 to 1 lands at x 4 to 6.
    m.world.m[12] = 5;
    m.update_world_bounds();
    // Corners 0 to 3 go round the low x face and 4 to 7 round the high x face in the same order,
    // which puts 6 opposite 0. box_edges depends on this numbering.
    expect_vec(m.world_corners[0], 4, -1, -1);
    expect_vec(m.world_corners[1], 4, -1, 1);
    expect_vec(m.world_corners[2], 4, 1, 1);
    expect_vec(m.world_corners[3], 4, 1, -1);
    expect_vec(m.world_corners[4], 6, -1, -1);
    expect_vec(m.world_corners[6], 6, 1, 1);
    expect_vec(m.world_center, 5, 0, 0);
    expect_vec(m.world_half_size, 1, 1, 1);
    // An update first saves the centre it replaces: the starting zero here, and (5, 0, 0) on the
    // second call.
    expect_vec(m.previous_world_center, 0, 0, 0);

    m.world.m[13] = 2;
    m.update_world_bounds();
    expect_vec(m.previous_world_center, 5, 0, 0);
    expect_vec(m.world_center, 5, 2, 0);
}

TEST(Kit3dMovable, QuarterTurnSwapsTheExtents)
{
    movable m;
    set_local_box(m, vec3{-3, -1, -0.5f}, vec3{3, 1, 0.5f});
    m.world.identity();
    m.world.rotate_z_deg(90);
    m.update_world_bounds();
    EXPECT_NEAR(m.world_half_size.x, 1.0f, 1e-5f);
    EXPECT_NEAR(m.world_half_size.y, 3.0f, 1e-5f);
    EXPECT_NEAR(m.world_half_size.z, 0.5f, 1e-6f);
    // The world box is rebuilt along the axes, not merely turned. Turning alone takes corner 0
    // from (-3, -1) to (1, -3) or (-1, 3) and corner 6 to the opposite point, so x -1 for corner 0
    // and y 3 for corner 6 could not both hold.
    EXPECT_NEAR(m.world_corners[0].x, -1.0f, 1e-5f);
    EXPECT_NEAR(m.world_corners[6].y, 3.0f, 1e-5f);
}

using Kit3dMovableGl = Kit3dGlTest;

// The twelve edges in drawing order: four along x, then the two face loops.
static const int box_edges[12][2] = {{0, 4}, {1, 5}, {2, 6}, {3, 7}, {0, 1}, {1, 2},
                                     {2, 3}, {3, 0}, {4, 5}, {5, 6}, {6, 7}, {7, 4}};

static void expect_box(const std::vector<kit3d_fb_prim>& prims, const vec3* corners, const float* rgb)
{
    // A failed ASSERT returns from this helper, so the loop never indexes a list that is too
    // short.
    ASSERT_EQ(prims.size(), 12u);
    for (size_t e = 0; e < 12; e++) {
        const kit3d_fb_prim& p = prims[e];
        ASSERT_EQ(p.kind, (GLenum)GL_LINE_TOKEN) << e;
        for (int end = 0; end < 2; end++) {
            // The direction of an edge counts too: edge 0 must run from corner 0 to corner 4, not
            // back.
            const vec3& c = corners[box_edges[e][end]];
            const kit3d_fb_vertex& v = p.v[(size_t)end];
            EXPECT_NEAR(v.x, Kit3dGlTest::win_x(c.x), 1e-4f) << "edge " << e << " end " << end;
            EXPECT_NEAR(v.y, Kit3dGlTest::win_y(c.y), 1e-4f) << "edge " << e << " end " << end;
            EXPECT_NEAR(v.z, Kit3dGlTest::win_z(c.z), 1e-4f) << "edge " << e << " end " << end;
            EXPECT_NEAR(v.r, rgb[0], 1.0f / 255) << e;
            EXPECT_NEAR(v.g, rgb[1], 1.0f / 255) << e;
            EXPECT_NEAR(v.b, rgb[2], 1.0f / 255) << e;
            EXPECT_NEAR(v.a, 1.0f, 1.0f / 255) << e;
        }
    }
}

TEST_F(Kit3dMovableGl, BoxDrawingsInTheirColours)
{
    movable m;
    set_local_box(m, vec3{-2, -3, -1}, vec3{4, 5, 2});
    m.world.identity();
    // The shift by (5, -4) puts the world box at x 3 to 9 and y -7 to 1, so drawing the wrong set
    // of corners cannot pass.
    m.world.m[12] = 5;
    m.world.m[13] = -4;
    m.update_world_bounds();

    struct {
        bool world, highlighted;
        float rgb[3];
    } cases[] = {
        {true, false, {0.4f, 0.3f, 0.7f}},
        {true, true, {0.7f, 0.3f, 0.4f}},
        {false, false, {0.2f, 0.4f, 0.2f}},
        {false, true, {0.9f, 0.3f, 0.2f}},
    };
    for (const auto& c : cases) {
        for (bool lit_before : {false, true}) {
            SCOPED_TRACE(testing::Message() << "world " << c.world << " highlighted " << c.highlighted
                                            << " lit " << lit_before);
            m.highlighted = c.highlighted;
            if (lit_before)
                glEnable(GL_LIGHTING);
            else
                glDisable(GL_LIGHTING);
            auto before = modelview();
            auto prims = feedback([&] {
                if (c.world)
                    m.draw_world_box();
                else
                    m.draw_local_box();
            });
            expect_box(prims, c.world ? m.world_corners : m.local_corners, c.rgb);
            // Lighting ends up enabled even when it was off before the call. A caller that wants
            // it off has to disable it again, whereas the modelview matrix comes back unchanged.
            EXPECT_TRUE(enabled(GL_LIGHTING));
            EXPECT_EQ(modelview(), before);
            EXPECT_EQ(gl_error(), (GLenum)GL_NO_ERROR);
        }
    }
}

TEST_F(Kit3dMovableGl, BoxIsDrawnInTheCurrentSpace)
{
    movable m;
    set_local_box(m, vec3{-1, -1, -1}, vec3{1, 1, 1});
    // Edge 0 spans x -1 to 1 and must appear at 9 to 11 through the modelview matrix alone.
    // m.world stays all zero, so a drawing that applied it would shrink to a point.
    glTranslatef(10, 0, 0);
    auto prims = feedback([&] { m.draw_local_box(); });
    ASSERT_EQ(prims.size(), 12u);
    EXPECT_NEAR(prims[0].v[0].x, win_x(9), 1e-4f);
    EXPECT_NEAR(prims[0].v[1].x, win_x(11), 1e-4f);
}
