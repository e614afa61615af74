// The panels of the generative sources, from the elements their builds
// added: black's two private windows with the level sliders, and the
// one-window panels that hold only the background.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sources/generative/src_black.h"
#include "sources/generative/src_curves.h"
#include "sources/generative/src_scratch.h"
#include "tests/sources/source_harness.h"
#include "tests/sources/source_panel_check.h"

namespace {

struct panel_case {
    const char* name;
    mod_proc proc;
    int windows;
    std::vector<panel_row> rows;
};

struct GenerativePanels : SourceTest, testing::WithParamInterface<int> {};

std::vector<panel_case> cases()
{
    src_levels& l = black_block.levels;
    return {
        {"black", src_black_proc, 2,
         {panel_background(), panel_slider(1, 0, "  r", 5, 0, 255, &l.red_level),
          panel_slider(7, 0, "  g", 5, 0, 255, &l.green_level), panel_slider(13, 0, "  b", 5, 0, 255, &l.blue_level)}},
        {"curves", src_curves_proc, 1, {panel_background()}},
        {"scratch", src_scratch_proc, 1, {panel_background()}},
    };
}

TEST_P(GenerativePanels, ElementsAsBuilt)
{
    panel_case c = cases()[GetParam()];
    module_ctx ctx{};
    call(c.proc, MOD_CMD_BUILD_GUI, -1, &ctx);
    expect_panel(ctx, "BLACK", c.rows, c.windows);
    // Built once: a later build hands out the same windows.
    module_ctx again{};
    call(c.proc, MOD_CMD_BUILD_GUI, -1, &again);
    EXPECT_EQ(again.panel1, ctx.panel1);
    EXPECT_EQ(again.panel2, ctx.panel2);
}

INSTANTIATE_TEST_SUITE_P(Sources, GenerativePanels, testing::Range(0, 3),
                         [](const testing::TestParamInfo<int>& info) { return std::string(cases()[info.param].name); });

TEST(GenerativePanelsApart, EachModuleHasItsOwnBackground)
{
    module_ctx a{}, b{}, c{};
    src_black_proc(MOD_CMD_BUILD_GUI, &a);
    src_curves_proc(MOD_CMD_BUILD_GUI, &b);
    src_scratch_proc(MOD_CMD_BUILD_GUI, &c);
    void* backgrounds[3] = {a.panel1->elements->item, b.panel1->elements->item, c.panel1->elements->item};
    EXPECT_NE(backgrounds[0], backgrounds[1]);
    EXPECT_NE(backgrounds[1], backgrounds[2]);
    EXPECT_NE(backgrounds[0], backgrounds[2]);
}

}  // namespace
