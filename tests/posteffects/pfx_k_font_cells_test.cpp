// The font kernels: glyph screens by hand for every cell size and colour
// model, the uncovered strips, black cells and single-lane glyphs.
#include <vector>

#include "pfx_kernel_fixture.h"
#include "posteffects/kernels/cells/pfx_k_font_cells.h"

namespace {

// Checks six kernels that redraw each whole cell of a frame with glyphs chosen by the cell's
// average colour. A table lists every kernel with its cell size and colour model, and a plain
// reference in the fixture draws the expected frame from the same glyphs and map. A test sets the
// frame size, fills glyphs and map, then runs the kernel in place. Results are compared with the
// reference, with the untouched source or with simple patterns known beforehand.
typedef void (*font_kernel)(uint32_t*, const uint8_t*, const uint8_t*);

struct FontKernel {
    const char* name;
    font_kernel fn;
    int cw, ch;
    // False means one glyph per cell, picked by brightness and drawn in the average colour with a
    // top byte of 0. True means each colour byte picks its own glyph and the top byte is kept.
    bool rgb;
};
// Two tests pick entries by position, 1 for font16 and 4 for font16_rgb, so the order matters.
const FontKernel font_kernels[] = {
    {"font8", pfx_k_font8, 8, 8, false},          {"font16", pfx_k_font16, 16, 16, false},
    {"font8x16", pfx_k_font8x16, 8, 16, false},   {"font8_rgb", pfx_k_font8_rgb, 8, 8, true},
    {"font16_rgb", pfx_k_font16_rgb, 16, 16, true}, {"font8x16_rgb", pfx_k_font8x16_rgb, 8, 16, true},
};

struct FontCellsTest : KernelTest {
    std::vector<uint8_t> glyphs;
    uint8_t map[256];

    // n random glyphs of the kernel's size and a random map over them.
    void random_font(const FontKernel& k, int n)
    {
        glyphs.assign((size_t)n * k.cw / 8 * k.ch, 0);
        for (auto& b : glyphs)
            b = (uint8_t)crt_rand();
        // Entries stay below n, so no lookup runs past the glyphs.
        for (auto& m : map)
            m = (uint8_t)(crt_rand() % n);
    }
    bool ink(const FontKernel& k, int g, int x, int y) const
    {
        // A glyph row takes cw / 8 bytes, with the leftmost pixel in the top bit. In a 16 x 16
        // font, glyph 1 at x = 9, y = 2 is byte 32 + 4 + 1 = 37, bit 6.
        return glyphs[(size_t)g * (k.cw / 8) * k.ch + (size_t)y * (k.cw / 8) + x / 8] >> (7 - x % 8) & 1;
    }
    // The glyph screen by hand.
    kframe by_hand(const FontKernel& k, const kframe& src) const
    {
        // Starting from a copy keeps the pixels that no whole cell covers.
        kframe want = src;
        const int n = k.cw * k.ch;
        for (int r = 0; r < frame_height / k.ch; r++)
            for (int c = 0; c < frame_width / k.cw; c++) {
                int s[3] = {0, 0, 0};
                for (int y = 0; y < k.ch; y++)
                    for (int x = 0; x < k.cw; x++)
                        for (int b = 0; b < 3; b++)
                            s[b] += byte(src[(size_t)(r * k.ch + y) * frame_width + c * k.cw + x], b);
                const int a[3] = {s[0] / n, s[1] / n, s[2] / n};
                // The mean is taken from averages already cut to whole numbers: 0.75, 1.75 and
                // 1.75 count as 0, 1 and 1 and pick map[0], though their exact mean is above 1.
                const int luma_glyph = map[(a[0] + a[1] + a[2]) / 3];
                for (int y = 0; y < k.ch; y++)
                    for (int x = 0; x < k.cw; x++) {
                        uint32_t& p = want[(size_t)(r * k.ch + y) * frame_width + c * k.cw + x];
                        if (k.rgb) {
                            uint32_t v = p & 0xFF000000u;
                            for (int b = 0; b < 3; b++)
                                if (ink(k, map[a[b]], x, y))
                                    v |= (uint32_t)a[b] << (8 * b);
                            p = v;
                        } else {
                            p = ink(k, luma_glyph, x, y) ? (uint32_t)(a[2] << 16 | a[1] << 8 | a[0]) : 0;
                        }
                    }
            }
        return want;
    }
};

TEST_F(FontCellsTest, GlyphScreensByHand)
{
    // 40 x 32 leaves 8 columns over for 16-wide cells, 37 x 35 leaves strips on both sides for
    // every kernel, and 7 x 7 holds no whole cell, so nothing may change there.
    for (auto sz : {std::pair{40, 32}, {37, 35}, {16, 16}, {1366, 48}, {7, 7}})
        for (const FontKernel& k : font_kernels)
            for (int kind = 0; kind < 2; kind++) {
                size(sz.first, sz.second);
                random_font(k, 1 + crt_rand() % 40);
                kframe src = kind ? smooth() : random(), f = src;
                k.fn(f.data(), glyphs.data(), map);
                ASSERT_EQ(f, by_hand(k, src)) << k.name << " at " << sz.first << " x " << sz.second;
            }
}

TEST_F(FontCellsTest, StripsBeyondTheLastWholeCellStay)
{
    size(1366, 1080);
    kframe src = random(), f = src;
    const FontKernel& k16 = font_kernels[1];
    random_font(k16, 5);
    k16.fn(f.data(), glyphs.data(), map);
    // 1366 / 16 = 85 cells end at column 1360 and 1080 / 16 = 67 cells end at row 1072, leaving 6
    // columns and 8 rows.
    int changed_right = 0, changed_bottom = 0;
    for (int y = 0; y < 1080; y++)
        for (int x = 1360; x < 1366; x++)
            changed_right += at(f, x, y) != at(src, x, y);
    for (int y = 1072; y < 1080; y++)
        for (int x = 0; x < 1366; x++)
            changed_bottom += at(f, x, y) != at(src, x, y);
    EXPECT_EQ(changed_right, 0);
    EXPECT_EQ(changed_bottom, 0);
    // The corner pixel of the last whole cell must differ, so the zero counts can't come from a
    // kernel that drew nothing.
    EXPECT_NE(at(f, 1359, 1071), at(src, 1359, 1071));
}

TEST_F(FontCellsTest, BlackCellsStayBlack)
{
    size(32, 32);
    for (const FontKernel& k : font_kernels) {
        glyphs.assign((size_t)2 * k.cw / 8 * k.ch, 0xFF);   // all ink
        memset(map, 1, sizeof map);
        kframe f = uniform(0xAB000000u);
        k.fn(f.data(), glyphs.data(), map);
        for (size_t i = 0; i < pixels(); i++)
            ASSERT_EQ(f[i], k.rgb ? 0xAB000000u : 0u) << k.name;
    }
}

TEST_F(FontCellsTest, RgbDrawsOneGlyphPerLane)
{
    size(16, 16);
    const FontKernel& k = font_kernels[4];   // font16_rgb
    glyphs.assign(3 * 32, 0);
    for (int y = 0; y < 16; y++)
        glyphs[32 + 2 * y] = 0xF0;   // glyph 1: the left four columns
    for (auto& b : std::vector<int>{64, 65, 66, 67})
        glyphs[b] = 0xFF;            // glyph 2: the top two rows
    memset(map, 2, sizeof map);      // the dark averages draw glyph 2, in 0
    map[200] = 1;
    // One glyph by brightness would look up (200 + 0 + 0) / 3 = 66 and draw glyph 2's rows. Per
    // lane, only blue looks up 200 and shows glyph 1; green and red draw glyph 2 with the value 0.
    kframe f = uniform(0x330000C8u);   // averages (200, 0, 0), alpha 0x33
    k.fn(f.data(), glyphs.data(), map);
    for (int y = 0; y < 16; y++)
        for (int x = 0; x < 16; x++)
            ASSERT_EQ(at(f, x, y), x < 4 ? 0x330000C8u : 0x33000000u) << x << ", " << y;
}

}  // namespace
