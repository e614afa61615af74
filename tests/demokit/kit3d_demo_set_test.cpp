// Each scene of the demo at the host's 1280 x 720 with the generated asset
// set loaded the way a host loads it: something is drawn, no GL error.
#include <gtest/gtest.h>

#include <map>
#include <memory>

#include "demokit/demo/kit3d_demo.h"
#include "demokit/demo/kit3d_framework.h"
#include "demokit/kit3d.h"
#include "demokit/figures/kit3d_body.h"
#include "tests/demokit/kit3d_gl_fixture.h"
#include "tools/modelgen/modelgen_kit3d.h"

using namespace kit3d;

namespace {

struct scene_case {
    int32_t scene;
    float pos;
};

struct DemoSetTest : Kit3dGlTest, ::testing::WithParamInterface<scene_case> {};

struct FigureSceneTest : Kit3dGlTest {};

// The generated set written and loaded the way a host loads it, the two
// walks as figures A and B.
struct loaded_set {
    kit3d_demo demo;
    std::unique_ptr<body> a, b;

    loaded_set()
    {
        for (const mg_kit3d_file& f : mg_kit3d_files())
            TempDirTest::put_file(KIT3D_DEMO_FOLDER + f.name, std::vector<uint8_t>(f.text.begin(), f.text.end()));
        StdoutCapture quiet;
        demo.load_assets(KIT3D_FRAME_W, KIT3D_FRAME_H);
        demo.load_set();
        a = std::make_unique<body>(KIT3D_DEMO_FOLDER "walk_a.bvh");
        b = std::make_unique<body>(KIT3D_DEMO_FOLDER "walk_b.bvh");
        demo.figures[0] = a.get();
        demo.figures[1] = b.get();
    }
};

void cursor_at_origin(plat_window*, int32_t* x, int32_t* y)
{
    *x = *y = 0;
}

}  // namespace

TEST_P(DemoSetTest, SceneDrawsAtTheHostSize)
{
    loaded_set set;
    kit3d_demo& demo = set.demo;
    ASSERT_GT(set.a->motion_frames(), 0);
    ASSERT_TRUE(demo.targets_complete);
    for (int32_t slot = 1; slot <= 9; slot++)
        ASSERT_NE(demo.shader_manager.program_ids[slot], 0u) << slot;
    for (int32_t k = 0; k < KIT3D_DEMO_MESHES; k++)
        ASSERT_GT(demo.meshes[k].triangle_count, 0) << k;
    ASSERT_EQ(demo.meshes[0].object_starts.size(), 20u);
    ASSERT_EQ(demo.meshes[8].object_starts.size(), 4u);
    const scene_case c = GetParam();
    demo.draw_frame(c.scene, c.pos, 1.0f, 0.5f, 0.5f, 0.25f);
    EXPECT_EQ(gl_error(), (GLenum)GL_NO_ERROR);
    const uint32_t* px = reinterpret_cast<const uint32_t*>(demo.pixels[0]);
    const uint32_t clear = c.scene == 0 ? 0x00330033u : 0u;
    size_t drawn = 0;
    for (size_t i = 0; i < (size_t)KIT3D_FRAME_W * KIT3D_FRAME_H; i++)
        drawn += px[i] != clear;
    EXPECT_GT(drawn, 1000u) << "scene " << c.scene;
}

INSTANTIATE_TEST_SUITE_P(Scenes, DemoSetTest,
                         ::testing::Values(scene_case{0, 5}, scene_case{1, 10}, scene_case{1, 40}, scene_case{2, 10},
                                           scene_case{3, 3}, scene_case{4, 20}, scene_case{5, 10}, scene_case{6, 1},
                                           scene_case{7, 2}, scene_case{9, 0}),
                         [](const ::testing::TestParamInfo<scene_case>& i) {
                             return "scene" + std::to_string(i.param.scene) + "_at_" +
                                    std::to_string((int)i.param.pos);
                         });

// The figure scenes as tools/kit3dshot takes them (the host's calls, time 0,
// p1 and p2 0.5, p3 0, the cursor at the origin): the figures stand in the
// scene rather than filling it. Scene 0 keeps its clear colour (0.2, 0, 0.2)
// over at least a third of the frame, scene 2 its striped floor over a
// twentieth; in scenes 2 and 4 no one colour covers more than 97 % of it.
TEST_F(FigureSceneTest, FiguresStandInTheScenesAsTheShotToolDrawsThem)
{
    loaded_set set;
    kit3d_demo& demo = set.demo;
    ASSERT_TRUE(demo.targets_complete);
    void (*saved_cursor)(plat_window*, int32_t*, int32_t*) = kit3d_cursor_read;
    kit3d_cursor_read = cursor_at_origin;
    ASSERT_TRUE(kit3d_attach(&demo, &demo));
    const struct {
        int32_t scene;
        float pos;
    } cases[] = {{0, 5}, {2, 10}, {2, 40}, {4, 10}, {4, 20}};
    const size_t n = (size_t)KIT3D_FRAME_W * KIT3D_FRAME_H;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "scene " << c.scene << " at " << c.pos);
        kit3d_run_frame(c.scene, c.pos, 0.0f, 0.5f, 0.5f, 0.0f);
        const uint32_t* px = reinterpret_cast<const uint32_t*>(kit3d_frame_pixels());
        ASSERT_NE(px, nullptr);
        std::map<uint32_t, size_t> colours;
        for (size_t i = 0; i < n; i++)
            colours[px[i] & 0xFFFFFFu]++;
        size_t most = 0;
        for (const auto& [colour, count] : colours)
            most = std::max(most, count);
        EXPECT_LE(most * 100, n * 97) << colours.size() << " colours";
        if (c.scene == 0)
            EXPECT_GE(colours[0x330033u] * 3, n);
        // The striped floor's shades of (0.4, 0, 0.2) show past the figures
        // while the camera circles above it (from pos 35 it is seen edge on).
        size_t floor = 0;
        for (const auto& [colour, count] : colours)
            if ((colour & 0xFF00u) == 0 && (colour & 0xFF0000u) != 0 && (colour & 0xFFu) != 0)
                floor += count;
        if (c.scene == 2 && c.pos < 20)
            EXPECT_GE(floor * 20, n) << floor;
    }
    kit3d_detach();
    kit3d_cursor_read = saved_cursor;
}
