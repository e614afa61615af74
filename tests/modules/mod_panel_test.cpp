// The background element every module panel begins with.
#include "modules/mod_panel.h"

#include "gui/kit/elements/gui_callback.h"
#include "tests/gui/gui_fixture.h"

namespace {

// Places the background element in a window and inspects both outputs: the text cells written when
// the window is shown and the pixels written when it is refreshed.
struct PanelBackgroundTest : GuiFixture {
    gui_custom item = {0, mod_panel_background_draw, mod_panel_background_clear, nullptr, 0};

    // Pixels of the surface rectangle that are black.
    int32_t black_in(int32_t x, int32_t y, int32_t w, int32_t h)
    {
        int32_t n = 0;
        for (int32_t j = y; j < y + h; j++)
            for (int32_t i = x; i < x + w; i++)
                n += (at(i, j) & 0xFFFFFF) == 0;
        return n;
    }
    void blank_surface()
    {
        // Black pixels from an earlier refresh would be counted again if the surface were not
        // blanked first.
        for (int32_t y = 0; y < height; y++)
            for (int32_t x = 0; x < width; x++)
                at(x, y) = kBlank;
    }
};

TEST_F(PanelBackgroundTest, DrawingClearsTheCellsRightOfTheElement)
{
    // The screen starts full of 'x' in a non-zero colour, so both a missed cell and one cleared
    // too many show up.
    gui_cells_fill(0, 0, 60, 30, 'x', 0x21);
    gui_window* w = window("panel", 4, 2, 50, 26);
    gui_window_add(w, 0, 0, &item, GUI_KIND_CUSTOM);
    gui_window_show(w);
    // The element sits at cell (4, 2): columns 5 .. 49, rows 2 .. 23 cleared.
    for (int32_t row = 0; row < 30; row++)
        for (int32_t col = 0; col < 60; col++) {
            // That is 45 x 22 cells; column 4, where the element itself sits, keeps its 'x'.
            bool cleared = col >= 5 && col <= 49 && row >= 2 && row <= 23;
            ASSERT_EQ(glyph(col, row), cleared ? GUI_GLYPH_EMPTY : 'x') << col << "," << row;
            if (cleared) {
                ASSERT_EQ(colour(col, row), 0) << col << "," << row;
            }
        }
}

TEST_F(PanelBackgroundTest, TheBoxIsDrawnOnTheRefreshesAfterADraw)
{
    gui_window* w = window("panel", 3, 5, 50, 26);
    gui_window_add(w, 0, 0, &item, GUI_KIND_CUSTOM);
    gui_window_show(w);
    // Pixel origin (24, 40): the box covers x 25 .. 398, y 36 .. 222.
    int32_t drawn[4];
    // One show is followed by four refreshes: the first two paint the box and the last two do not.
    // Showing the window again brings it back.
    for (int32_t& d : drawn) {
        blank_surface();
        gui_window_refresh(w);
        d = black_in(0, 0, width, height);
    }
    // From origin (24, 40) the box starts 1 pixel right and 4 up, at (25, 36), and is 374 x 187
    // pixels, or 69938.
    EXPECT_EQ(drawn[0], 374 * 187);
    EXPECT_EQ(drawn[1], 374 * 187);
    EXPECT_EQ(drawn[2], 0);
    EXPECT_EQ(drawn[3], 0);
    blank_surface();
    gui_window_show(w);
    gui_window_refresh(w);
    EXPECT_EQ(black_in(25, 36, 374, 187), 374 * 187);
    // Nothing outside the box.
    EXPECT_EQ(black_in(0, 0, width, height), 374 * 187);
    EXPECT_TRUE(guard_intact());
}

TEST_F(PanelBackgroundTest, ABoxLeavingTheSurfaceDrawsNothing)
{
    // With the window at row 0 the box would start at y -4; it is left out whole, not cut to the
    // part that fits.
    gui_window* w = window("panel", 0, 0, 50, 26);
    gui_window_add(w, 0, 0, &item, GUI_KIND_CUSTOM);
    gui_window_show(w);
    gui_window_refresh(w);
    // At the top the box would begin 4 pixels above the surface.
    EXPECT_EQ(black_in(0, 0, width, height), 0);
    EXPECT_TRUE(guard_intact());
}

}  // namespace
