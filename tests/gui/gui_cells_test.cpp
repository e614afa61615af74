#include <cstring>

#include "app/engine_state.h"
#include "app/mem.h"
#include "tests/gui/gui_fixture.h"

namespace {

using GuiCells = GuiFixture;

// The 64 pixels a cell should show: the glyph's font rows in fg over bg.
void expect_cell(GuiFixture& f, int32_t col, int32_t row, uint8_t g, uint32_t fg, uint32_t bg)
{
    for (int y = 0; y < 8; y++)
        for (int x = 0; x < 8; x++) {
            bool ink = gui_font[g * 8 + y] >> (7 - x) & 1;
            ASSERT_EQ(f.at(col * 8 + x, row * 8 + y), ink ? fg : bg) << "pixel " << x << "," << y;
        }
}

TEST_F(GuiCells, NothingPaintsAfterStartUp)
{
    EXPECT_TRUE(paint().empty());
    EXPECT_EQ(at(0, 0), kBlank);
    EXPECT_EQ(gui_cell_screen.cell_count, 120 * 37);
    EXPECT_EQ(glyph(5, 5), GUI_GLYPH_EMPTY);
}

TEST_F(GuiCells, ChangedCellsPaintOnTwoPasses)
{
    gui_text(2, 1, "#2b#abc");
    for (int pass = 0; pass < 2; pass++) {
        SCOPED_TRACE(pass);
        EXPECT_EQ(paint(), (std::vector<gui_rect4>{{16, 8, 24, 8}}));
    }
    EXPECT_TRUE(paint().empty());
    expect_cell(*this, 2, 1, 'a', gui_fg_colours[11], gui_bg_colours[2]);
    expect_cell(*this, 4, 1, 'c', gui_fg_colours[11], gui_bg_colours[2]);
    EXPECT_EQ(at(15, 8), kBlank);
    EXPECT_EQ(at(40, 8), kBlank);

    // The same text again paints nothing; with "^+" it paints twice more.
    gui_text(2, 1, "#2b#abc");
    EXPECT_TRUE(paint().empty());
    gui_text(2, 1, "#2b#^+abc");
    EXPECT_EQ(paint().size(), 1u);
    EXPECT_EQ(paint().size(), 1u);
    EXPECT_TRUE(paint().empty());

    // Cells on two rows: one rectangle per row run.
    gui_text(0, 3, "x");
    gui_text(1, 3, "y");
    gui_text(5, 3, "z");
    gui_text(0, 4, "w");
    EXPECT_EQ(paint(), (std::vector<gui_rect4>{{0, 24, 16, 8}, {40, 24, 8, 8}, {0, 32, 8, 8}}));
}

TEST_F(GuiCells, FillInvalidateClearAndShade)
{
    // Fills repaint whatever glyph they put, 0 and 255 included.
    gui_cells_fill(0, 0, 2, 1, 0, 0x00);
    EXPECT_EQ(reports(), (std::vector<gui_rect4>{{0, 0, 16, 8}}));
    EXPECT_EQ(paint(), (std::vector<gui_rect4>{{0, 0, 16, 8}}));
    paint();
    gui_cells_fill(0, 0, 2, 1, GUI_GLYPH_EMPTY, 0x00);
    reports();
    EXPECT_EQ(paint(), (std::vector<gui_rect4>{{0, 0, 16, 8}}));
    expect_cell(*this, 1, 0, GUI_GLYPH_EMPTY, gui_fg_colours[0], gui_bg_colours[0]);
    paint();

    // Invalidate repaints, except cells whose colour byte is 255.
    gui_text(0, 2, "ab");
    gui_text(2, 2, "#ff#c");
    paint();
    paint();
    gui_cells_invalidate(0, 2, 3, 1);
    EXPECT_EQ(reports(), (std::vector<gui_rect4>{{0, 16, 24, 8}}));
    EXPECT_EQ(paint(), (std::vector<gui_rect4>{{0, 16, 16, 8}}));

    // Clear empties without painting.
    paint();
    gui_cells_clear(0, 2, 3, 1);
    EXPECT_EQ(reports().size(), 1u);
    EXPECT_TRUE(paint().empty());
    EXPECT_EQ(cell_text(2, 0, 3), "...");

    // Shade: written cells due, empty ones not.
    gui_text(0, 5, "a");
    paint();
    paint();
    gui_cells_shade(0, 5, 2, 1);
    EXPECT_TRUE(reports().empty());
    EXPECT_EQ(state(0, 5), GUI_CELL_NO_BG | GUI_CELL_SHADED | 2);
    EXPECT_EQ(state(1, 5), 0);
    EXPECT_EQ(paint(), (std::vector<gui_rect4>{{0, 40, 8, 8}}));
}

TEST_F(GuiCells, ShadedAndTransparentCells)
{
    // An output frame of 16 x 16 pixels: cell (1, 1) lies inside, (2, 1) not.
    std::vector<uint32_t> frame(16 * 17, 0x00804020u);
    int32_t fw = frame_width, fh = frame_height;
    uint32_t* saved = out_frame;
    frame_width = frame_height = 16;
    out_frame = frame.data();
    gui_text(1, 1, "#40#^0..");
    gui_cells_shade(1, 1, 2, 1);
    paint();
    uint32_t shade = (255 * 192 / 256) << 16;  // background 4 is red
    uint32_t fg = gui_fg_colours[0];
    expect_cell(*this, 1, 1, '.', fg, ((0x00804020u >> 2) & 0x3F3F3F) + shade);
    expect_cell(*this, 2, 1, '.', fg, shade);
    out_frame = nullptr;
    gui_cells_invalidate(1, 1, 2, 1);
    paint();
    expect_cell(*this, 1, 1, '.', fg, shade);
    frame_width = fw;
    frame_height = fh;
    out_frame = saved;

    // Without background: only the ink is drawn.
    gui_text(5, 0, "^0#07#-");
    paint();
    for (int y = 0; y < 8; y++)
        for (int x = 0; x < 8; x++) {
            bool ink = gui_font['-' * 8 + y] >> (7 - x) & 1;
            ASSERT_EQ(at(40 + x, y), ink ? gui_fg_colours[7] : kBlank);
        }
}

TEST_F(GuiCells, CursorBlinksFollowsAndIsPaintedOver)
{
    gui_text(3, 2, "ab");
    paint();
    paint();
    // Pixels 1..6 of the cell's last row inverted against its pixel 0 (the
    // last rows of these cells hold no ink).
    auto underline = [&](int32_t col, int32_t row) {
        uint32_t plain = at(col * 8, row * 8 + 7);
        int inverted = 0;
        for (int x = 1; x <= 6; x++)
            inverted += at(col * 8 + x, row * 8 + 7) == (plain ^ 0x00FFFFFFu);
        EXPECT_EQ(at(col * 8 + 7, row * 8 + 7), plain);
        return inverted == 6;
    };
    auto plain = [&](int32_t col, int32_t row) {
        for (int x = 1; x <= 7; x++)
            if (at(col * 8 + x, row * 8 + 7) != at(col * 8, row * 8 + 7))
                return false;
        return true;
    };
    gui_cursor_set(3, 2);
    paint();
    gui_cursor_on();
    engine_time_ms = 1000;
    EXPECT_EQ(paint(), (std::vector<gui_rect4>{{24, 23, 8, 1}}));
    EXPECT_TRUE(underline(3, 2));
    engine_time_ms = 1100;
    EXPECT_TRUE(paint().empty());

    // Second half: the cell is painted over on the next passes.
    engine_time_ms = 1300;
    EXPECT_TRUE(paint().empty());
    engine_time_ms = 1320;
    EXPECT_EQ(paint(), (std::vector<gui_rect4>{{24, 16, 8, 8}}));
    EXPECT_TRUE(plain(3, 2));
    paint();

    // Moved: in the next period the underline is at the new cell.
    gui_cursor_set(6, 2);
    engine_time_ms = 1510;
    paint();
    EXPECT_TRUE(underline(6, 2));
    EXPECT_TRUE(plain(3, 2));

    // Off: the cell is painted over and the underline never returns.
    gui_cursor_off();
    engine_time_ms = 1520;
    EXPECT_EQ(paint(), (std::vector<gui_rect4>{{24, 16, 8, 8}, {48, 16, 8, 8}}));
    EXPECT_TRUE(plain(6, 2));
    for (int32_t t : {2010, 2100, 2400, 2600}) {
        engine_time_ms = t;
        paint();
        EXPECT_TRUE(plain(6, 2)) << t;
    }
    // On again: drawn within one period.
    gui_cursor_on();
    engine_time_ms = 3005;
    paint();
    EXPECT_TRUE(underline(6, 2));
    gui_cursor_off();
    engine_time_ms = 0;
}

TEST_F(GuiCells, GlyphPictureOfAFixtureGlyph)
{
    // Ink at the top left and in a short bottom-right stroke.
    uint8_t rows[8] = {0x80, 0, 0, 0, 0, 0, 0, 0x03};
    memcpy(gui_font + 200 * 8, rows, 8);
    gui_glyph_pics_build();
    const char* expect =
        "11........"
        "1#1......."
        ".11......."
        ".........."
        ".........."
        ".........."
        ".........."
        "......111."
        "......1##1"
        ".......111";
    const picture& p = gui_glyph_pics[200];
    ASSERT_EQ(p.kind, PIC_8BIT);
    ASSERT_EQ(p.width, 10);
    ASSERT_EQ(p.height, 10);
    for (int i = 0; i < 100; i++) {
        uint8_t want = expect[i] == '#' ? 255 : expect[i] == '1' ? 1 : 0;
        EXPECT_EQ(pic_px8(&p)[i], want) << "pixel " << i % 10 << "," << i / 10;
    }
}

TEST_F(GuiCells, RectanglesAndTextsReachingPastTheScreen)
{
    // The setup window's size on the launcher's screen.
    gui_cells_fill(0, 0, 100, 100, 'x', 0x20);
    gui_cells_fill(-5, -5, 3, 3, 'y', 0x20);
    gui_cells_invalidate(110, 30, 100, 100);
    gui_cells_shade(-10, 30, 200, 200);
    gui_cells_fill(118, 35, 2, 2, 'c', 0);
    gui_cells_clear(119, 36, INT32_MAX, INT32_MAX);
    gui_cells_fill(INT32_MAX, INT32_MAX, INT32_MAX, INT32_MAX, 'z', 0);
    EXPECT_EQ(cell_text(36, 0, 3), "xxx");
    EXPECT_EQ(cell_text(36, 98, 4), "xx..");
    EXPECT_EQ(cell_text(35, 118), "cc");
    EXPECT_EQ(cell_text(36, 118), "c.");
    reports();
    paint();
    EXPECT_TRUE(guard_intact());

    // A surface that shrank after start-up: cells beyond it are not painted.
    start(960, 296);
    gui_width = 100;
    gui_height = 50;
    gui_cells_fill(0, 0, 120, 37, 'q', 0x11);
    std::vector<gui_rect4> r = paint();
    ASSERT_EQ(r.size(), 6u);
    EXPECT_EQ(r[0], (gui_rect4{0, 0, 96, 8}));
    EXPECT_EQ(at(100, 0), kBlank);
    EXPECT_EQ(at(0, 50), kBlank);
}

TEST_F(GuiCells, ColourSetters)
{
    gui_set_fg_colour(3, 0x00112233u);
    gui_set_bg_colour(15, 0x00445566u);
    gui_set_fg_colour(16, 1);
    gui_set_bg_colour(-1, 1);
    EXPECT_EQ(gui_fg_colours[3], 0x00112233u);
    EXPECT_EQ(gui_bg_colours[15], 0x00445566u);
    gui_text(0, 0, "#f3#M");
    paint();
    expect_cell(*this, 0, 0, 'M', 0x00112233u, 0x00445566u);
    gui_set_fg_colour(3, 0x00A0FFCDu);
    gui_set_bg_colour(15, 0x00E8E8E8u);
}

TEST_F(GuiCells, FailedPlanesLeaveAnEmptyScreen)
{
    mem_fail_countdown = 1;
    gui_cells_init(960, 296);
    mem_fail_countdown = 0;
    EXPECT_EQ(gui_cell_screen.cell_count, 0);
    gui_text(0, 0, "abc");
    gui_cells_fill(0, 0, 5, 5, 'a', 0);
    EXPECT_TRUE(paint().empty());
    EXPECT_TRUE(guard_intact());
    EXPECT_EQ(at(0, 0), kBlank);
}

}  // namespace
