// The vexlogo source's entry through its module-table row: every command
// returns the block, the reset stamps the start time, lines change nothing
// and none are saved, and the panel is the background alone. Without its
// files the build logs what is missing and the source draws white.
#include <string>

#include "app/engine_state.h"
#include "modules/mod_table.h"
#include "tests/sources/client_logo/vexlogo_fixture.h"
#include "tests/sources/source_panel_check.h"
#include "tests/sources/source_row.h"

namespace {

TEST_F(VexlogoTest, TheRowResetsToZerosAndTheEngineTime)
{
    vexlogo_state want{};
    want.words[2] = -4321;
    expect_row_resets(*this, "vexlogo", src_vexlogo_proc, "vexlog", &vexlogo_block, 19 * 4, -4321, want);
}

// Every command other than 0, 1, 4 and 11 changes nothing and answers with
// the block; lines of any kind are taken and change nothing; none saved.
TEST_F(VexlogoTest, OtherCommandsAndLinesChangeNothing)
{
    engine_time_ms = 777;
    place(src_vexlogo_proc, 0);
    vexlogo_point p{};
    p.z = 100;
    vexlogo_scene_set(&p, 1);
    const vexlogo_state before = *state<vexlogo_state>(0);
    const vexlogo_state block = vexlogo_block;
    for (int cmd = 0; cmd < 256; cmd++) {
        if (cmd == MOD_CMD_INIT || cmd == MOD_CMD_RESET || cmd == MOD_CMD_RENDER || cmd == MOD_CMD_BUILD_GUI)
            continue;
        module_ctx ctx{};
        call(src_vexlogo_proc, (uint8_t)cmd, 0, &ctx);
        EXPECT_EQ(ctx.state_block, &vexlogo_block) << cmd;
        EXPECT_EQ(ctx.state_size, (int32_t)sizeof(vexlogo_state)) << cmd;
    }
    for (const std::string& l : {std::string(""), std::string("start_time,5"), std::string("type,3"),
                                 std::string(5000, 'x'), std::string(",,,")})
        load(src_vexlogo_proc, 0, l);
    EXPECT_EQ(memcmp(state<vexlogo_state>(0), &before, sizeof before), 0);
    EXPECT_EQ(memcmp(&vexlogo_block, &block, sizeof block), 0);
    EXPECT_EQ(vexlogo_point_count, 1);
    EXPECT_TRUE(save(src_vexlogo_proc, 0).empty());
}

TEST_F(VexlogoTest, ThePanelIsTheBackgroundAlone)
{
    for (int i = 0; i < 2; i++) {
        module_ctx ctx{};
        call(src_vexlogo_proc, MOD_CMD_BUILD_GUI, -1, &ctx);
        expect_panel(ctx, "EXTRA3D", {panel_background()}, 1);
        int elements = 0;
        for (gui_element* e = ctx.panel1->elements; e; e = e->next)
            elements++;
        EXPECT_EQ(elements, 1);
    }
}

// Without the folder the build logs each missing file, makes no points and
// the curves, and the source draws white; with the two pictures in "dat/"
// it samples them.
TEST_F(VexlogoTest, TheBuildReadsTheFolderAndLogsWhatIsMissing)
{
    testing::internal::CaptureStderr();
    start(src_vexlogo_proc, "vexlogo");
    std::string log = testing::internal::GetCapturedStderr();
    for (const char* f : {"vexlogo_bw_sm.tga", "vexlogo_sm_updateex.tga", "colors.tga", "spare.tga",
                          "vexlogo_sm.tga", "vexlogo2.3ds", "model_b.3ds", "model_c.3ds"})
        EXPECT_NE(log.find(f), std::string::npos) << f << "\n" << log;
    EXPECT_EQ(vexlogo_point_count, 0);
    EXPECT_EQ(vexlogo_curve_depth[1024].y, 1024.0);
    place(src_vexlogo_proc, 0);
    engine_time_ms = 9000;
    render(src_vexlogo_proc, 0);
    for (int32_t i = 0; i < width() * height(); i++)
        ASSERT_EQ(frame(0)[i], VEX_WHITE) << i;

    put_tga32("dat/vexlogo/vexlogo_bw_sm.tga", width(), height(),
              ring_and_bar);
    put_tga32("dat/vexlogo/vexlogo_sm_updateex.tga", width(), height(), colour_of);
    testing::internal::CaptureStderr();
    start(src_vexlogo_proc, "vexlogo");
    log = testing::internal::GetCapturedStderr();
    vexlogo_grid g;
    ASSERT_TRUE(vexlogo_grid_of(&g, &vexlogo_pic_mask, &vexlogo_pic_point_color, width(), height()));
    const size_t want = vex_reference(&g, VEXLOGO_POINT_LIMIT).size();
    ASSERT_GT(want, 20u);
    EXPECT_EQ(vexlogo_point_count, (int32_t)want);
    EXPECT_NE(log.find("num: " + std::to_string(want)), std::string::npos);
    r3d_mat4 m;
    r3d_mat_identity(&m);
    r3d_mat_translate(&m, 0, 0, -70);
    EXPECT_EQ(memcmp(&m, &vexlogo_matrix, sizeof m), 0);
}

}  // namespace
