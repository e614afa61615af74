// The embedded demo at 160 x 90 with pairs drawing gl_Color: the read-back
// bytes of its scenes, the state they leave and the uniforms they set.
#include <gtest/gtest.h>

#include <cmath>

#include <sstream>

#include "demokit/demo/kit3d_demo.h"
#include "demokit/figures/kit3d_body.h"
#include "tests/demokit/kit3d_demo_fixture.h"
#include "tools/modelgen/modelgen_bvh.h"

using namespace kit3d;

namespace {

// Draws scenes through the demo into its 160 x 90 target and compares what comes back: pixel
// bytes, GL state left behind, uniforms read from the slot's program, and the globals beat_level
// and figure_param. The scene fixture adds simple meshes and two walking figures to the base
// fixture's demo, and its frame() checks for GL errors after every draw. The state tests depend on
// the order of their frames, because GL state and the globals outlive a frame.
const std::array<uint8_t, 4> kClear = {0, 0, 0, 0};

// A quad of side 2 facing the camera of scene 7, as one object.
mg_object quad()
{
    mg_object o;
    o.points = {{{-1, -1, 0, 0, 0}}, {{1, -1, 0, 1, 0}}, {{1, 1, 0, 1, 1}}, {{-1, 1, 0, 0, 1}}};
    o.faces = {{{0, 1, 2}}, {{0, 2, 3}}};
    return o;
}

// Mesh 0 (the figures' joint mesh) stays empty: the figures draw nothing.
struct DemoSceneTest : Kit3dDemoTest {
    // Owned by the fixture; demo->figures holds only borrowed pointers to them.
    body* walkers[2] = {nullptr, nullptr};

    void SetUp() override
    {
        Kit3dDemoTest::SetUp();
        // A skip or fatal failure in the base SetUp only returns from that function, so it is
        // checked again here before demo is used; demo may still be null.
        if (IsSkipped() || HasFatalFailure())
            return;
        for (int32_t k : {1, 2, 6, 7, 9, 10})
            mesh(k, {kit3d_test_box(1)});
        mesh(8, {kit3d_test_box(1), kit3d_test_box(0.5f), kit3d_test_box(0.25f)});
        StdoutCapture quiet;
        for (int i = 0; i < 2; i++) {
            std::istringstream walk(mg_bvh_walk(20, 10 + 5 * i));
            walkers[i] = new body(walk, i ? "b.bvh" : "a.bvh");
            demo->figures[i] = walkers[i];
        }
    }
    void TearDown() override
    {
        for (body* b : walkers)
            delete b;
        Kit3dDemoTest::TearDown();
    }
    // The default p3 of 0 lies below 0.5 and so picks figure A.
    void frame(int32_t scene, float pos, float time = 1, float p1 = 0.25f, float p2 = 0.5f, float p3 = 0)
    {
        demo->draw_frame(scene, pos, time, p1, p2, p3);
        EXPECT_EQ(gl_error(), (GLenum)GL_NO_ERROR) << "scene " << scene << " at " << pos;
    }
};

}  // namespace

TEST_F(DemoSceneTest, GroundBelowTheHorizonClearAbove)
{
    frame(0, 0);
    // Bytes are B, G, R, A, so the ground is (0.4, 0, 0.2) and opaque, while the clear colour has
    // alpha 0. Rows 0..43 and 46..89 are checked; rows 44 and 45 at the horizon are left out.
    EXPECT_EQ(rows_other_than(0, DH / 2 - 2, {51, 0, 102, 255}), 0);
    EXPECT_EQ(rows_other_than(DH / 2 + 1, DH - 1, {51, 0, 51, 0}), 0);
    EXPECT_FALSE(enabled(GL_BLEND));
}

TEST_F(DemoSceneTest, OutsideTheirWindowsScenesOnlyClear)
{
    struct {
        int32_t scene;
        float pos;
    } cases[] = {{1, 82}, {1, 15}, {1, 35}, {1, 44}, {1, 53}, {1, 100}, {3, 1115}, {3, 2000}};
    for (const auto& c : cases) {
        frame(c.scene, c.pos);
        EXPECT_EQ(rows_other_than(0, DH - 1, kClear), 0) << c.scene << " at " << c.pos;
    }
    // Inside a window the same scenes draw.
    for (const auto& c : {std::pair<int32_t, float>{1, 10}, {1, 20}, {1, 40}, {1, 50}, {1, 60}, {3, 0}, {3, 10}}) {
        frame(c.first, c.second);
        EXPECT_GT(rows_other_than(0, DH - 1, kClear), 0) << c.first << " at " << c.second;
    }
}

TEST_F(DemoSceneTest, UnknownScenesReadTheLastPictureAgain)
{
    mesh(10, {quad()});
    frame(7, 0);
    std::vector<uint8_t> last = picture();
    for (int32_t scene : {8, 12, -1}) {
        // The filler makes sure that a match comes from a new read-back and not from bytes still
        // lying in the buffer.
        memset(demo->pixels[0], 0x55, (size_t)DW * DH * 4);
        frame(scene, 0);
        EXPECT_EQ(picture(), last) << scene;
    }
}

TEST_F(DemoSceneTest, TurningMeshInItsColourAndBlendingCarriesOver)
{
    mesh(10, {quad()});
    frame(7, 0);
    // Red 255, green 191, blue 0: the colour (1, 0.75, 0). The quad covers the centre but not the
    // corner, which keeps the clear colour.
    EXPECT_EQ(px(DW / 2, DH / 2), (std::array<uint8_t, 4>{0, 191, 255, 255}));
    EXPECT_EQ(px(0, 0), kClear);
    EXPECT_TRUE(enabled(GL_BLEND));
    frame(9, 0);
    EXPECT_TRUE(enabled(GL_BLEND));
    frame(5, 0);
    EXPECT_TRUE(enabled(GL_BLEND));  // scene 5 leaves it as it found it
    // Scene 0 turns blending off, so finding it on after scene 6 shows that scene 6 enables it
    // itself. After scene 9 it could still be left over from scene 7.
    frame(0, 0);
    EXPECT_FALSE(enabled(GL_BLEND));
    frame(6, 0);
    EXPECT_TRUE(enabled(GL_BLEND));
    frame(2, 0);
    EXPECT_FALSE(enabled(GL_BLEND));
}

TEST_F(DemoSceneTest, CameraOnlyInsideItsStretches)
{
    for (float pos : {20.0f, 35.0f}) {
        frame(2, pos);
        std::array<float, 16> m = modelview();
        // Elements 0, 5, 10 and 15 are the diagonal, so this expects the identity. Element 14,
        // tested below, is the z translation in GL's column-major order.
        for (int i = 0; i < 16; i++)
            EXPECT_EQ(m[i], (i % 5 == 0) ? 1.0f : 0.0f) << pos << " element " << i;
    }
    frame(2, 10);
    EXPECT_NE(modelview()[14], 0.0f);
}

TEST_F(DemoSceneTest, FiguresChosenByTheThirdParameter)
{
    // Drawing names a figure after its joints, so the test names them.
    static std::vector<std::pair<std::string, double>> seen;
    // Static, like seen, because the hook's lambda captures nothing and can reach only variables
    // of static storage.
    static const body* named[2];
    named[0] = walkers[0];
    named[1] = walkers[1];
    kit3d_figure_seen = [](const body* f, double play) {
        seen.push_back({f == named[0] ? "A" : f == named[1] ? "B" : "none", play});
    };
    // Scene, position, p3, number of hook calls and the figure expected in each call. The choice
    // flips at exactly 0.5: 0.49 gives A, 0.5 gives B. Scene 4 draws no figure at 15 and 16 but
    // two at 17.
    struct {
        int32_t scene;
        float pos, p3;
        size_t figures;
        const char* which;
    } cases[] = {
        {0, 0, 0.49f, 36, "A"}, {0, 0, 0.5f, 36, "B"}, {2, 10, 0.5f, 15, "B"}, {2, 10, 0.0f, 15, "A"},
        {4, 16, 0.5f, 0, ""},   {4, 15, 0.5f, 0, ""},  {4, 17, 0.5f, 2, "B"},  {4, 17, 0.2f, 2, "A"},
    };
    for (const auto& c : cases) {
        seen.clear();
        frame(c.scene, c.pos, 1, 0, 0, c.p3);
        EXPECT_EQ(seen.size(), c.figures) << c.scene << " at " << c.pos << " p3 " << c.p3;
        for (const auto& s : seen)
            EXPECT_EQ(s.first, c.which);
    }
    seen.clear();
    // Cleared on both, so that a mesh found afterwards must have been set by the next frame.
    walkers[0]->figure_mesh = walkers[1]->figure_mesh = nullptr;
    frame(4, 17, 1, 0, 0, 0.5f);
    ASSERT_EQ(seen.size(), 2u);
    // 7 * 17 = 119, times 85 / 60 gives about 168.583. The hook reports it as a double;
    // frame_position keeps it as a float.
    const double play = (double)(7.0f * 17.0f) * 85.0 / 60.0;
    EXPECT_DOUBLE_EQ(seen[0].second, play);
    // Both figures take the play position; only the chosen one draws.
    EXPECT_EQ(walkers[0]->frame_position, (float)play);
    EXPECT_EQ(walkers[1]->frame_position, (float)play);
    EXPECT_EQ(walkers[1]->figure_mesh, &demo->meshes[0]);
    EXPECT_EQ(walkers[0]->figure_mesh, nullptr);
    kit3d_figure_seen = nullptr;
}

// With boxes at its joints the chosen figure stands on the ground.
TEST_F(DemoSceneTest, FigureDrawsWithTheJointMesh)
{
    frame(0, 0, 1, 0, 0, 0);
    std::vector<uint8_t> ground_only = picture();
    std::vector<mg_object> bones(19, kit3d_test_box(2));
    mesh(0, bones);
    // Same arguments as the first frame, so only the boxes now in mesh 0 can change the picture.
    frame(0, 0, 1, 0, 0, 0);
    EXPECT_NE(picture(), ground_only);
    EXPECT_EQ(gl_error(), (GLenum)GL_NO_ERROR);
}

// The values each scene leaves in its slot's program.
TEST_F(DemoSceneTest, UniformsReadBack)
{
    const float time = 2.5f, p1 = 0.25f, p2 = 0.75f;
    // Scene n uses slot n + 1, except scene 9, which uses slot 9. The values are read after the
    // frame, so a uniform written several times shows its last value: scene 0 at 3 ends with ttime
    // 3 + 0.4 = 3.4, scene 2 with 3 - 0.1 = 2.9.
    struct {
        int32_t scene, slot;
        float pos;
        std::vector<std::pair<const char*, float>> values;
    } cases[] = {
        {9, 9, 3, {{"ttime", 3}, {"_dat_x", 0}, {"ttimebeat", time}, {"Slider0", p1}, {"Slider1", p2}, {"fog", 0}}},
        {6, 7, 3, {{"ttime", 3}, {"ttimebeat", time}, {"Slider0", p1}, {"Slider1", p2}, {"fog", 0}}},
        {7, 8, 3, {{"ttime", 3}, {"ttimebeat", time}, {"Slider1", p2}, {"fog", 0}}},
        {5, 6, 3, {{"ttime", 3}, {"ttimebeat", time}, {"Slider0", p1}, {"fog", 1}}},
        {3, 4, 3, {{"ttime", 3}, {"_dat_x", 0}, {"PosY", 0}, {"fog", 8}, {"Slider1", p2}}},
        {1, 2, 3, {{"ttime", 3}, {"_dat_x", 1}, {"fog", 0}, {"Slider0", p1}}},
        {1, 2, 20, {{"ttime", 20}, {"fog", 4}, {"_dat_x", 1}}},
        {1, 2, 40, {{"_dat_x", 1}, {"fog", 21}}},
        {0, 1, 3, {{"ttime", 3 + 0.4f * 1}, {"_dat_x", 1}, {"Active", 1}, {"_fft", 1}, {"Slider1", p2}}},
        {2, 3, 3, {{"ttime", 3 - 0.05f * 2}, {"_dat_x", 1}, {"Active", 1}, {"Slider0", p1}}},
        {4, 5, 17, {{"ttime", 17 - 0.3f}, {"_dat_x", 1}, {"fog", 0}, {"PosY", 0}}},
    };
    for (const auto& c : cases) {
        frame(c.scene, c.pos, time, p1, p2, 0);
        for (const auto& [name, want] : c.values)
            EXPECT_FLOAT_EQ(uniform(c.slot, name), want) << "scene " << c.scene << " at " << c.pos << " " << name;
        EXPECT_EQ(gl_error(), (GLenum)GL_NO_ERROR);
    }
    // The beat level reaches scenes 1 and 4.
    frame(1, 3, time, p1, p2, 0);
    EXPECT_EQ(uniform(2, "beat2"), beat_level);
}

TEST_F(DemoSceneTest, MouseOfTheFrameworkReachesTheShaders)
{
    kit3d_input in;
    in.mouse_x = 7.0;
    demo->input = &in;
    frame(9, 0);
    EXPECT_EQ(uniform(9, "_dat_x"), 7.0f);
    // in is a local, so the pointer is dropped before in goes out of scope.
    demo->input = nullptr;
}

// The step is the sine of time * 534.0703 / 60, with negatives taken as 0, to the fifth power. At
// an angle of 30 degrees that is 0.5^5 = 0.03125.
TEST(DemoBeat, GrowsByTheClampedSineToTheFifth)
{
    struct {
        float time;
        float want;
    } cases[] = {
        {0.0f, 0.0f},
        {(float)(60.0 / 534.0703 * M_PI / 2), 1.0f},    // the sine's top
        {(float)(60.0 / 534.0703 * M_PI * 1.5), 0.0f},  // its bottom: nothing
        {(float)(60.0 / 534.0703 * M_PI / 6), 0.03125f},  // sin 30 degrees = 0.5
    };
    for (const auto& c : cases)
        EXPECT_NEAR(kit3d_beat_step(c.time), c.want, 1e-5f) << c.time;
    // Compared exactly, so the sine is narrowed to float before the multiplications; multiplying
    // in double could round differently.
    float s = (float)sin(1.0 * 534.0703 / 60.0);
    EXPECT_EQ(kit3d_beat_step(1.0f), s > 0 ? s * s * s * s * s : 0.0f);
    // Steps are added to beat_level, where a single NaN would stay for good.
    EXPECT_EQ(kit3d_beat_step(NAN), 0.0f);
}

TEST_F(Kit3dDemoTest, BeatLevelGrowsPerFrame)
{
    // beat_level is global and keeps what earlier tests added, so only the difference is checked.
    // Scene 8 draws nothing, yet its frames still advance the beat and store p3 in figure_param.
    float before = beat_level;
    demo->draw_frame(8, 0, 0.1f, 0, 0, 0);
    EXPECT_EQ(beat_level, before + kit3d_beat_step(0.1f));
    before = beat_level;
    demo->draw_frame(8, 0, (float)(60.0 / 534.0703 * M_PI * 1.5), 0, 0, 0);
    EXPECT_EQ(beat_level, before);
    EXPECT_EQ(figure_param, 0.0f);
    demo->draw_frame(8, 0, 0, 0, 0, 0.7f);
    EXPECT_EQ(figure_param, 0.7f);
}

TEST_F(Kit3dDemoTest, TargetsCompleteOnceAndFreedWithTheDemo)
{
    const GLuint fbo = demo->render_fbo, resolve = demo->resolve_fbo, texture = demo->resolve_texture;
    EXPECT_TRUE(glIsFramebufferEXT(fbo));
    EXPECT_TRUE(glIsRenderbufferEXT(demo->depth_buffer));
    demo->create_targets();  // made once
    EXPECT_EQ(demo->render_fbo, fbo);
    delete demo;
    // Keeps TearDown from deleting the demo a second time.
    demo = nullptr;
    EXPECT_FALSE(glIsFramebufferEXT(fbo));
    EXPECT_FALSE(glIsFramebufferEXT(resolve));
    EXPECT_FALSE(glIsTexture(texture));
    EXPECT_EQ(gl_error(), (GLenum)GL_NO_ERROR);

    // Without targets (never made, or a size GL cannot hold) nothing is drawn.
    kit3d_demo bare;
    // A zero width leaves the targets incomplete; draw_frame then ends no frame and provides no
    // pixel buffer.
    bare.width = 0;
    bare.create_targets();
    EXPECT_FALSE(bare.targets_complete);
    bare.draw_frame(7, 0, 0, 0, 0, 0);
    EXPECT_EQ(bare.frames_ended, 0);
    EXPECT_EQ(bare.pixels[0], nullptr);
    EXPECT_EQ(gl_error(), (GLenum)GL_NO_ERROR);
}
