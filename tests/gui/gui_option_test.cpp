/*
 * Tests option groups, link rows, picture tabs and icon groups: what they write or draw, which
 * pixels take a click, and when a refresh leaves them alone. Text is checked by the glyph and
 * colour of single cells, pictures by comparing the surface with a sheet whose pixels hold their
 * own position. The callbacks store what they receive in file-level variables that live on from
 * test to test, so a test clears or sets them before the input it measures. To see whether a
 * refresh wrote anything, a test overwrites the place first and looks at it again after pass.
 */
#include <cstring>
#include <string>
#include <vector>

#include "gui/kit/elements/gui_option.h"
#include "tests/gui/gui_element_fixture.h"

namespace {

std::string trace;
// What get_chosen reports; -1 stands for no option. note_select leaves it alone, so a click in
// these tests does not move the choice.
int32_t chosen;
int32_t get_chosen()
{
    return chosen;
}
void note_select(int32_t i)
{
    trace += "select " + std::to_string(i) + ";";
}

struct GuiOptions : GuiElementFixture {
    // Starts out empty, so TearDown can also run after a test that made no sheet: free accepts a
    // null pointer.
    picture sheet{};
    // A 32-bit sheet whose pixel (x, y) is 0x00A0YYXX.
    void make_sheet(int32_t w, int32_t h)
    {
        // Positions stay distinct up to 256 x 256, which lets shows tell a right copy from one
        // shifted by a single row or column.
        ASSERT_EQ(gfx_pic_create32(&sheet, w, h), 1);
        for (int32_t y = 0; y < h; y++)
            for (int32_t x = 0; x < w; x++)
                pic_px32(&sheet)[y * w + x] = 0x00A00000u | (uint32_t)y << 8 | (uint32_t)x;
    }
    void TearDown() override
    {
        free(sheet.pixels);
        GuiElementFixture::TearDown();
    }
    // The w x h surface pixels at (x, y) are the sheet's at (sx, sy).
    bool shows(int32_t x, int32_t y, int32_t w, int32_t h, int32_t sx, int32_t sy)
    {
        for (int32_t r = 0; r < h; r++)
            for (int32_t c = 0; c < w; c++)
                if (at(x + c, y + r) != pic_px32(&sheet)[(sy + r) * sheet.width + sx + c]) {
                    // The first wrong pixel ends the comparison, so one misplaced picture does not
                    // fill the log.
                    ADD_FAILURE() << "at " << x + c << "," << y + r;
                    return false;
                }
        return true;
    }
    // Every pixel of the surface region blanked.
    void blank(int32_t x, int32_t y, int32_t w, int32_t h)
    {
        // Written straight to the surface without telling the element, so a pixel that is no
        // longer blank after a pass was drawn by that pass.
        for (int32_t r = y; r < y + h; r++)
            for (int32_t c = x; c < x + w; c++)
                at(c, r) = kBlank;
    }
};

using radio3 = gui_radio_of<3>;

TEST_F(GuiOptions, OptionGroupMarksTheChosenOptionAndRewritesTheOldOnePlain)
{
    // In the chosen option letters become capitals, a digit becomes the glyph with that number,
    // and glyph 251 follows as a marker. "two 2a" takes columns 3 to 8 and its marker column 9.
    radio3& r = keep(radio3{{0, 3, -1, get_chosen, note_select, 0x2e, 0x01},
                            {{0, 0, "opt1", ""}, {0, 1, "two 2a", ""}, {10, 2, "x~65~3", ""}}});
    chosen = 1;
    place(&r, GUI_KIND_RADIO);
    EXPECT_EQ(glyph_text(3, 3, 5), "opt1.");
    EXPECT_EQ(colour(3, 3), 0x01);
    EXPECT_EQ(glyph_text(3, 4, 8), "TWO <2>A<251>.");
    EXPECT_EQ(colour(3, 4), 0x2e);
    EXPECT_EQ(colour(8, 4), 0x2e);
    EXPECT_EQ(colour(9, 4), 0x00) << "the marker";
    EXPECT_EQ(glyph_text(13, 5, 4), "xA3.");

    // 1 -> 2: option 1 plain with a blank over the marker, option 2 chosen.
    chosen = 2;
    pass();
    EXPECT_EQ(glyph_text(3, 4, 8), "two 2a .");
    EXPECT_EQ(colour(3, 4), 0x01);
    EXPECT_EQ(colour(9, 4), 0x01);
    EXPECT_EQ(glyph_text(13, 5, 5), "XA<3><251>.") << "digits inside a glyph code stay";
    EXPECT_EQ(colour(15, 5), 0x2e);
    EXPECT_EQ(r.head.shown, 2);

    // 2 -> none.
    chosen = -1;
    pass();
    EXPECT_EQ(glyph_text(13, 5, 5), "xA3 .");
    EXPECT_EQ(r.head.shown, -1);
    gui_text_put(3, 4, "zz");
    pass();
    EXPECT_EQ(glyph_text(3, 4, 2), "zz") << "nothing changed: nothing written";

    // Clicks tell select the option under the pointer and change nothing.
    trace.clear();
    press(47, 15);   // "two 2a": 0..47 x 8..15
    press(48, 8);
    press(80, 16);   // "xA3" at column 10: 80..103
    press(79, 16);
    press(103, 23);
    over(0, 0, 1);
    // The last input holds the button without a new click and adds nothing to the trace.
    EXPECT_EQ(trace, "select 1;select 2;select 2;");
    EXPECT_EQ(r.head.shown, -1);
}

TEST_F(GuiOptions, OptionGroupOfAnotherStyleShowsTheChoiceByColourAlone)
{
    radio3& r = keep(radio3{{1, 3, -1, get_chosen, nullptr, 0x2e, 0x01},
                            {{0, 0, "ab", ""}, {0, 1, "cd", ""}, {0, 2, "ef", ""}}});
    chosen = 0;
    place(&r, GUI_KIND_RADIO);
    // Style 1 still writes the chosen label in capitals, but no marker follows it.
    EXPECT_EQ(glyph_text(3, 3, 3), "AB.");
    chosen = 1;
    pass();
    EXPECT_EQ(glyph_text(3, 3, 3), "ab.");
    EXPECT_EQ(glyph_text(3, 4, 3), "CD.");
    EXPECT_EQ(colour(3, 4), 0x2e);
    press(0, 0);   // no select: nothing
}

TEST_F(GuiOptions, OptionGroupCutsTheChosenLabelTo127Characters)
{
    // 120 'b' then "12345678", in a buffer of its exact size; written from
    // column -8, so that characters 8..127 land on columns 0..119: the last
    // column holds what follows the 127 characters kept.
    std::string text = std::string(120, 'b') + "12345678";
    std::vector<char> label(text.begin(), text.end());
    // The range copied from the string leaves out its closing zero, which the label needs.
    label.push_back(0);
    radio3& r = keep(radio3{{0, 1, -1, get_chosen, nullptr, 0x2e, 0x01}, {{-11, 0, label.data(), ""}}});
    chosen = 0;
    place(&r, GUI_KIND_RADIO);
    // Characters 125 and 126 are '6' and '7'. Character 127, the '8', is cut, and the marker takes
    // its column, 119.
    EXPECT_EQ(glyph_text(117, 3, 3), "<6><7><251>");
    EXPECT_EQ(glyph(0, 3), 'B');
}

std::string clicked;
void note_link(int32_t i)
{
    clicked += std::to_string(i);
}

TEST_F(GuiOptions, LinksReportTheClickedLabelAndEmptyExactlyTheirCellsWhenHidden)
{
    using links3 = gui_links_rows<3>;
    // Markup takes no cells of its own: the first label is 7 cells wide, pixels 0 to 55, the
    // second is one cell at 80 to 87, and "go" covers 0 to 15 from y 16 on. The presses below try
    // the edges of each.
    links3& l = keep(links3{{3, note_link}, {{0, 0, "#29#~175~MIXER~134~", ""}, {10, 0, "#0a#~17~", ""}, {0, 2, "go", ""}}});
    place(&l, GUI_KIND_LINKS);
    EXPECT_EQ(glyph_text(3, 3, 11), "<175>MIXER<134>...<17>");
    EXPECT_EQ(colour(3, 3), 0x29);
    EXPECT_EQ(glyph_text(3, 5, 3), "go.");
    clicked.clear();
    press(0, 0);
    press(55, 7);
    press(56, 0);
    press(80, 0);
    press(87, 7);
    press(88, 0);
    press(15, 16);
    press(16, 16);
    EXPECT_EQ(clicked, "00112");
    l.head.on_click = nullptr;
    press(0, 0);
    EXPECT_EQ(clicked, "00112");

    // Labels over a filled area, then the element hidden.
    for (int32_t row = 3; row <= 5; row++)
        gui_text_put(0, row, "#77#zzzzzzzzzzzzzzzzzzzz");
    gui_window_show(win);
    // Hiding blanks columns 3 to 9 and 13 in row 3, and 3 and 4 in row 5. The gap between the
    // labels and the whole of row 4 keep their z.
    gui_element_hide(win, &l);
    EXPECT_EQ(glyph_text(0, 3, 20), "zzz.......zzz.zzzzzz");
    EXPECT_EQ(glyph_text(0, 4, 20), "zzzzzzzzzzzzzzzzzzzz");
    EXPECT_EQ(glyph_text(0, 5, 20), "zzz..zzzzzzzzzzzzzzz");
    EXPECT_EQ(colour(3, 3), 0x00);
    EXPECT_EQ(colour(2, 3), 0x77);
    pass();
    EXPECT_EQ(glyph_text(0, 3, 20), "zzz.......zzz.zzzzzz") << "refreshes write nothing";
}

int32_t tab_selects;
void tab_selected(int32_t)
{
    tab_selects++;
}

TEST_F(GuiOptions, TabsDrawTheSelectedLookAndRedrawOnlyWhenAnotherIsClicked)
{
    make_sheet(32, 16);
    using tabs3 = gui_tabs_of<3>;
    // A tab's corners are inclusive, so 0, 0, 9, 5 is 10 x 6 pixels. The selected tab is copied
    // from its own place in the sheet, the others from 8 rows further down. Tab 2 begins at row 1,
    // hence sheet row 1 or 9 and a height of 5.
    tabs3& t = keep(tabs3{{3, 4, 2, &sheet, 8, 1, tab_selected, 0},
                          {{0, 0, 9, 5, ""}, {10, 0, 19, 5, ""}, {20, 1, 29, 5, ""}}});
    place(&t, GUI_KIND_PICTURE_TABS);
    const int32_t gx = kX + 4, gy = kY + 2;
    auto drawn_with = [&](int32_t selected) {
        return shows(gx, gy, 10, 6, 0, selected == 0 ? 0 : 8) && shows(gx + 10, gy, 10, 6, 10, selected == 1 ? 0 : 8) &&
               shows(gx + 20, gy + 1, 10, 5, 20, selected == 2 ? 1 : 9);
    };
    EXPECT_EQ(at(gx, gy), kBlank) << "drawn by the refreshes";
    pass();
    EXPECT_TRUE(drawn_with(1));
    blank(gx, gy, 30, 6);
    pass();
    EXPECT_TRUE(drawn_with(1)) << "on two refreshes";
    blank(gx, gy, 30, 6);
    pass();
    EXPECT_EQ(at(gx, gy), kBlank);
    EXPECT_EQ(at(gx + 20, gy), kBlank) << "row 0 of tab 2 is not its";

    // The selected tab: nothing.
    tab_selects = 0;
    // Both clicks hit tab 1, the selected one, at its first and its last pixel.
    press(4 + 10, 2);
    press(4 + 19, 2 + 5);
    pass();
    EXPECT_EQ(tab_selects, 0);
    EXPECT_EQ(at(gx, gy), kBlank);
    // Another tab: selected, told once, redrawn on two refreshes.
    press(4 + 29, 2 + 5);
    EXPECT_EQ(t.head.selected, 2);
    EXPECT_EQ(tab_selects, 1);
    pass();
    EXPECT_TRUE(drawn_with(2));
    blank(gx, gy, 30, 6);
    pass();
    EXPECT_TRUE(drawn_with(2));
    // One pixel to the right of tab 2, then one pixel below tab 0.
    press(4 + 30, 2);
    press(4 + 9, 2 + 6);
    EXPECT_EQ(tab_selects, 1);
}

int32_t icon_selection;
int32_t icon_is_selected(int32_t i)
{
    return i == icon_selection ? 7 : 0;   // any non-zero counts as selected
}
void icon_select(int32_t i)
{
    trace += "icon " + std::to_string(i) + ";";
}

TEST_F(GuiOptions, IconGroupDrawsFourLooksAndFollowsThePointer)
{
    make_sheet(16, 20);
    using icons2 = gui_icon_group_of<2>;
    int32_t selection = 0;
    // Icon 0 is cut from (0, 0) and drawn at (20, 3). The -1 of icon 1 makes it appear at its
    // sheet place, (5, 2), and its 99 has no effect. The looks lie 4 rows apart: normal at src_y,
    // selected at src_y + 4, selected under the pointer at src_y + 12.
    icons2& g = keep(icons2{{2, 2, 1, &sheet, 4, 5, &selection, nullptr, nullptr},
                            {{0, 0, 5, 4, 20, 3, "", 5, 0}, {5, 2, 5, 4, -1, 99, "", 5, 0}}});
    place(&g, GUI_KIND_ICON_GROUP);
    EXPECT_EQ(g.head.hover, -1);
    const int32_t gx = kX + 2, gy = kY + 1;
    // Icon 0 at (20, 3) of the group; icon 1 at its sheet place (5, 2).
    pass();
    EXPECT_TRUE(shows(gx + 20, gy + 3, 5, 4, 0, 4)) << "selected";
    EXPECT_TRUE(shows(gx + 5, gy + 2, 5, 4, 5, 2)) << "normal";
    blank(gx, gy, 30, 10);
    pass();
    EXPECT_TRUE(shows(gx + 20, gy + 3, 5, 4, 0, 4));
    blank(gx, gy, 30, 10);
    pass();
    EXPECT_EQ(at(gx + 20, gy + 3), kBlank);

    // Under the pointer: selected and hovered from src_y + 12.
    over(2 + 24, 1 + 6);
    EXPECT_EQ(g.head.hover, 0);
    pass();
    EXPECT_TRUE(shows(gx + 20, gy + 3, 5, 4, 0, 12));
    EXPECT_EQ(at(gx + 5, gy + 2), kBlank) << "icon 1 did not change";
    over(2 + 25, 1 + 6);
    EXPECT_EQ(g.head.hover, -1);
    pass();
    EXPECT_TRUE(shows(gx + 20, gy + 3, 5, 4, 0, 4)) << "the pointer left";

    // A click on icon 1 (hit at its sheet place) selects it.
    press(2 + 5, 1 + 2);
    EXPECT_EQ(selection, 1);
    pass();
    EXPECT_TRUE(shows(gx + 20, gy + 3, 5, 4, 0, 0));
    EXPECT_TRUE(shows(gx + 5, gy + 2, 5, 4, 5, 2 + 12));
    press(2 + 4, 1 + 2);
    EXPECT_EQ(selection, 1);
    EXPECT_EQ(g.head.hover, -1);

    // Through callbacks.
    g.head.selection = nullptr;
    g.head.is_selected = icon_is_selected;
    g.head.select = icon_select;
    icon_selection = 0;
    trace.clear();
    gui_window_show(win);
    blank(gx, gy, 30, 10);
    pass();
    EXPECT_TRUE(shows(gx + 20, gy + 3, 5, 4, 0, 4));
    EXPECT_TRUE(shows(gx + 5, gy + 2, 5, 4, 5, 2));
    press(2 + 9, 1 + 5);
    EXPECT_EQ(trace, "icon 1;");
    g.head.select = nullptr;
    press(2 + 9, 1 + 5);
    EXPECT_EQ(trace, "icon 1;");
}

}  // namespace
