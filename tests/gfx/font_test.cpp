#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "gfx/font.h"
#include "gfx/gfx_clip.h"
#include "gfx_test_frame.h"

namespace {

using GfxFont = GfxFixture;

// Bit (i, j) of the glyph of a code, as the table holds it.
bool glyph_bit(uint8_t font, uint8_t code, int i, int j)
{
    const bitmap_font& f = bitmap_fonts[font];
    const uint8_t* g = f.data + (size_t)(code - f.first_char) * f.height * f.bytes_per_row;
    return g[i * f.bytes_per_row + j / 8] >> (7 - j % 8) & 1;
}

// A glyph's rows as text, '#' for ink, over the given columns.
std::vector<std::string> glyph_text(uint8_t font, uint8_t code, int columns)
{
    std::vector<std::string> rows;
    for (int i = 0; i < bitmap_fonts[font].height; i++) {
        std::string r;
        for (int j = 0; j < columns; j++)
            r += glyph_bit(font, code, i, j) ? '#' : '.';
        rows.push_back(r);
    }
    return rows;
}

TEST(GfxFontTable, Headers)
{
    struct {
        int width, height, bytes_per_row, proportional, first, last, table;
    } want[FONT_COUNT] = {
        {6, 6, 1, 1, 0, 127, 768}, {6, 6, 1, 0, 32, 127, 0},  {8, 8, 1, 0, 0, 255, 0},
        {16, 16, 2, 0, 32, 127, 0}, {8, 16, 1, 0, 0, 255, 0}, {8, 14, 1, 0, 0, 255, 0},
    };
    for (int i = 0; i < FONT_COUNT; i++) {
        const bitmap_font& f = bitmap_fonts[i];
        EXPECT_EQ(f.default_width, want[i].width) << i;
        EXPECT_EQ(f.height, want[i].height) << i;
        EXPECT_EQ(f.bytes_per_row, want[i].bytes_per_row) << i;
        EXPECT_EQ(f.proportional, want[i].proportional) << i;
        EXPECT_EQ(f.first_char, want[i].first) << i;
        EXPECT_EQ(f.last_char, want[i].last) << i;
        EXPECT_EQ(f.width_table_offset, want[i].table) << i;
        // The rest of the data area after the glyphs (and widths) is 0.
        size_t used = (size_t)(f.last_char - f.first_char + 1) * f.height * f.bytes_per_row;
        if (f.proportional)
            used = f.width_table_offset + 256u;
        for (size_t b = used; b < FONT_DATA_BYTES; b++)
            ASSERT_EQ(f.data[b], 0) << i << " byte " << b;
    }
    const uint8_t* raw = (const uint8_t*)&bitmap_fonts[FONT_6X6_PROP];
    EXPECT_EQ(raw[6], 0x00);  // 768, little-endian
    EXPECT_EQ(raw[7], 0x03);
    EXPECT_EQ((const uint8_t*)&bitmap_fonts[1] - raw, 8456);
}

TEST(GfxFontTable, ProportionalWidthsAndInk)
{
    const uint8_t widths[128] = {
        0, 6, 6, 6, 6, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
        4, 2, 4, 6, 6, 6, 6, 2, 3, 3, 6, 6, 3, 5, 2, 6, 5, 4, 5, 5, 4, 5, 5, 5, 5, 5, 2, 3, 4, 5, 4, 4,
        6, 5, 5, 5, 5, 5, 5, 5, 5, 4, 5, 5, 5, 6, 5, 5, 5, 5, 5, 5, 6, 5, 5, 6, 5, 6, 5, 3, 6, 3, 6, 7,
        4, 5, 5, 5, 5, 5, 4, 5, 5, 2, 4, 4, 2, 6, 5, 5, 5, 5, 5, 5, 4, 5, 5, 6, 5, 5, 5, 3, 2, 3, 5, 6,
    };
    const bitmap_font& f = bitmap_fonts[FONT_6X6_PROP];
    for (int c = 0; c < 128; c++) {
        EXPECT_EQ(f.data[768 + c], widths[c]) << c;
        // Ink only within the glyph's width, and every printable glyph but
        // the space has some.
        int ink = 0;
        for (int i = 0; i < 6; i++)
            for (int j = 0; j < 8; j++)
                if (glyph_bit(FONT_6X6_PROP, c, i, j)) {
                    ink++;
                    EXPECT_LT(j, widths[c]) << "code " << c;
                }
        bool printable = (c > 32 && c < 128) || (c >= 1 && c <= 4);
        EXPECT_EQ(ink > 0, printable) << c;
    }
}

TEST(GfxFontTable, SixBySixKeepBlankColumnAndRow)
{
    const std::string low = "gjpqy,;|&@";
    for (uint8_t font : {FONT_6X6_PROP, FONT_6X6})
        for (int c = 32; c < 128; c++)
            for (int i = 0; i < 6; i++)
                for (int j = 0; j < 6; j++) {
                    if (!glyph_bit(font, c, i, j))
                        continue;
                    EXPECT_TRUE(j < 5 || c == '_') << (int)font << " column 5 of " << c;
                    EXPECT_TRUE(i < 5 || low.find((char)c) != std::string::npos) << (int)font << " row 5 of " << c;
                }
    // The fixed-pitch font centres narrow glyphs in the 5 x 5 box.
    EXPECT_EQ(glyph_text(FONT_6X6, 'i', 6), (std::vector<std::string>{"..#...", "......", "..#...", "..#...",
                                                                         "..#...", "......"}));
    EXPECT_EQ(glyph_text(FONT_6X6, '_', 6)[4], "######");
}

TEST(GfxFontTable, CodePage437Shapes)
{
    // The full-height vertical line in columns 3 and 4, and the full block.
    for (uint8_t font : {FONT_8X8, FONT_8X14, FONT_8X16}) {
        for (const std::string& row : glyph_text(font, 179, 8))
            EXPECT_EQ(row, "...##...") << (int)font;
        for (const std::string& row : glyph_text(font, 219, 8))
            EXPECT_EQ(row, "########") << (int)font;
        // Horizontal lines run across the whole cell, through its middle.
        int h = bitmap_fonts[font].height;
        auto line = glyph_text(font, 196, 8);
        EXPECT_EQ(line[h / 2 - 1], "########");
        EXPECT_EQ(line[h / 2], "########");
        EXPECT_EQ(line[0], "........");
        // Lines meeting at a cross reach all four edges.
        auto cross = glyph_text(font, 197, 8);
        EXPECT_EQ(cross[0], "...##...");
        EXPECT_EQ(cross[h - 1], "...##...");
        EXPECT_EQ(cross[h / 2][0], '#');
        EXPECT_EQ(cross[h / 2][7], '#');
        // The shades tile: the lightest has a quarter, the middle one half.
        int light = 0, middle = 0;
        for (int i = 0; i < h; i++)
            for (int j = 0; j < 8; j++) {
                light += glyph_bit(font, 176, i, j);
                middle += glyph_bit(font, 177, i, j);
                EXPECT_NE(glyph_bit(font, 176, i, j), glyph_bit(font, 178, i, j));
            }
        EXPECT_EQ(light, 2 * h);
        EXPECT_EQ(middle, 4 * h);
        // The upper half block is the lower one turned over.
        for (int i = 0; i < h; i++)
            EXPECT_EQ(glyph_bit(font, 223, i, 0), !glyph_bit(font, 220, i, 0));
    }
    // An accented letter is its letter with a mark added.
    for (uint8_t font : {FONT_8X8, FONT_8X14})
        for (auto pair : {std::pair{130, 'e'}, std::pair{164, 'n'}, std::pair{129, 'u'}, std::pair{128, 'C'}})
            for (int i = 0; i < bitmap_fonts[font].height; i++)
                for (int j = 0; j < 8; j++)
                    EXPECT_TRUE(!glyph_bit(font, pair.second, i, j) || glyph_bit(font, pair.first, i, j))
                        << (int)font << " " << pair.first;
    // The 8 x 16 font is the 8 x 14 one with its first and last rows repeated.
    for (int c = 0; c < 256; c++) {
        if ((c >= 176 && c <= 178))
            continue;
        for (int j = 0; j < 8; j++) {
            EXPECT_EQ(glyph_bit(FONT_8X16, c, 0, j), glyph_bit(FONT_8X14, c, 0, j)) << c;
            EXPECT_EQ(glyph_bit(FONT_8X16, c, 15, j), glyph_bit(FONT_8X14, c, 13, j)) << c;
            for (int i = 0; i < 14; i++)
                ASSERT_EQ(glyph_bit(FONT_8X16, c, i + 1, j), glyph_bit(FONT_8X14, c, i, j)) << c;
        }
    }
    // The 16 x 16 font is the 8 x 8 one in 2 x 2 blocks.
    for (int c = 32; c < 128; c++)
        for (int i = 0; i < 16; i++)
            for (int j = 0; j < 16; j++)
                ASSERT_EQ(glyph_bit(FONT_16X16, c, i, j), glyph_bit(FONT_8X8, c, i / 2, j / 2)) << c;
    // Capital A in the 6 x 6 font.
    EXPECT_EQ(glyph_text(FONT_6X6, 'A', 6),
              (std::vector<std::string>{".##...", "#..#..", "####..", "#..#..", "#..#..", "......"}));
}

TEST_F(GfxFont, Measure)
{
    struct {
        uint8_t font;
        const char* text;
        int w, h;
    } cases[] = {
        {FONT_6X6_PROP, "Hello", 19, 6}, {FONT_6X6, "Hello", 30, 6},    {FONT_6X6, "a\nbcd", 18, 12},
        {FONT_6X6, "", 0, 6},            {FONT_6X6, "ab\n", 12, 12},    {FONT_6X6_PROP, "a\r\n", 5, 12},
        {FONT_6X6, "a\rb\t", 12, 6},     {FONT_6X6_PROP, "\x07_", 8, 6}, {FONT_8X14, "\r\x80x", 24, 14},
        {FONT_16X16, "\n\n", 0, 48},     {9, "abc", 0, 0},
    };
    for (auto& c : cases) {
        int w = -1, h = -1;
        font_measure(&w, &h, c.font, "%s", c.text);
        EXPECT_EQ(w, c.w) << c.text;
        EXPECT_EQ(h, c.h) << c.text;
    }
    int w, h;
    font_measure(&w, &h, FONT_6X6_PROP, "%d%%", 42);
    EXPECT_EQ(w, 4 + 5 + 6);  // '4' is 4 wide, '2' 5, '%' 6
    // The text is cut at 255 characters.
    std::string big(300, 'x');
    font_measure(&w, &h, FONT_6X6, "%s", big.c_str());
    EXPECT_EQ(w, 255 * 6);
}

// Draws a text character by character with font_char, as the layout rule
// places it.
void draw_by_hand(uint32_t* frame, int x, int y, uint8_t font, const char* text, uint32_t colour)
{
    int pen = x;
    for (const char* p = text; *p; p++) {
        font_char(frame, (uint16_t)pen, (uint16_t)y, font, (uint8_t)*p, colour);
        pen += bitmap_fonts[font].default_width;
    }
}

TEST_F(GfxFont, DataTextPrintsLiterally)
{
    test_frame a(64, 48, 0), b(64, 48, 0);
    const char* from_data = "%s%n%x";
    font_printf_screen(a.px(), 1, 2, FONT_6X6, "%s", from_data);
    draw_by_hand(b.px(), 1, 2, FONT_6X6, from_data, 0x00FFFFFF);
    EXPECT_EQ(a.buf, b.buf);
    EXPECT_GT(a.count_not(0), 20);
    EXPECT_TRUE(a.guards_intact());
}

TEST_F(GfxFont, ScreenTextClipsPerPixel)
{
    // X with its pen at -3 is placed at 65533 and shows nothing; Y at 3 in full.
    test_frame a(64, 48, 0), b(64, 48, 0);
    font_printf_screen(a.px(), -3, 5, FONT_6X6, "XY");
    font_char(b.px(), 3, 5, FONT_6X6, 'Y', 0x00FFFFFF);
    EXPECT_EQ(a.buf, b.buf);

    // A glyph across the right edge is drawn up to the edge: W at x = 61
    // keeps its columns 0 to 2.
    test_frame c(64, 48, 0);
    font_char(c.px(), 61, 0, FONT_6X6, 'W', 0x00ABCDEF);
    for (int i = 0; i < 6; i++)
        for (int j = 0; j < 3; j++)
            EXPECT_EQ(c.at(61 + j, i), glyph_bit(FONT_6X6, 'W', i, j) ? 0x00ABCDEFu : 0u);
    EXPECT_GT(c.count_not(0), 0);
    EXPECT_TRUE(c.guards_intact());

    // The clip window's left and top edges hold too.
    test_frame d(64, 48, 0);
    gfx_clip_x0 = 4;
    gfx_clip_y0 = 2;
    font_char(d.px(), 0, 0, FONT_8X8, 219, 1);
    gfx_clip_x0 = gfx_clip_y0 = 0;
    EXPECT_EQ(d.count_not(0), 4 * 6);
    EXPECT_EQ(d.at(4, 2), 1u);

    // A line feed returns to the start x one line lower; the colour is read
    // for every character.
    test_frame e(64, 48, 0), f(64, 48, 0);
    gfx_text_colour = 0x00112233;
    font_printf_screen(e.px(), 10, 4, FONT_8X8, "a%c\nb", 'Z');
    gfx_text_colour = 0x00FFFFFF;
    font_char(f.px(), 10, 4, FONT_8X8, 'a', 0x00112233);
    font_char(f.px(), 18, 4, FONT_8X8, 'Z', 0x00112233);
    font_char(f.px(), 10, 12, FONT_8X8, 'b', 0x00112233);
    EXPECT_EQ(e.buf, f.buf);
}

TEST_F(GfxFont, CarriageReturnLeavesNoMark)
{
    for (uint8_t font : {FONT_6X6_PROP, FONT_6X6}) {
        test_frame a(64, 48, 0), b(64, 48, 0);
        font_printf_screen(a.px(), 0, 0, font, "%s,%s\r\n", "ab", "cd");
        font_printf_screen(b.px(), 0, 0, font, "%s,%s\n", "ab", "cd");
        EXPECT_EQ(a.buf, b.buf) << (int)font;
    }
}

TEST_F(GfxFont, DoubleSize)
{
    // The vertical line of the 14-row font: 4 pixels wide, 28 tall.
    test_frame a(64, 48, 0);
    font_char2x(a.px(), 10, 3, FONT_8X14, 179, 0x00FF0000);
    for (int y = 0; y < 48; y++)
        for (int x = 0; x < 64; x++) {
            bool in = x >= 16 && x < 20 && y >= 3 && y < 31;
            EXPECT_EQ(a.at(x, y), in ? 0x00FF0000u : 0u) << x << "," << y;
        }
    // Capital A: every bit as a 2 x 2 block.
    test_frame b(64, 48, 0);
    font_char2x(b.px(), 0, 0, FONT_8X14, 'A', 7);
    for (int y = 0; y < 28; y++)
        for (int x = 0; x < 16; x++)
            EXPECT_EQ(b.at(x, y), glyph_bit(FONT_8X14, 'A', y / 2, x / 2) ? 7u : 0u) << x << "," << y;
    EXPECT_EQ(glyph_text(FONT_8X14, 'A', 8)[2], "...##...");
    EXPECT_EQ(glyph_text(FONT_8X14, 'A', 8)[7], ".######.");
    // No such font: nothing.
    font_char2x(b.px(), 0, 0, 6, 'A', 9);
    font_char(b.px(), 0, 0, 200, 'A', 9);
    EXPECT_EQ(b.count_not(9), 64 * 48);
    EXPECT_TRUE(a.guards_intact() && b.guards_intact());
}

struct pic_buffer {
    std::vector<uint32_t> px32;
    std::vector<uint8_t> px8;
    picture pic{};
    pic_buffer(uint8_t kind, int w, int h)
    {
        pic.kind = kind;
        pic.width = w;
        pic.height = h;
        if (kind == PIC_32BIT) {
            px32.assign((size_t)w * h, 0);
            pic.pixels = px32.data();
        } else {
            px8.assign((size_t)w * h, 0);
            pic.pixels = px8.data();
        }
    }
};

TEST(GfxFontPic, WholeGlyphsOnly)
{
    // AB at width - 7: A (6 wide) fits, B would end at width + 5 and is
    // skipped; the line feed still starts the next line at x.
    pic_buffer p(PIC_32BIT, 20, 14);
    font_printf(&p.pic, 0x00A0B0C0, 13, 0, FONT_6X6, "AB\nC");
    for (int y = 0; y < 14; y++)
        for (int x = 0; x < 20; x++) {
            bool a = x >= 13 && y < 6 && glyph_bit(FONT_6X6, 'A', y, x - 13);
            bool c = x >= 13 && y >= 6 && y < 12 && glyph_bit(FONT_6X6, 'C', y - 6, x - 13);
            EXPECT_EQ(p.px32[y * 20 + x], a || c ? 0x00A0B0C0u : 0u) << x << "," << y;
        }
    // Too low: nothing at all; an 8-bit picture takes the low byte.
    pic_buffer q(PIC_8BIT, 16, 8);
    font_printf(&q.pic, 0x00123456, 0, 3, FONT_6X6, "A");
    font_printf(&q.pic, 0x00123456, 2, 1, FONT_6X6, "%s", "H");
    for (int y = 0; y < 8; y++)
        for (int x = 0; x < 16; x++) {
            bool h = x >= 2 && x < 8 && y >= 1 && y < 7 && glyph_bit(FONT_6X6, 'H', y - 1, x - 2);
            EXPECT_EQ(q.px8[y * 16 + x], h ? 0x56 : 0) << x << "," << y;
        }
    // A single character, the code before the font; a picture without pixels
    // is left alone.
    pic_buffer r(PIC_32BIT, 8, 8);
    font_char_pic(&r.pic, 5, 0, 0, 219, FONT_8X8);
    for (uint32_t v : r.px32)
        EXPECT_EQ(v, 5u);
    font_char_pic(&r.pic, 6, 1, 0, 219, FONT_8X8);
    EXPECT_EQ(r.px32[0], 5u);
    picture empty{};
    empty.width = empty.height = 100;
    font_char_pic(&empty, 1, 0, 0, 'A', FONT_6X6);
    font_printf(nullptr, 1, 0, 0, FONT_6X6, "A");
}

TEST(GfxFontThread, TextColourIsPerThread)
{
    gfx_text_colour = 0x00FFFFFF;
    uint32_t seen = 0;
    std::thread worker([&] {
        seen = gfx_text_colour;
        gfx_text_colour = 0;
    });
    worker.join();
    EXPECT_EQ(seen, 0x00FFFFFFu);
    EXPECT_EQ(gfx_text_colour, 0x00FFFFFFu);
}

}  // namespace
