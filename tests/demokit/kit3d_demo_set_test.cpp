// Each scene of the demo at the host's 1280 x 720 with the generated asset
// set loaded the way a host loads it: something is drawn, no GL error.
#include <gtest/gtest.h>

#include <memory>

#include "demokit/demo/kit3d_demo.h"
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

}  // namespace

TEST_P(DemoSetTest, SceneDrawsAtTheHostSize)
{
    for (const mg_kit3d_file& f : mg_kit3d_files())
        put_file(KIT3D_DEMO_FOLDER + f.name, std::vector<uint8_t>(f.text.begin(), f.text.end()));
    kit3d_demo demo;
    std::unique_ptr<body> a, b;
    {
        StdoutCapture quiet;
        demo.load_assets(KIT3D_FRAME_W, KIT3D_FRAME_H);
        demo.load_set();
        a = std::make_unique<body>(KIT3D_DEMO_FOLDER "walk_a.bvh");
        b = std::make_unique<body>(KIT3D_DEMO_FOLDER "walk_b.bvh");
    }
    demo.figures[0] = a.get();
    demo.figures[1] = b.get();
    ASSERT_GT(a->motion_frames(), 0);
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
