#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "gfx/gfx_clip.h"
#include "gfx/gfx_rotozoom_quad.h"
#include "gfx/gfx_text_strip.h"
#include "gfx/gfx_upscale.h"
#include "gfx_test_frame.h"

namespace {

using GfxStrip = GfxFixture;

const uint8_t kRgb[3] = {1, 2, 3};
const uint32_t kInk = 0x00010203u;

// A strip font of glyphs for codes 32 to 32 + count - 1, each width(code)
// wide and 5 rows high; ink where (r + k + code) % 3 == 0, and 127 bytes
// below row 0 (but in column 0) to show they are not separators there.
struct strip {
    int count;
    int w = 0, h = 8;
    std::vector<uint8_t> px;
    std::vector<int> starts;
    picture pic{};

    static int width(int code) { return code == 33 ? 0 : 1 + code % 4; }
    static bool ink(int code, int r, int k) { return (r + k + code) % 3 == 0; }

    explicit strip(int n) : count(n)
    {
        for (int c = 32; c < 32 + n; c++)
            w += width(c) + 1;
        w += 4;  // unused room after the last separator
        px.assign((size_t)w * h, 0);
        int col = 0;
        for (int c = 32; c < 32 + n; c++) {
            starts.push_back(col);
            for (int k = 0; k < width(c); k++)
                for (int r = 0; r < 5; r++)
                    px[(size_t)r * w + col + k] = ink(c, r, k) ? 255 : (r > 0 && col + k > 0 ? 127 : 0);
            col += width(c);
            px[col++] = 127;
        }
        px[(size_t)5 * w] = 127;  // the marker row: glyphs are 5 rows high
        pic.kind = PIC_8BIT;
        pic.width = w;
        pic.height = h;
        pic.pixels = px.data();
    }
    // Draws one glyph the way the layout must: ink pixels inside the frame.
    void put(test_frame& f, int code, int x, int y) const
    {
        for (int r = 0; r < 5; r++)
            for (int k = 0; k < width(code); k++)
                if (ink(code, r, k) && x + k >= 0 && x + k < f.w && y + r >= 0 && y + r < f.h)
                    f.at(x + k, y + r) = kInk;
    }
};

TEST_F(GfxStrip, LinesAndAdvances)
{
    strip s(40);  // codes 32 to 71
    test_frame a(64, 48, 0), b(64, 48, 0);
    gfx_text_strip(a.px(), &s.pic, 3, 2, "A\r\nB", kRgb);
    s.put(b, 'A', 3, 2);
    s.put(b, 'B', 3, 12);  // two glyph heights down: CR and LF each
    EXPECT_EQ(a.buf, b.buf);
    EXPECT_GT(a.count_not(0), 3);

    // Glyphs follow each other with one blank column; the width-0 glyph of
    // '!' draws nothing and advances one; unknown codes are skipped.
    test_frame c(64, 48, 0), d(64, 48, 0);
    gfx_text_strip(c.px(), &s.pic, 1, 1, " AB!C\x01z\xE9" "D", kRgb);
    int x = 1;
    for (int code : {' ', 'A', 'B', '!', 'C', 'D'}) {
        s.put(d, code, x, 1);
        x += strip::width(code) + 1;
    }
    EXPECT_EQ(c.buf, d.buf);

    test_frame e(64, 48, 0);
    gfx_text_strip(e.px(), &s.pic, 0, 0, "", kRgb);
    EXPECT_EQ(e.count_not(0), 0);
    EXPECT_TRUE(a.guards_intact() && c.guards_intact());
}

TEST_F(GfxStrip, ClipAndBrokenFonts)
{
    strip s(40);
    test_frame a(64, 48, 0), b(64, 48, 0);
    gfx_clip_x0 = 2;
    gfx_text_strip(a.px(), &s.pic, 0, 45, "DEFG", kRgb);
    gfx_clip_x0 = 0;
    int x = 0;
    for (int code : {'D', 'E', 'F', 'G'}) {
        s.put(b, code, x, 45);
        x += strip::width(code) + 1;
    }
    for (int y = 0; y < 48; y++)
        b.at(0, y) = b.at(1, y) = 0;
    EXPECT_EQ(a.buf, b.buf);
    EXPECT_TRUE(a.guards_intact());

    // Height 0 (a marker in column 0 of row 0), no marker row, no pixels:
    // nothing is drawn.
    strip flat(40);
    flat.px[0] = 127;
    strip open(40);
    open.px[(size_t)5 * open.w] = 0;
    picture none{};
    test_frame c(64, 48, 0);
    gfx_text_strip(c.px(), &flat.pic, 0, 0, "ABC", kRgb);
    gfx_text_strip(c.px(), &open.pic, 0, 0, "ABC", kRgb);
    gfx_text_strip(c.px(), &none, 0, 0, "ABC", kRgb);
    gfx_text_strip(c.px(), nullptr, 0, 0, "ABC", kRgb);
    EXPECT_EQ(c.count_not(0), 0);

    // A row 0 without separators holds no closed glyph, not even the space.
    std::vector<uint8_t> bare(16 * 4, 255);
    bare[16 * 2] = 127;
    picture p{PIC_8BIT, 16, 4, bare.data(), nullptr, nullptr, 0};
    gfx_text_strip(c.px(), &p, 0, 0, " A", kRgb);
    EXPECT_EQ(c.count_not(0), 0);
}

TEST(GfxUpscale, DoublesAndTurnsUpright)
{
    std::vector<uint32_t> src(320 * 240, 0x80402010u);
    std::vector<uint32_t> dst(640 * 480 + 1, 0x77000000u);
    gfx_upscale_320x240(dst.data(), src.data());
    for (int y = 0; y < 480; y++)
        for (int x = 0; x < 640; x++) {
            int row = y == 479 ? 478 : y;  // the last row repeats the one above
            bool copy = row % 2 == 0 && (x % 2 == 0 || x == 639);
            ASSERT_EQ(dst[y * 640 + x], copy ? 0x80402010u : 0x77402010u) << x << "," << y;
        }
    EXPECT_EQ(dst[640 * 480], 0x77000000u);

    // Odd bytes come out one less in between; the last memory row of the
    // source is the top of the result.
    std::fill(src.begin(), src.end(), 0x00030507u);
    src[239 * 320 + 0] = 0x00FF0000u;
    src[239 * 320 + 319] = 0x000000FFu;
    src[0] = 0x0000FF00u;  // bottom left
    std::fill(dst.begin(), dst.end(), 0);
    gfx_upscale_320x240(dst.data(), src.data());
    EXPECT_EQ(dst[0], 0x00FF0000u);
    EXPECT_EQ(dst[1], 0x007F0000u + 0x00010203u);  // halves of ff0000 and 030507
    EXPECT_EQ(dst[2], 0x00030507u);
    EXPECT_EQ(dst[3], 0x00020406u);
    EXPECT_EQ(dst[638], 0x000000FFu);
    EXPECT_EQ(dst[639], 0x000000FFu);
    EXPECT_EQ(dst[640], (0x007F0000u + 0x00010203u));    // halves of rows 0 and 2
    EXPECT_EQ(dst[640 + 2], 0x00020406u);
    EXPECT_EQ(dst[478 * 640], 0x0000FF00u);
    EXPECT_EQ(dst[479 * 640], 0x0000FF00u);
    for (int x = 0; x < 640; x++)
        ASSERT_EQ(dst[479 * 640 + x], dst[478 * 640 + x]);
}

TEST(GfxRotozoom, Corners)
{
    int32_t c[4][2];
    gfx_rotozoom_corners(100, 50, 1.0f, 0.0f, 11, 7, c);
    const int32_t want[4][2] = {{95, 47}, {106, 47}, {95, 54}, {106, 54}};
    for (int i = 0; i < 4; i++) {
        EXPECT_EQ(c[i][0], want[i][0]) << i;
        EXPECT_EQ(c[i][1], want[i][1]) << i;
    }
    gfx_rotozoom_corners(100, 50, 0.0f, 1.3f, 11, 7, c);
    for (auto& p : c) {
        EXPECT_EQ(p[0], 100);
        EXPECT_EQ(p[1], 50);
    }
    // Scale 2.5 cuts each side toward zero: -5 x 2.5 = -12.5 gives -12.
    gfx_rotozoom_corners(0, 0, 2.5f, 0.0f, 11, 7, c);
    EXPECT_EQ(c[0][0], -12);
    EXPECT_EQ(c[0][1], -7);
    EXPECT_EQ(c[3][0], 15);
    EXPECT_EQ(c[3][1], 10);
    // A quarter turn takes +x toward +y on the screen.
    gfx_rotozoom_corners(0, 0, 1.0f, (float)(M_PI / 2), 10, 6, c);
    EXPECT_NEAR(c[1][0], 3, 1);   // top right (5, -3) goes to (3, 5)
    EXPECT_NEAR(c[1][1], 5, 1);
    EXPECT_NEAR(c[2][0], -3, 1);  // bottom left (-5, 3) goes to (-3, -5)
    EXPECT_NEAR(c[2][1], -5, 1);
    // Absurd scales stay bounded.
    gfx_rotozoom_corners(0, 0, 1e30f, 0.0f, 10, 6, c);
    EXPECT_LT(c[0][0], 0);
    EXPECT_GT(c[3][0], 0);
    gfx_rotozoom_corners(0, 0, NAN, 0.0f, 10, 6, c);
    EXPECT_EQ(c[0][0], 0);

    // No picture, or an empty one: nothing to draw and nothing read.
    std::vector<uint32_t> frame(16, 0);
    picture empty{};
    gfx_blit_rotozoom(frame.data(), 0, 5, 5, 1.0f, 0.0f, nullptr);
    gfx_blit_rotozoom(frame.data(), 0, 5, 5, 1.0f, 0.0f, &empty);
}

using GfxRotozoomDraw = GfxFixture;

// A 16 x 16 picture whose pixel at column c, row r is r << 8 | c.
struct rotozoom_pic {
    std::vector<uint32_t> px = std::vector<uint32_t>(16 * 16);
    picture pic{PIC_32BIT, 16, 16, nullptr, nullptr, nullptr, 0};
    rotozoom_pic()
    {
        for (uint32_t i = 0; i < 256; i++)
            px[i] = (i >> 4) << 8 | (i & 15);
        pic.pixels = px.data();
    }
};

TEST_F(GfxRotozoomDraw, UnturnedQuadCoversItsRectangle)
{
    rotozoom_pic p;
    test_frame f(64, 48, 0xFFFFFFFFu);
    gfx_blit_rotozoom(f.px(), 0, 32, 24, 1.0f, 0.0f, &p.pic);
    // Corners (24, 16) and (40, 32): the spans take in their right ends,
    // the bottom row is not drawn.
    for (int32_t y = 0; y < 48; y++)
        for (int32_t x = 0; x < 64; x++) {
            bool inside = y >= 16 && y < 32 && x >= 24 && x <= 40;
            uint32_t v = f.at(x, y);
            ASSERT_EQ(v != 0xFFFFFFFFu, inside) << x << "," << y;
            if (!inside)
                continue;
            // Texels sampled from 0.01 to 0.99 of the picture, in order.
            if (x > 24) {
                ASSERT_GE(v & 255, f.at(x - 1, y) & 255) << x << "," << y;
            }
            if (y > 16) {
                ASSERT_GE(v >> 8, f.at(x, y - 1) >> 8) << x << "," << y;
            }
        }
    EXPECT_EQ(f.at(24, 16), 0x0100u);
    EXPECT_EQ(f.at(40, 31), 0x0E0Du);
    EXPECT_EQ(f.sum_bytes(), 2859806u) << "the picture as this rasteriser draws it";
    EXPECT_TRUE(f.guards_intact());
}

// Corners far beyond the frame (about 2^28 away) fill it at once.
TEST_F(GfxRotozoomDraw, HugeScaleFillsTheFrameAtOnce)
{
    rotozoom_pic p;
    test_frame f(64, 48, 0xFFFFFFFFu);
    gfx_blit_rotozoom(f.px(), 0, 32, 24, 1e6f, 0.3f, &p.pic);
    for (int32_t i = 0; i < 64 * 48; i++)
        ASSERT_EQ(f.px()[i] & ~0x0F0Fu, 0u) << i;
    EXPECT_TRUE(f.guards_intact());
}

}  // namespace
