#include <cstring>
#include <memory>

#include "tests/gui/gui_fixture.h"

namespace {

using GuiMarkup = GuiFixture;

// A text in a heap block of exactly its size, so a read past its end is
// caught by AddressSanitizer.
std::unique_ptr<char[]> exact(const std::string& s)
{
    std::unique_ptr<char[]> p(new char[s.size() + 1]);
    memcpy(p.get(), s.c_str(), s.size() + 1);
    return p;
}

struct markup_case {
    const char* text;
    std::vector<uint8_t> glyphs;  // the cells written from column 0
    std::vector<uint8_t> colours;  // empty: all 0
};

TEST_F(GuiMarkup, TableOfTexts)
{
    const markup_case cases[] = {
        {"#20#", {}, {}},
        {"#20#ab", {'a', 'b'}, {0x20, 0x20}},
        {"##", {'#'}, {}},
        {"~~", {'~'}, {}},
        {"^^", {'^'}, {}},
        {"a~196~b", {'a', 196, 'b'}, {}},
        {"~300~", {44}, {}},
        {"~-1~~x~", {255, 0}, {}},
        // Nine digits with no closing sign within eight: glyph 1, all nine
        // consumed.
        {"~123456789x", {1, 'x'}, {}},
        {"~12345678~y", {78, 'y'}, {}},  // 12345678 & 0xFF
        // Colour codes: one character leaves the colour, three use two.
        {"#5#a", {'a'}, {0x00}},
        {"#123#a", {'a'}, {0x12}},
        {"#4f#a#x3#b", {'a', 'b'}, {0x4F, 0xF3}},  // invalid first: old foreground
        {"#3z#a", {'a'}, {0x30}},
        {"#123456789a", {'a'}, {0x12}},  // unclosed: eight and the ninth
        // Modes.
        {"^Aab^aab", {'A', 'B', 'a', 'b'}, {}},
        {"^O09x^o09", {0, 9, 'x', '0', '9'}, {}},
        {"^Qab^", {'a', 'b'}, {}},
        {"a^+b^-c^0d^1e", {'a', 'b', 'c', 'd', 'e'}, {}},
        {"a\nb", {'a', 10, 'b'}, {}},
        // Codes cut by the end of the text read nothing past it.
        {"ab#", {'a', 'b'}, {}},
        {"ab#1", {'a', 'b'}, {}},
        {"ab~", {'a', 'b', 1}, {}},
        {"ab~12", {'a', 'b', 1}, {}},
        {"~", {1}, {}},
    };
    for (const markup_case& c : cases) {
        SCOPED_TRACE(c.text);
        start(960, 296);
        auto text = exact(c.text);
        gui_text(0, 3, "%s", text.get());
        EXPECT_EQ(gui_text_len(text.get()), (int32_t)c.glyphs.size());
        for (size_t i = 0; i < c.glyphs.size(); i++) {
            EXPECT_EQ(glyph((int32_t)i, 3), c.glyphs[i]) << "cell " << i;
            EXPECT_EQ(colour((int32_t)i, 3), c.colours.empty() ? 0 : c.colours[i]) << "cell " << i;
        }
        EXPECT_EQ(glyph((int32_t)c.glyphs.size(), 3), GUI_GLYPH_EMPTY);
    }
}

TEST_F(GuiMarkup, ModesSetTheCellState)
{
    gui_text(0, 0, "a^0b^+c^1d^-e");
    EXPECT_EQ(state(0, 0), 0);
    EXPECT_EQ(state(1, 0), GUI_CELL_NO_BG);
    EXPECT_EQ(state(2, 0), GUI_CELL_NO_BG | 2);
    EXPECT_EQ(state(3, 0), 2);
    EXPECT_EQ(state(4, 0), 0);
    // A shaded cell keeps its shade bit when written again.
    gui_cells_shade(0, 0, 1, 1);
    gui_text(0, 0, "z");
    EXPECT_EQ(state(0, 0), GUI_CELL_SHADED | 2);
}

TEST_F(GuiMarkup, CutAtTheEdgesAndRowsOffTheScreen)
{
    ASSERT_EQ(gui_cell_screen.cols, 120);
    ASSERT_EQ(gui_cell_screen.rows, 37);
    gui_text(117, 0, "#12#abcd#34#ef");
    EXPECT_EQ(cell_text(0, 116), ".abc");
    EXPECT_EQ(colour(119, 0), 0x12);
    // Left of the screen: the cells there are skipped, the rest written.
    gui_text(-3, 1, "#12#abcd~65~");
    EXPECT_EQ(cell_text(1, 0, 3), "dA.");
    EXPECT_EQ(colour(0, 1), 0x12);
    gui_text(INT32_MIN, 2, "abc");
    gui_text(INT32_MAX, 2, "abc");
    EXPECT_EQ(cell_text(2), std::string(120, '.'));
    gui_text(0, -1, "abc");
    gui_text(0, 37, "abc");
    for (int32_t r = 2; r < 37; r++)
        EXPECT_EQ(cell_text(r), std::string(120, '.')) << r;
}

TEST_F(GuiMarkup, FormattedOnceAndWrittenLiterally)
{
    gui_text(0, 0, "%d:%s", 42, "%s%n~65~");
    EXPECT_EQ(cell_text(0, 0, 8), "42:%s%nA");
    gui_draw_context.origin_col = 10;
    gui_draw_context.origin_row = 2;
    gui_printf(-4, 1, "%s", "%s%n");
    EXPECT_EQ(cell_text(3, 6, 5), "%s%n.");
    // The formatting buffer is 1024 bytes: a longer text is cut, not overrun.
    std::string long_text(3000, 'x');
    gui_printf(-10, 0, "%s", long_text.c_str());
    EXPECT_EQ(cell_text(2), std::string(120, 'x'));
}

TEST_F(GuiMarkup, DigitGlyphs)
{
    char text[] = "ab 120 ~196~x9";
    gui_text_digits(text);
    const char expect[] = {'A', 'B', ' ', 1, 2, 10, ' ', '~', '1', '9', '6', '~', 'X', 9, 0};
    EXPECT_EQ(memcmp(text, expect, sizeof expect), 0);
    gui_text(0, 0, "%s", text);
    EXPECT_EQ(glyph(3, 0), 1);
    EXPECT_EQ(glyph(5, 0), 10);
    EXPECT_EQ(glyph(7, 0), 196);
    EXPECT_EQ(gui_text_len(text), 10);
}

}  // namespace
