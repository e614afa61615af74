// The painter's panel: built twice with private items, the wheel over the
// map thumbnail stepping through the fader maps and wrapping both ways.
#include <gtest/gtest.h>

#include "config/picture_load.h"
#include "gui/kit/elements/gui_callback.h"
#include "tests/gui/gui_fixture.h"
#include "tests/gui/panel_wiring.h"
#include "tests/gui/tools/painter_fixture.h"

namespace {

struct PainterPanel : GuiFixture, PainterFixture {
    module_ctx ctx{};
    void SetUp() override
    {
        GuiFixture::SetUp();
        painter_start();
        tool_painter_proc(MOD_CMD_BUILD_GUI, &ctx);
        ASSERT_NE(ctx.panel1, nullptr);
        show_panel(ctx.panel1);
    }
    void TearDown() override
    {
        painter_stop();
        GuiFixture::TearDown();
    }
};

TEST_F(PainterPanel, TwoPanelsTitledWithPrivateItems)
{
    ASSERT_NE(ctx.panel2, nullptr);
    EXPECT_NE(ctx.panel1, ctx.panel2);
    EXPECT_STREQ(ctx.panel1->name, "TQ-COLORS");
    EXPECT_TRUE(ctx.panel1->private_items);
    EXPECT_TRUE(ctx.panel2->private_items);
}

// Every control changes its own field of the state block, inside its range
// (the thumbnail's refresh also notes the map it shows).
TEST_F(PainterPanel, EveryControlIsWiredToItsField)
{
    painter_state& b = painter_block;
    b.map = 1;
    pass();
    const std::vector<wire_row> rows = {
        {0, 0, GUI_KIND_CUSTOM, nullptr, 0, 0, 0},
        {1, 0, GUI_KIND_PALETTE, &b.blue, 12, 0, 255},
        {1, 5, GUI_KIND_CYCLE, &b.mode, 1, 0, 1},
        {1, 7, GUI_KIND_SLIDER, &b.size, 4, 1, 256},
        {6, 7, GUI_KIND_SLIDER, &b.alfa, 4, 0, 255},
        {20, 7, GUI_KIND_BUTTON, &b.clear_req, 1, 1, 1},
        {20, 9, GUI_KIND_TOGGLE, &b.keep, 1, 0, 1},
        {30, 7, GUI_KIND_PICTURE, &b.map, 4, 0, MAPS - 1, -1, -1, &b.map_shown, 4},
        {30, 11, GUI_KIND_NUMBER, &b.map, 4, 0, MAPS - 1, -1, -1, &b.map_shown, 4},
        {35, 7, GUI_KIND_LINKS, &b.get_req, 1, 1, 1, 8, 4},
        {35, 12, GUI_KIND_TOGGLE, &b.live, 1, 0, 1},
    };
    expect_wiring(*this, ctx.panel1, 0, 0, rows, {{&b, sizeof b}});
}

TEST_F(PainterPanel, TheWheelOverTheThumbnailWrapsBothWays)
{
    // The thumbnail's cell is (30, 7) of the panel.
    const int32_t x = 30 * 8 + 3, y = 7 * 8 + 3;
    painter_block.map = MAPS - 1;
    mouse(x, y, 0, 0, 1);
    EXPECT_EQ(painter_block.map, 0);
    mouse(x, y, 0, 0, -1);
    EXPECT_EQ(painter_block.map, MAPS - 1);
    mouse(x, y, 0, 0, -4);
    EXPECT_EQ(painter_block.map, 1);
    // Beside the thumbnail's 32 x 24 pixels the wheel does nothing.
    mouse(x + 29, y, 0, 0, 1);
    EXPECT_EQ(painter_block.map, 1);
    fader_map_count = 0;
    mouse(x, y, 0, 0, 1);
    EXPECT_EQ(painter_block.map, 1);
}

}  // namespace

namespace {

// Command 0 loads the shipped brush (a 512 x 512 grey blob, white in the
// middle, black in the corners) and makes the 32-bit brush picture.
TEST_F(PainterPanel, InitLoadsTheShippedBlob)
{
    enter_show_folder();
    picture test_src = painter_blob_src;
    painter_blob_src = picture{};
    module_ctx c{};
    tool_painter_proc(MOD_CMD_INIT, &c);
    leave_show_folder();
    ASSERT_NE(painter_blob_src.pixels, nullptr);
    EXPECT_EQ(painter_blob_src.kind, PIC_8BIT);
    EXPECT_EQ(painter_blob_src.width, 512);
    EXPECT_EQ(painter_blob_src.height, 512);
    EXPECT_EQ(pic_px8(&painter_blob_src)[256 * 512 + 256], 255);
    EXPECT_EQ(pic_px8(&painter_blob_src)[0], 0);
    for (const picture& brush : painter_blob) {
        EXPECT_EQ(brush.kind, PIC_32BIT);
        EXPECT_EQ(brush.width, 512);
        EXPECT_EQ(brush.height, 512);
    }
    dpack_picture_release(&painter_blob_src);
    painter_blob_src = test_src;
}

}  // namespace
