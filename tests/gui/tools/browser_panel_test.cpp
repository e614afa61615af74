// The browser's panel on the GUI harness: the listing drawn as cells under
// the folder (names as plain text, the cursor's colour), its mouse, links.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "gui/kit/elements/gui_callback.h"
#include "gui/tools/tool_browser.h"
#include "tests/gui/gui_fixture.h"
#include "tests/temp_dir.h"

namespace {

// Drives the browser's panel as the GUI does: SetUp lets the tool build its panel, points it at a
// small temporary tree and runs passes that read and draw the listing. Mouse events then go
// through the shared input state, and the tests compare cells, colours and entry flags. The folder
// is written after the path init, which would otherwise leave the root there, and the old listing
// is freed so that a pass reads the new folder. A freed listing stays null until the next pass.
struct BrowserPanel : GuiFixture {
    temp_cwd tmp;
    std::string root;
    module_ctx ctx{};
    void SetUp() override
    {
        GuiFixture::SetUp();
        ASSERT_TRUE(tmp.enter());
        root = tmp.dir + "/";
        std::filesystem::create_directories(root + "alpha");
        for (const char* f : {"b#~^.png", "Zeta_picture_with_a_long_name.png"})
            std::ofstream(root + f) << "x";
        tool_browser_path_init(&browser_block);
        snprintf(browser_block.dir, sizeof browser_block.dir, "%s", root.c_str());
        tool_browser_list_free();
        tool_browser_proc(MOD_CMD_BUILD_GUI, &ctx);
        ASSERT_NE(ctx.panel1, nullptr);
        show_panel(ctx.panel1);
        pass();
        pass();
    }
    void TearDown() override
    {
        tool_browser_list_free();
        browser_block = browser_state{};
        tmp.leave();
        GuiFixture::TearDown();
    }
    // Sends a single event with the right and middle buttons as well, then clears the input state
    // so that the next event does not inherit a held button.
    static void button(int32_t x, int32_t y, int32_t left_click, int32_t right_click, int32_t middle)
    {
        gui_input_state.kind = GUI_EVENT_MOUSE;
        gui_input_state.mouse_x = x;
        gui_input_state.mouse_y = y;
        gui_input_state.left = left_click;
        gui_input_state.left_click = left_click;
        gui_input_state.right_click = right_click;
        gui_input_state.middle = middle;
        gui_input();
        gui_input_state = gui_input_state_rec{};
    }
};

TEST_F(BrowserPanel, TheListingAsCells)
{
    ASSERT_NE(browser_list.entries, nullptr);
    EXPECT_EQ(cell_text(2, 1, 45), (root + std::string(45 - root.size(), ' ')).substr(0, 45));
    // The long name is shown as its first ten characters, two dots and its last ten. The ? cells
    // hold sign glyphs, 143 for the drive and 16 for a folder. Capitals sort before small letters,
    // so Zeta comes before alpha.
    EXPECT_EQ(cell_block(1, 3, 24, 6),
              "?[C:]                   \n"
              "..                      \n"
              "Zeta_pictu..g_name.png  \n"
              "?ALPHA                  \n"
              "b#~^.png                \n"
              "                        \n");
    EXPECT_EQ(glyph(1, 3), 143);
    EXPECT_EQ(glyph(1, 6), 16);
    EXPECT_EQ(colour(1, 4), 0x10);   // the cursor
    EXPECT_EQ(colour(1, 5), 0x00);
    EXPECT_EQ(colour(1, 3), 0x0a);
}

TEST_F(BrowserPanel, TheMouseMovesTheCursorMarksAndOpens)
{
    // Right click on the file in row 4 of the list: cursor and mark.
    button(8 + 4, 24 + 4 * 8 + 2, 0, 1, 0);
    pass();
    EXPECT_EQ(browser_list.entries[4].flags, BROWSER_ENTRY_CURSOR | BROWSER_ENTRY_MARKED);
    EXPECT_EQ(colour(1, 7), 0x11);
    // Outside the list's rectangle nothing happens.
    button(8 + 4, 24 + 20 * 8, 0, 1, 0);
    EXPECT_EQ(browser_list.entries[4].flags, BROWSER_ENTRY_CURSOR | BROWSER_ENTRY_MARKED);
    // The middle button opens the folder under the pointer.
    button(8 + 4, 24 + 3 * 8 + 2, 0, 0, 1);
    EXPECT_EQ(std::string(browser_block.dir), root + "alpha/");
    pass();
    pass();
    // The opened folder is empty, so only the drive and the parent entry remain after the passes
    // have read it.
    EXPECT_EQ(cell_block(1, 3, 6, 2), "?[C:] \n..    \n");
}

TEST_F(BrowserPanel, TheLinksMoveTheCursorAndReRead)
{
    // The links sit on row 0 from column 1, four cells apart.
    mouse(8 * 5 + 4, 4, 1, 1);
    mouse(8 * 5 + 4, 4, 0, 0);
    EXPECT_EQ(browser_list.entries[2].flags, BROWSER_ENTRY_CURSOR);
    mouse(8 * 1 + 4, 4, 1, 1);
    mouse(8 * 1 + 4, 4, 0, 0);
    EXPECT_EQ(browser_list.entries[1].flags, BROWSER_ENTRY_PARENT | BROWSER_ENTRY_CURSOR);
    mouse(8 * 17 + 4, 4, 1, 1);
    mouse(8 * 17 + 4, 4, 0, 0);
    EXPECT_EQ(browser_list.entries, nullptr);
    pass();
    EXPECT_NE(browser_list.entries, nullptr);
}

}  // namespace
