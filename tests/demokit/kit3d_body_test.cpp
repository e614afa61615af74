// The animated figure: its play position, the blended joint matrices read
// back as bone lines, and the figure sets' objects counted through GL
// feedback (object k of the test mesh has k + 1 triangles).
#include <gtest/gtest.h>

#include <sstream>

#include "demokit/figures/kit3d_body.h"
#include "demokit/mesh/kit3d_mesh.h"
#include "tests/demokit/kit3d_gl_fixture.h"
#include "tests/demokit/kit3d_mesh_text.h"
#include "tests/stdout_capture.h"
#include "tools/modelgen/modelgen_bvh.h"

using namespace kit3d;

namespace {

// hip moves along x by 10 a frame; head turns 90 degrees about z in motion
// frame 1.
const char* const two_bones =
    "HIERARCHY ROOT hip { OFFSET 0 0 0 CHANNELS 3 Xposition Yposition Zposition "
    "JOINT head { OFFSET 0 2 0 CHANNELS 3 Zrotation Xrotation Yrotation End Site { OFFSET 0 1 0 } } } "
    "MOTION Frames: 4 Frame Time: 0.1 "
    "0 0 0 0 0 0  10 0 0 90 0 0  20 0 0 0 0 0  30 0 0 0 0 0";

std::unique_ptr<body> body_of(const std::string& text)
{
    StdoutCapture quiet;
    std::istringstream in(text);
    auto b = std::make_unique<body>(in, "b.bvh");
    quiet.text();
    return b;
}

// Objects 0..18, object k made of k + 1 triangles whose first corner is
// at the object's origin.
std::string figure_mesh_text()
{
    std::string text = "v 0 0 0\nv 0.01 0 0\nv 0 0.01 0\n";
    for (int k = 0; k <= 18; k++) {
        text += "o obj" + std::to_string(k) + "\n";
        for (int t = 0; t <= k; t++)
            text += "f 1 2 3\n";
    }
    return text;
}

bool is_identity(const mat4& m)
{
    mat4 id;
    id.identity();
    return mat4::equals(m, id);
}

}  // namespace

TEST(Kit3dBody, UpdateRunsThroughTheFrames)
{
    auto b = body_of(two_bones);
    EXPECT_EQ(b->motion_frames(), 4);
    EXPECT_EQ(b->frame_position, 1.0f);
    EXPECT_EQ(b->figure_style, 1);
    EXPECT_EQ(b->lower_head, 0);
    ASSERT_EQ(b->matrix_stack.size(), 1u);
    EXPECT_TRUE(is_identity(b->matrix_stack.back()));
    const float want[] = {2, 3, 4, 1, 2};
    for (float w : want) {
        b->update();
        EXPECT_EQ(b->frame_position, w);
    }
    // Without motion frames the position stays at 1.
    for (const char* text : {"ROOT r { OFFSET 0 0 0 }", "ROOT r { OFFSET 0 0 0 } Frame Time: 0.5", "garbage"}) {
        auto empty = body_of(text);
        EXPECT_LE(empty->motion_frames(), 0) << text;
        empty->update();
        empty->update();
        EXPECT_EQ(empty->frame_position, 1.0f) << text;
    }
}

struct Kit3dBodyFiles : TempDirTest {
};

TEST_F(Kit3dBodyFiles, MissingMotionMakesNoBody)
{
    StdoutCapture out;
    EXPECT_THROW(body("walk.bvh"), fileNotFound);
    EXPECT_EQ(out.text(), "File \"walk.bvh\" not found.\n");
}

struct Kit3dBodyGl : Kit3dGlTest {
    kit3d_mesh mesh;
    void SetUp() override
    {
        Kit3dGlTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        mesh_from_text(mesh, figure_mesh_text());
        ASSERT_EQ(mesh.object_starts.size(), 20u);
    }
    std::vector<kit3d_fb_prim> draw(body& b, double spread = 1.0)
    {
        auto prims = feedback([&] { b.draw_skeleton(&mesh, 1.0, 1.0, spread); });
        EXPECT_EQ(b.matrix_stack.size(), 1u);
        EXPECT_TRUE(is_identity(b.matrix_stack.back()));
        EXPECT_EQ(gl_error(), (GLenum)GL_NO_ERROR);
        return prims;
    }
};

// Style 0: a red bone to a joint with children, an orange one to an End
// Site; each from the joint's blended origin.
TEST_F(Kit3dBodyGl, BonesFollowTheBlendedFrames)
{
    auto b = body_of(two_bones);
    b->figure_style = 0;
    struct {
        float position;
        float hip_x;  // where the hip stands
    } cases[] = {{1.0f, 10.0f}, {2.25f, 22.5f}, {3.0f, 30.0f}, {4.0f, 0.0f}, {4.5f, 5.0f}, {8.0f, 0.0f}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.position);
        b->frame_position = k.position;
        auto prims = draw(*b);
        ASSERT_EQ(prims.size(), 2u);
        const kit3d_fb_vertex *a = prims[0].v.data(), *c = prims[1].v.data();
        EXPECT_FLOAT_EQ(a[0].x, win_x(k.hip_x));
        EXPECT_FLOAT_EQ(a[0].y, win_y(0));
        EXPECT_FLOAT_EQ(a[1].x, win_x(k.hip_x));
        EXPECT_FLOAT_EQ(a[1].y, win_y(2));
        EXPECT_FLOAT_EQ(a[0].r, 1.0f);
        EXPECT_FLOAT_EQ(a[0].g, 0.1f);
        EXPECT_FLOAT_EQ(a[0].b, 0.1f);
        EXPECT_FLOAT_EQ(c[0].r, 0.9f);
        EXPECT_FLOAT_EQ(c[0].g, 0.5f);
        EXPECT_FLOAT_EQ(c[0].b, 0.0f);
        EXPECT_FLOAT_EQ(c[0].x, win_x(k.hip_x));
        EXPECT_FLOAT_EQ(c[0].y, win_y(2));
    }
    // Motion frame 1 turns the head 90 degrees: its bone points along -x
    // (the turn of (0, 1, 0)); half-way from frame 0 the matrices blend
    // element by element.
    b->frame_position = 1.0f;
    auto turned = draw(*b);
    EXPECT_NEAR(turned[1].v[1].x, win_x(10 - 1), 1e-4);
    EXPECT_NEAR(turned[1].v[1].y, win_y(2), 1e-4);
    b->frame_position = 4.5f;
    auto half = draw(*b);
    EXPECT_NEAR(half[1].v[1].x, win_x(5 - 0.5f), 1e-4);
    EXPECT_NEAR(half[1].v[1].y, win_y(2.5f), 1e-4);
    // Rest pose at zero channels: the bones run along the offsets.
    b->frame_position = 4.0f;
    auto rest = draw(*b);
    EXPECT_FLOAT_EQ(rest[1].v[1].x, win_x(0));
    EXPECT_FLOAT_EQ(rest[1].v[1].y, win_y(3));
}

TEST_F(Kit3dBodyGl, FigureSetOnePlacesTheHead)
{
    auto b = body_of(two_bones);
    b->frame_position = 4.0f;  // motion frame 0: head at (0, 2, 0)
    struct {
        int32_t lower;
        float drop;
    } cases[] = {{0, 0.18f}, {1, 0.28f}, {2, 0.18f}};
    for (const auto& k : cases) {
        b->lower_head = k.lower;
        b->name.clear();
        auto prims = draw(*b);
        // hip has no row; head draws object 18 once (one child).
        ASSERT_EQ(prims.size(), 19u) << k.lower;
        EXPECT_NEAR(prims[0].v[0].x, win_x(0), 1e-4);
        EXPECT_NEAR(prims[0].v[0].y, win_y(2 + 44.16f * k.drop), 1e-3) << k.lower;
        EXPECT_EQ(b->name, "head");
        EXPECT_FALSE(enabled(GL_LIGHTING));
    }
    // "Head" has no row.
    std::string capital = two_bones;
    capital.replace(capital.find("JOINT head"), 10, "JOINT Head");
    auto h = body_of(capital);
    EXPECT_TRUE(draw(*h).empty());
    EXPECT_EQ(h->name, "Head");
    // Style 3 draws nothing; no mesh draws no objects.
    b->figure_style = 3;
    EXPECT_TRUE(draw(*b).empty());
    b->figure_style = 1;
    auto none = feedback([&] { b->draw_skeleton(nullptr, 1, 1, 1); });
    EXPECT_TRUE(none.empty());
}

// Style 2: with spread 1 only rCollar moves, by (2, 0, 0).
TEST_F(Kit3dBodyGl, FigureSetTwoSpreadsTheArms)
{
    auto b = body_of(
        "ROOT base { OFFSET 0 0 0 CHANNELS 1 Xposition "
        "JOINT rCollar { OFFSET -5 0 0 CHANNELS 1 Xrotation End Site { OFFSET -1 0 0 } } "
        "JOINT lCollar { OFFSET 5 0 0 CHANNELS 1 Xrotation End Site { OFFSET 1 0 0 } } } "
        "MOTION Frames: 1 Frame Time: 0.1 0 0 0");
    b->figure_style = 2;
    b->frame_position = 1.0f;  // motion frame 0 (N = 1)
    struct {
        double spread;
        float r_move, l_move;
    } cases[] = {{1.0, 2.0f, 0.0f}, {3.0, 0.0f, 2.0f}, {2.0, 1.0f, 1.0f}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.spread);
        auto prims = draw(*b, k.spread);
        ASSERT_EQ(prims.size(), 4u + 5u);  // objects 3 (rCollar) and 4 (lCollar)
        EXPECT_NEAR(prims[0].v[0].x, win_x(k.r_move - 5 + 46 * (0.05f - 0.01125f)), 1e-3);
        EXPECT_NEAR(prims[0].v[0].y, win_y(46 * (0.014f - 0.45f)), 1e-3);
        EXPECT_NEAR(prims[4].v[0].x, win_x(k.l_move + 5 - 46 * 0.0765f), 1e-3);
        EXPECT_NEAR(prims[4].v[0].y, win_y(-46 * 0.45f), 1e-3);
    }
}

// A joint short of motion matrices uses its last one; a motion without
// frames draws nothing.
TEST_F(Kit3dBodyGl, ShortMotionsDrawSafely)
{
    std::string cut = two_bones;
    cut.resize(cut.rfind("30 0 0") + 6);  // head lacks motion frame 3
    auto b = body_of(cut);
    ASSERT_EQ(b->motion_frames(), 4);
    b->figure_style = 0;
    b->frame_position = 3.0f;  // motion frame 3: hip at 30, head's last is frame 2
    auto prims = draw(*b);
    ASSERT_EQ(prims.size(), 2u);
    EXPECT_FLOAT_EQ(prims[1].v[1].x, win_x(30));
    EXPECT_FLOAT_EQ(prims[1].v[1].y, win_y(3));
    for (const char* text : {"ROOT r { OFFSET 0 0 0 JOINT a { OFFSET 0 1 0 } }",
                             "ROOT r { OFFSET 0 0 0 JOINT a { OFFSET 0 1 0 } } Frame Time: 0.5", ""}) {
        auto empty = body_of(text);
        empty->figure_style = 0;
        EXPECT_TRUE(draw(*empty).empty()) << text;
    }
}

TEST_F(Kit3dBodyGl, TheWalkDrawsEveryFrame)
{
    auto b = body_of(mg_bvh_walk(6));
    ASSERT_EQ(b->motion_frames(), 6);
    glLoadIdentity();
    glScalef(0.5f, 0.5f, 0.5f);
    size_t first = 0;
    for (int f = 0; f < 6; f++) {
        auto prims = draw(*b);
        if (f == 0)
            first = prims.size();
        EXPECT_EQ(prims.size(), first) << f;  // the same objects every frame
        b->update();
    }
    EXPECT_GT(first, 0u);
    EXPECT_EQ(b->frame_position, 1.0f);
}
