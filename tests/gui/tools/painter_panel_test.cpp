// The painter's panel: built twice with private items, the wheel over the
// map thumbnail stepping through the fader maps and wrapping both ways.
#include <gtest/gtest.h>

#include "config/picture_load.h"
#include "gui/kit/elements/gui_callback.h"
#include "tests/gui/gui_fixture.h"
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
    EXPECT_EQ(painter_blob.kind, PIC_32BIT);
    EXPECT_EQ(painter_blob.width, 512);
    dpack_picture_release(&painter_blob_src);
    painter_blob_src = test_src;
}

}  // namespace
