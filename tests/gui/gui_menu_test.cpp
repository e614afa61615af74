// The menu element on the cell planes: the bar in one row and as a box, the
// open lists and their links, the mouse, and a table whose links run in a
// circle.
#include <chrono>

#include "gui/kit/elements/gui_menu.h"
#include "tests/gui/gui_element_fixture.h"

namespace {

// The element's origin cell.
constexpr int32_t kCol = 3, kRow = 3;

struct GuiMenu : GuiElementFixture {
    gui_menu_line file_lines[5] = {{"New", nullptr}, {"-", nullptr}, {"Open recent", "recent"}, {"Quit", nullptr},
                                   {nullptr, nullptr}};
    gui_menu_line recent_lines[3] = {{"a.zrs", nullptr}, {"b.zrs", nullptr}, {nullptr, nullptr}};
    gui_menu_line no_lines[1] = {{nullptr, nullptr}};
    gui_menu_entry file{"File", nullptr, -1, file_lines};
    gui_menu_entry edit{"Edit", nullptr, -1, no_lines};
    gui_menu_entry recent{nullptr, "recent", -1, recent_lines};
    gui_menu_of<3> menu{{nullptr, nullptr, 0, 0}, {&file, &edit, &recent}};

    void make(uint8_t vertical)
    {
        menu.head.vertical = vertical;
        place(&menu.head, GUI_KIND_MENU);
        pass();
    }
    // A mouse event over cell (col, row) of the element, at the cell's
    // pixel (dx, dy).
    void at_cell(int32_t col, int32_t row, int32_t left, int32_t click = 0, int32_t dx = 2, int32_t dy = 2)
    {
        over(col * 8 + dx, row * 8 + dy, left, click);
    }
    static std::string cells(int32_t col, int32_t row, int32_t count) { return cell_text(kRow + row, kCol + col, count); }
    static uint8_t colour_at(int32_t col, int32_t row) { return colour(kCol + col, kRow + row); }
    static uint8_t glyph_at(int32_t col, int32_t row) { return glyph(kCol + col, kRow + row); }
};

TEST_F(GuiMenu, OneRowBarOpensListsAndLinkedListsBesideTheirLines)
{
    make(0);
    EXPECT_EQ(cells(0, 0, 13), " File  Edit .");
    EXPECT_EQ(colour_at(1, 0), 0x20);
    EXPECT_EQ(cells(0, 1, 4), "....");
    // A press on File opens its list under it.
    at_cell(2, 0, 1, 1);
    EXPECT_EQ(menu.head.open, &file);
    pass();
    EXPECT_EQ(cells(0, 0, 6), " FILE ");
    EXPECT_EQ(colour_at(1, 0), 0x14);
    EXPECT_EQ(cells(0, 1, 14), "             .");
    EXPECT_EQ(cells(0, 2, 13), " New         ");
    EXPECT_EQ(colour_at(1, 2), 0x10);
    EXPECT_EQ(glyph_at(0, 3), 196);   // the separator across the box
    EXPECT_EQ(glyph_at(12, 3), 196);
    EXPECT_EQ(cells(0, 4, 13), " Open recent ");
    EXPECT_EQ(cells(0, 6, 13), "             ");
    EXPECT_EQ(cells(0, 7, 13), ".............");
    // Dragging over "Open recent" highlights it and opens "recent" beside
    // it, its box starting on the line's row.
    at_cell(3, 4, 1);
    EXPECT_EQ(file.highlight, 2);
    EXPECT_EQ(menu.head.redraw, 1);
    pass();
    EXPECT_EQ(menu.head.redraw, 0);
    EXPECT_EQ(cells(0, 4, 13), " OPEN RECENT ");
    EXPECT_EQ(colour_at(0, 4), 0xF7);
    EXPECT_EQ(colour_at(12, 4), 0xF7);
    EXPECT_EQ(cells(13, 4, 8), "       .");
    EXPECT_EQ(cells(13, 5, 7), " a.zrs ");
    EXPECT_EQ(cells(13, 6, 7), " b.zrs ");
    // Its lines are highlighted in turn; the separator never is.
    at_cell(14, 6, 1);
    EXPECT_EQ(recent.highlight, 1);
    at_cell(3, 3, 1);
    EXPECT_EQ(file.highlight, 2);
    // The shared pixel row of two lines belongs to the first.
    at_cell(14, 6, 1, 0, 2, 0);
    EXPECT_EQ(recent.highlight, 0);
    pass();
    EXPECT_EQ(cells(13, 5, 7), " A.ZRS ");
    // Releasing changes nothing; another highlight closes "recent".
    at_cell(3, 2, 0);
    EXPECT_EQ(file.highlight, 2);
    at_cell(3, 2, 1);
    EXPECT_EQ(file.highlight, 0);
    pass();
    EXPECT_EQ(cells(13, 5, 7), ".......");
    EXPECT_EQ(recent.highlight, -1);   // forgotten off the highlighted path
}

TEST_F(GuiMenu, PressOnTheOpenEntryClosesItAndAnotherEntryClearsHighlights)
{
    make(0);
    at_cell(2, 0, 1, 1);
    at_cell(3, 4, 1);
    EXPECT_EQ(file.highlight, 2);
    // Dragged onto Edit: it opens, every highlight is cleared.
    at_cell(8, 0, 1);
    EXPECT_EQ(menu.head.open, &edit);
    EXPECT_EQ(file.highlight, -1);
    pass();
    // Edit's empty list: a 2 x 2 box in colour 0x10.
    EXPECT_EQ(cells(6, 1, 3), "  .");
    EXPECT_EQ(cells(6, 2, 3), "  .");
    EXPECT_EQ(colour_at(7, 2), 0x10);
    EXPECT_EQ(cells(0, 2, 4), "....");   // File's list is gone
    // A press on the open entry closes it; the button still held there
    // opens it again.
    at_cell(8, 0, 1, 1);
    EXPECT_EQ(menu.head.open, nullptr);
    pass();
    EXPECT_EQ(cells(6, 1, 3), "...");
    at_cell(9, 0, 1);
    EXPECT_EQ(menu.head.open, &edit);
    // Without the left button nothing happens.
    at_cell(2, 0, 0);
    EXPECT_EQ(menu.head.open, &edit);
    // Erased: every list and the bar are cleared.
    gui_element_hide(win, &menu.head);
    EXPECT_EQ(cells(0, 0, 12), "............");
    EXPECT_EQ(cells(6, 1, 3), "...");
}

TEST_F(GuiMenu, HighlightedSeparatorAndSameNamedEntries)
{
    // A separator highlighted through the record opens its link when drawn.
    file_lines[1].link = "recent";
    file.highlight = 1;
    menu.head.open = &file;
    make(0);
    EXPECT_EQ(glyph_at(0, 3), 196);
    EXPECT_EQ(cells(13, 3, 7), "       ");
    EXPECT_EQ(cells(13, 4, 7), " a.zrs ");
    // Two entries named "recent": drawing opens the first, input tests both.
    gui_menu_line other_lines[2] = {{"zz", nullptr}, {nullptr, nullptr}};
    gui_menu_entry other{nullptr, "recent", -1, other_lines};
    gui_menu_of<4> twice{{&file, nullptr, 0, 0}, {&file, &edit, &recent, &other}};
    file_lines[1].link = nullptr;
    file.highlight = 2;
    restart();
    place(&twice.head, GUI_KIND_MENU);
    pass();
    EXPECT_EQ(cells(13, 5, 7), " a.zrs ");
    at_cell(14, 5, 1);
    EXPECT_EQ(recent.highlight, 0);
    EXPECT_EQ(other.highlight, 0);   // both lists lie there
}

TEST_F(GuiMenu, BoxLayoutStacksTheBarAndStartsEveryListOnTheTopRow)
{
    make(1);
    EXPECT_EQ(cells(0, 0, 7), "      .");
    EXPECT_EQ(cells(0, 1, 6), " File ");
    EXPECT_EQ(cells(0, 2, 6), " Edit ");
    EXPECT_EQ(cells(0, 3, 6), "      ");
    EXPECT_EQ(colour_at(0, 0), 0x20);
    // The bar entry's row (x 0 .. U * 8 + 15).
    over(4 * 8 + 15, 2 * 8 + 3, 1, 1);
    EXPECT_EQ(menu.head.open, &edit);
    over(2, 8 + 7, 1, 1);
    EXPECT_EQ(menu.head.open, &file);
    pass();
    EXPECT_EQ(cells(0, 1, 6), " FILE ");
    EXPECT_EQ(colour_at(0, 1), 0x10);
    EXPECT_EQ(colour_at(1, 1), 0x13);
    // File's list right of the box, on the top row.
    EXPECT_EQ(cells(6, 0, 14), "             .");
    EXPECT_EQ(cells(6, 1, 13), " New         ");
    at_cell(8, 3, 1);
    EXPECT_EQ(file.highlight, 2);
    pass();
    EXPECT_EQ(cells(19, 0, 8), "       .");
    EXPECT_EQ(cells(19, 1, 7), " a.zrs ");
    // Erased: the box is cleared too.
    gui_element_hide(win, &menu.head);
    EXPECT_EQ(cells(0, 0, 27), "...........................");
    EXPECT_EQ(cells(0, 1, 27), "...........................");
}

TEST_F(GuiMenu, BarWithoutEntries)
{
    gui_menu_of<1> named{{nullptr, nullptr, 0, 1}, {&recent}};
    place(&named.head, GUI_KIND_MENU);
    pass();
    EXPECT_EQ(cells(0, 0, 3), "  .");
    EXPECT_EQ(cells(0, 1, 3), "  .");
    at_cell(0, 0, 1, 1);
    at_cell(0, 1, 1, 1);
    EXPECT_EQ(named.head.open, nullptr);
    restart();
    gui_menu_of<0> empty{{nullptr, nullptr, 0, 0}, {}};
    place(&empty.head, GUI_KIND_MENU);
    pass();
    EXPECT_EQ(cells(0, 0, 3), "...");
    at_cell(0, 0, 1, 1);
    EXPECT_EQ(empty.head.open, nullptr);
}

TEST_F(GuiMenu, LinksInACircleStopAtTheDepthCap)
{
    // Every line of "loop" links back to it; its first line is highlighted.
    gui_menu_line loop_lines[5] = {{"ab", "loop"}, {"ab", "loop"}, {"ab", "loop"}, {"ab", "loop"}, {nullptr, nullptr}};
    gui_menu_line bar_lines[2] = {{"ab", "loop"}, {nullptr, nullptr}};
    gui_menu_entry bar{"M", nullptr, 0, bar_lines};
    gui_menu_entry loop{nullptr, "loop", 0, loop_lines};
    gui_menu_of<2> circle{{&bar, nullptr, 0, 0}, {&bar, &loop}};
    const auto t0 = std::chrono::steady_clock::now();
    place(&circle.head, GUI_KIND_MENU);
    pass();
    // The bar's list, then 16 lists of links, each 4 cells right and one row
    // down; no 17th.
    for (int32_t d = 0; d <= 16; d++)
        EXPECT_EQ(cells(4 * d + 1, d + 2, 2), "AB") << "depth " << d;
    EXPECT_EQ(cells(4 * 17, 18, 4), "....");
    // Erased: the drawn chain of lists is cleared.
    gui_element_hide(win, &circle.head);
    for (int32_t row = 0; row < 24; row++)
        EXPECT_EQ(cells(0, row, 80), std::string(80, '.')) << row;
    // Shown again, undrawn and drawn after each highlight change, with the
    // mouse over the lists.
    gui_element_show(win, &circle.head);
    for (int32_t i = 0; i < 8; i++) {
        at_cell(4 * 2 + 1, 3 + 1 + i % 2, 1);
        pass();
    }
    EXPECT_EQ(cells(1, 2, 2), "AB");
    EXPECT_EQ(cells(4 * 17, 18, 4), "....");
    EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(5));
}

}  // namespace
