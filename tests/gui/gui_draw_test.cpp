/*
 * Checks the pixel drawing routines: lines, outlines, fills, tile patterns, pointer tests and
 * small picture helpers. Most tests draw on a blank surface, collect the pixels that changed, and
 * compare them and the reported rectangles with expected ones. The two are checked apart because a
 * report can cover more than was painted. The pattern sheet is shared by all tests, so one that
 * replaces it has to build the normal sheet again at its end.
 */
#include <set>
#include <utility>

#include "gui/kit/core/gui_draw.h"
#include "tests/gui/gui_fixture.h"

namespace {

using GuiDraw = GuiFixture;
using pixel_set = std::set<std::pair<int32_t, int32_t>>;

// Colours are passed as three bytes, red first, and land in a pixel as 0x00RRGGBB: the second one
// gives 0x00123456.
const uint8_t kWhite[3] = {255, 255, 255};
const uint8_t kColour[3] = {0x12, 0x34, 0x56};

// Finds pixels by their difference from the blank colour, so anything drawn in that colour would
// go unnoticed.
pixel_set drawn(GuiFixture& f)
{
    pixel_set out;
    for (int32_t y = 0; y < f.height; y++)
        for (int32_t x = 0; x < f.width; x++)
            if (f.at(x, y) != GuiFixture::kBlank)
                out.insert({x, y});
    return out;
}

// A step n of 1 selects the solid line, any other n the dotted one. The report is the box around
// both end points as x, y, width and height.
struct line_case {
    int32_t x0, y0, x1, y1, n;
    pixel_set pixels;
    gui_rect4 report;
};

TEST_F(GuiDraw, LinesAndDottedLines)
{
    pixel_set anti;
    for (int k = 0; k <= 10; k++)
        anti.insert({10 - k, k});
    // The shorter axis is rounded down: from (0, 0) to (3, 1) even x 3 stays in row 0, yet the
    // report includes row 1. Dots are counted from the left end, so 5 to 0 with step 2 gives 0, 2
    // and 4. They are counted from there even off the surface: -6 with step 4 gives -6, -2 and 2,
    // of which only 2 is visible.
    const line_case cases[] = {
        {2, 5, 2, 5, 1, {{2, 5}}, {2, 5, 1, 1}},
        {10, 0, 0, 10, 1, anti, {0, 0, 11, 11}},
        {0, 0, 3, 1, 1, {{0, 0}, {1, 0}, {2, 0}, {3, 0}}, {0, 0, 4, 2}},
        {0, 1, 3, 0, 1, {{0, 1}, {1, 0}, {2, 0}, {3, 0}}, {0, 0, 4, 2}},
        {0, 0, 3, 3, 1, {{0, 0}, {1, 1}, {2, 2}, {3, 3}}, {0, 0, 4, 4}},
        {3, 3, 0, 0, 1, {{0, 0}, {1, 1}, {2, 2}, {3, 3}}, {0, 0, 4, 4}},
        {0, 0, 1, 5, 1, {{0, 0}, {0, 1}, {0, 2}, {0, 3}, {0, 4}, {0, 5}}, {0, 0, 2, 6}},  // 1/5 per row
        {5, 0, 0, 0, 2, {{0, 0}, {2, 0}, {4, 0}}, {0, 0, 6, 1}},
        {0, 0, 9, 0, 4, {{0, 0}, {4, 0}, {8, 0}}, {0, 0, 10, 1}},
        // Off the surface: the pixels outside are left out, the report is
        // the line's.
        {-5, 3, 5, 3, 1, {{0, 3}, {1, 3}, {2, 3}, {3, 3}, {4, 3}, {5, 3}}, {-5, 3, 11, 1}},
        {-6, 3, 5, 3, 4, {{2, 3}}, {-6, 3, 12, 1}},
        {957, 290, 962, 295, 1, {{957, 290}, {958, 291}, {959, 292}}, {957, 290, 6, 6}},
    };
    for (const line_case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x0 << "," << c.y0 << " " << c.x1 << "," << c.y1 << " n " << c.n);
        start(960, 296);
        if (c.n == 1)
            gui_line(c.x0, c.y0, c.x1, c.y1, kColour);
        else
            gui_line_dotted(c.x0, c.y0, c.x1, c.y1, c.n, kColour);
        EXPECT_EQ(drawn(*this), c.pixels);
        EXPECT_EQ(reports(), std::vector<gui_rect4>{c.report});
        for (auto [x, y] : c.pixels)
            EXPECT_EQ(at(x, y), 0x00123456u);
        EXPECT_TRUE(guard_intact());
    }
}

TEST_F(GuiDraw, Outlines)
{
    gui_rect(0, 0, 10, 5, kWhite);
    // Two rows of 10 and two columns of 3 between them make 26.
    EXPECT_EQ(drawn(*this).size(), 26u);
    EXPECT_EQ(at(9, 4), 0x00FFFFFFu);
    EXPECT_EQ(at(1, 1), kBlank);
    // Top, right, bottom and left side, each one pixel thick, then a fifth rectangle one pixel
    // smaller than the outline in both directions.
    const std::vector<gui_rect4> five = {{0, 0, 10, 1}, {9, 0, 1, 5}, {0, 4, 10, 1}, {0, 0, 1, 5}, {0, 0, 9, 4}};
    EXPECT_EQ(reports(), five);

    start(960, 296);
    gui_rect_dotted(0, 0, 10, 5, 2, kWhite);
    EXPECT_EQ(reports(), five);
    pixel_set dots = drawn(*this);
    EXPECT_TRUE(dots.count({8, 0}) && dots.count({0, 4}) && dots.count({9, 2}) && !dots.count({1, 0}));

    start(960, 296);
    gui_rect(4, 4, 1, 1, kWhite);
    EXPECT_EQ(drawn(*this), (pixel_set{{4, 4}}));
}

TEST_F(GuiDraw, FilledRectangles)
{
    // A fill that does not fit is refused whole, not clipped. Its right and bottom ends must stay
    // below the surface size: 0 + 960 is refused, and the 959 wide one further down is drawn.
    gui_fill_rect(0, 0, 960, 8, kColour);
    gui_fill_rect(-1, 0, 10, 10, kColour);
    gui_fill_rect(0, 0, 10, 296, kColour);
    gui_fill_rect(0, -1, 10, 10, kColour);
    EXPECT_TRUE(drawn(*this).empty());
    EXPECT_TRUE(reports().empty());
    gui_fill_rect(0, 0, 959, 8, kColour);
    EXPECT_EQ(drawn(*this).size(), 959u * 8);
    EXPECT_EQ(at(958, 7), 0x00123456u);
    EXPECT_EQ(reports(), (std::vector<gui_rect4>{{0, 0, 959, 8}}));
}

// A sheet whose pixel at (c, r) is 0x00010000 + c * 16 + r, but 0 at the
// tile 2 pixels (4, 0) and (1, 1).
void test_sheet()
{
    // Tiles are 16 by 16 and lie side by side in one row. The added 0x00010000 keeps every value
    // non-zero, since zero means leave the background, and the rest makes each pixel unique.
    gfx_pic_create32(&gui_pattern_sheet, GUI_PATTERN_SHEET_W, 16);
    uint32_t* px = pic_px32(&gui_pattern_sheet);
    for (int r = 0; r < 16; r++)
        for (int c = 0; c < GUI_PATTERN_SHEET_W; c++)
            px[r * GUI_PATTERN_SHEET_W + c] = 0x00010000u + (uint32_t)(c * 16 + r);
    // Column 36 is 2 * 16 + 4 and column 33 below is 2 * 16 + 1, both in tile 2.
    px[0 * GUI_PATTERN_SHEET_W + 36] = 0;
    px[1 * GUI_PATTERN_SHEET_W + 33] = 0;
}

uint32_t sheet_px(int tile, int tx, int ty)
{
    // Tile 2, column 3, row 0 is sheet column 35, so 35 * 16 = 560 and the value is 0x00010230.
    // The two zeroed pixels are not taken into account.
    return 0x00010000u + (uint32_t)((tile * 16 + tx) * 16 + ty);
}

TEST_F(GuiDraw, PatternFillsAnchorToTheSurfaceGrid)
{
    test_sheet();
    // Two pixels are asked for, but the second falls on the zero at tile column 4. Only one is
    // painted, while the report still covers both.
    gui_fill_pattern(3, 0, 2, 1, 2);
    EXPECT_EQ(at(3, 0), sheet_px(2, 3, 0));
    EXPECT_EQ(at(4, 0), kBlank);  // zero sheet pixel: unchanged
    EXPECT_EQ(drawn(*this).size(), 1u);
    EXPECT_EQ(reports(), (std::vector<gui_rect4>{{3, 0, 2, 1}}));

    gui_fill_pattern(16, 16, 3, 2, 5);
    EXPECT_EQ(at(16, 16), sheet_px(5, 0, 0));
    EXPECT_EQ(at(18, 17), sheet_px(5, 2, 1));
    gui_fill_pattern(30, 40, 4, 1, 5);  // x 30 is tile column 14, y 40 row 8
    EXPECT_EQ(at(30, 40), sheet_px(5, 14, 8));
    EXPECT_EQ(at(32, 40), sheet_px(5, 0, 8));
    reports();

    start(960, 296);
    test_sheet();
    // The frame is 4 pixels thick, which leaves a hole of 32 by 22. The strips overlap at the
    // corners without a seam because tile columns and rows come from the surface position: 49
    // modulo 16 is 1 in both directions.
    gui_rect_pattern(10, 20, 40, 30, 7);
    EXPECT_EQ(reports(), (std::vector<gui_rect4>{{10, 20, 40, 4}, {10, 46, 40, 4}, {10, 20, 4, 30}, {46, 20, 4, 30}}));
    EXPECT_EQ(drawn(*this).size(), 40u * 30 - 32u * 22);
    EXPECT_EQ(at(49, 49), sheet_px(7, 1, 1));

    // Without a sheet: nothing drawn, nothing reported.
    gui_pic_release(&gui_pattern_sheet);
    start(960, 296);
    // Released on both sides of the restart, so there is no sheet for the fills whatever the
    // restart sets up.
    gui_pic_release(&gui_pattern_sheet);
    gui_fill_pattern(0, 0, 16, 16, 1);
    gui_rect_pattern(0, 0, 16, 16, 1);
    EXPECT_TRUE(drawn(*this).empty());
    EXPECT_TRUE(reports().empty());
    // Puts the normal tiles back for the tests that read them.
    gui_pattern_sheet_build();
}

TEST_F(GuiDraw, ShippedTilesAreEveryOwnersColour)
{
    // The eighteen tiles all hold pixels; the free-cell tile 10 lets the
    // background through, the frame tiles do not.
    const uint32_t* px = pic_px32(&gui_pattern_sheet);
    for (int t = 0; t < GUI_PATTERN_TILES; t++) {
        int opaque = 0;
        for (int y = 0; y < 16; y++)
            for (int x = 0; x < 16; x++)
                opaque += px[y * GUI_PATTERN_SHEET_W + t * 16 + x] != 0;
        EXPECT_EQ(opaque, t == 10 ? 16 : 256) << t;
    }
    EXPECT_EQ(px[3 * 16 + 4], 0x00C00000u);  // tile 3: red checks
    EXPECT_EQ(px[3 * 16], 0x00480000u);
}

TEST_F(GuiDraw, ElementServices)
{
    gui_input_state.mouse_x = 7;
    gui_input_state.mouse_y = 7;
    // Both corners belong to the area, so 7 is inside and 8 is not.
    EXPECT_EQ(gui_mouse_in(0, 0, 7, 7), 1);
    gui_input_state.mouse_x = 8;
    EXPECT_EQ(gui_mouse_in(0, 0, 7, 7), 0);
    gui_input_state.mouse_x = -1;
    gui_input_state.mouse_y = 0;
    EXPECT_EQ(gui_mouse_in(0, 0, 7, 7), 0);
    EXPECT_EQ(gui_mouse_in(-8, 0, -1, 7), 1);

    EXPECT_EQ(gui_pointer.x, 512);
    EXPECT_EQ(gui_pointer.y, 384);
    // Each coordinate is clamped separately to the surface, 0 to 959 and 0 to 295.
    gui_set_pointer(-5, 5000);
    EXPECT_EQ(gui_pointer.x, 0);
    EXPECT_EQ(gui_pointer.y, 295);
    gui_set_pointer(5000, 7);
    EXPECT_EQ(gui_pointer.x, 959);
    EXPECT_EQ(gui_pointer.y, 7);

    gui_draw_context.origin_col = 20;
    gui_draw_context.origin_row = 3;
    // The position is relative to the drawing origin: 20 - 2 = 18 and 3 + 1 = 4. Below, a sum past
    // the 32-bit range stops at its limit instead of wrapping.
    gui_cursor_at(-2, 1);
    EXPECT_EQ(gui_cell_screen.cursor.col, 18);
    EXPECT_EQ(gui_cell_screen.cursor.row, 4);
    gui_draw_context.origin_col = INT32_MAX;
    gui_cursor_at(5, 0);
    EXPECT_EQ(gui_cell_screen.cursor.col, INT32_MAX);
    gui_cursor_set(0, 0);

    picture p{};
    gfx_pic_create8(&p, 5, 5);
    gui_pic_cross(&p, 5);
    int set = 0;
    for (int i = 0; i < 25; i++)
        set += pic_px8(&p)[i] == 128;
    // The middle row and middle column hold 5 pixels each and share one, so 5 + 5 - 1 = 9.
    EXPECT_EQ(set, 9);
    EXPECT_EQ(pic_px8(&p)[2], 128);
    EXPECT_EQ(pic_px8(&p)[2 * 5], 128);
    EXPECT_EQ(pic_px8(&p)[0], 0);
    gui_pic_cross(&p, 6);  // larger than the picture: left alone
    gui_pic_release(&p);
    // Releasing clears the pixel pointer but leaves size and kind as they were, so a later drawing
    // call has to test the pointer and cannot rely on the width.
    EXPECT_EQ(p.pixels, nullptr);
    EXPECT_EQ(p.width, 5);
    EXPECT_EQ(p.kind, PIC_8BIT);
    gui_pic_cross(&p, 5);
    gui_pic_release(nullptr);
}

TEST_F(GuiDraw, ShapesAcrossEveryEdgeStayOnTheSurface)
{
    // The corners lie just inside, on and beyond each edge, and at the limits of the type, where
    // adding a width overflows 32 bits.
    const int32_t far = INT32_MAX, near = INT32_MIN;
    const int32_t xs[] = {near, -1000, -17, -1, 0, 5, 955, 959, 960, 975, 5000, far};
    const int32_t ys[] = {near, -300, -9, -1, 0, 290, 295, 296, 311, 4000, far};
    for (int32_t x0 : xs)
        for (int32_t y0 : ys) {
            gui_line(x0, y0, 480 - x0 / 2, 150 - y0 / 3, kWhite);
            // The end points are added in 64 bits and pinned, as the sum itself would overflow at
            // the largest value. The line above only halves or divides, which stays in range.
            gui_line_dotted(x0, y0, gui_pin32((int64_t)x0 + 40), gui_pin32((int64_t)y0 - 7), 3, kWhite);
            gui_rect(x0, y0, 40, 30, kWhite);
            gui_rect_dotted(x0, y0, 3000, 600, 2, kWhite);
            gui_fill_rect(x0, y0, 30, 30, kWhite);
            gui_fill_pattern(x0, y0, 40, 40, 3);
            gui_rect_pattern(x0, y0, 2000, 400, 9);
            // Drops the gathered reports, which this test does not look at, so they do not pile up
            // over 132 rounds.
            app_dirty_count = 0;
        }
    // The distance between these ends is 2^32 - 1, more than a signed 32-bit value can hold.
    gui_line(near, near, far, far, kWhite);
    gui_line(near, far, far, near, kWhite);
    // Tile numbers 40 and -1 lie outside the eighteen tiles.
    gui_fill_pattern(0, 0, 16, 16, 40);
    gui_fill_pattern(0, 0, 16, 16, -1);
    EXPECT_TRUE(guard_intact());
}

}  // namespace
