/*
 * Checks the routines that copy or shrink a 32-bit frame into a destination with its own row
 * pitch, and those that fit or scale one. A test fills a source with noise or with pixels that
 * hold their own position, runs one routine into a surface prefilled with guard bytes, and
 * compares the result with a reference computed here in plain integer arithmetic. The guard bytes
 * then show whether the routine wrote past its rows or columns. Routines that take no source
 * dimensions depend on the size() call made before them, so that call has to match the source
 * buffer in use, except where a test sets them apart on purpose.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

#include "app/frame_copy.h"
#include "gfx/bilinear_weights.h"
#include "posteffects/kernels/pfx_k_tables.h"
#include "tests/gfx/gfx_test_frame.h"

namespace {

#define GUARD_BYTE 0xA5

// A destination of w x h pixels with `gap` guard bytes after each row and
// whole guard rows after the last one.
struct surface {
    int32_t w, h, pitch;
    std::vector<uint8_t> bytes;

    // The pitch is in bytes, not pixels: a width of 16 with the default gap gives 16 x 4 + 12 =
    // 76. Two extra rows of that pitch follow the image, so a routine that runs one or two rows
    // too far still lands inside the vector and is caught by the guard check.
    surface(int32_t width, int32_t height, int32_t gap = 12)
        : w(width), h(height), pitch(width * 4 + gap), bytes((size_t)pitch * (height + 2), GUARD_BYTE)
    {
    }
    uint8_t* data() { return bytes.data(); }
    uint32_t at(int32_t x, int32_t y) const
    {
        uint32_t v;
        // Copying the four bytes out avoids reading a byte buffer through a uint32_t pointer, and
        // works at any alignment.
        memcpy(&v, &bytes[(size_t)y * pitch + (size_t)x * 4], 4);
        return v;
    }
    // True when every byte outside columns x0 .. x0 + cols - 1 of rows 0 .. h - 1
    // still holds the guard.
    bool outside_untouched(int32_t x0, int32_t cols) const
    {
        for (size_t i = 0; i < bytes.size(); i++) {
            size_t y = i / pitch, x = i % pitch / 4;
            // The test against w * 4 is needed because gap bytes would otherwise count as columns
            // w and up. With cols = 0 nothing is inside, so the whole buffer must still be guard
            // bytes.
            bool inside = y < (size_t)h && i % pitch < (size_t)w * 4 && x >= (size_t)x0 && x < (size_t)(x0 + cols);
            if (!inside && bytes[i] != GUARD_BYTE)
                return false;
        }
        return true;
    }
};

// Pixels with irregular bytes (all four bytes vary).
std::vector<uint32_t> noise_frame(int32_t w, int32_t h)
{
    std::vector<uint32_t> f((size_t)w * h);
    uint32_t s = 12345;
    for (auto& p : f) {
        s = s * 214013 + 2531011;
        // The product is taken before the xor, and s itself is left unchanged, so the sequence
        // goes on from the plain generator value. The start value is fixed, so a frame of a given
        // size has the same pixels on every run.
        p = s ^ (s >> 13) * 2654435761u;
    }
    return f;
}

uint32_t avg4(uint32_t a, uint32_t b, uint32_t c, uint32_t d)
{
    uint32_t out = 0;
    for (int k = 0; k < 4; k++) {
        int sh = k * 8;
        // The four values of a channel are summed first and divided once, rounding down: 1, 2, 2,
        // 2 gives 7 / 4 = 1. Averaging in two rounds could give another result. Alpha is averaged
        // like the colours.
        out |= ((((a >> sh) & 255) + ((b >> sh) & 255) + ((c >> sh) & 255) + ((d >> sh) & 255)) / 4) << sh;
    }
    return out;
}

struct FrameCopy : GfxFixture {};

TEST_F(FrameCopy, CopiesRowsAndLeavesThePitchGapAlone)
{
    // Aligned and unaligned destinations take different paths; a width that
    // is not a multiple of 16 is copied whole.
    for (int32_t w : {32, 20}) {
        // The offset widens the gap, it does not move the start of the buffer. For w = 32 the
        // pitch is 144 or 148 bytes; with 148 each row starts 4 bytes further off a 16-byte
        // boundary than the row before.
        for (int offset : {0, 4}) {
            size(w, 5);
            auto src = noise_frame(w, 5);
            surface s(w, 5, 16 + offset);
            frame_copy_to_surface(s.data(), src.data(), s.pitch);
            for (int32_t y = 0; y < 5; y++)
                for (int32_t x = 0; x < w; x++)
                    ASSERT_EQ(s.at(x, y), src[(size_t)y * w + x]) << w << " " << offset;
            EXPECT_TRUE(s.outside_untouched(0, w));
        }
    }
}

TEST_F(FrameCopy, CopyRowsBoundedAndEmptySizes)
{
    auto src = noise_frame(40, 10);
    surface s(16, 3);
    // Offset 41 is row 1, column 1 of the 40-pixel-wide source, so the copy is a window whose
    // source stride is larger than its width.
    frame_copy_rows(s.data(), s.pitch, src.data() + 41, 40, 16, 3);
    for (int32_t y = 0; y < 3; y++)
        for (int32_t x = 0; x < 16; x++)
            ASSERT_EQ(s.at(x, y), src[(size_t)(y + 1) * 40 + x + 1]);
    EXPECT_TRUE(s.outside_untouched(0, 16));
    // A zero width, a negative row count and a null destination must each return without writing
    // anything.
    surface e(16, 3);
    frame_copy_rows(e.data(), e.pitch, src.data(), 40, 0, 3);
    frame_copy_rows(e.data(), e.pitch, src.data(), 40, 16, -1);
    frame_copy_rows(nullptr, e.pitch, src.data(), 40, 16, 3);
    EXPECT_TRUE(e.outside_untouched(0, 0));
}

// The fixed members: where each output pixel comes from, straight from the
// sampling rules (pairs: one pixel; averages: four).
struct shrink_case {
    const char* name;
    void (*fn)(const uint32_t*, uint8_t*, int32_t);
    // bar is the number of black rows above the image and again below it: 720 / 4 = 180 image rows
    // in 240 leave 30 on each side.
    int32_t src_w, src_h, out_w, out_h, bar;
    // Source column and row of output (x, y) of the image; the second row of
    // an average (0 for pairs).
    std::function<int32_t(int32_t)> col, row;
    int32_t dy;
};

// Takes two positions out of every five: 0, 1, 2, 3 become 0, 3, 5, 8. That maps 800 to 320 and
// 600 to 240. The last column, 319, gives 798, so the right neighbour an average reads, 799, is
// still in the row.
int32_t cad32(int32_t i) { return (i / 2) * 5 + (i % 2) * 3; }

TEST_F(FrameCopy, FixedMembersSampleAndBar)
{
    // The pair members keep two adjacent source pixels and skip the rest of the group: at 1280
    // wide, outputs 0, 1, 2, 3 come from columns 0, 1, 8, 9. The average members use an even step
    // instead, or cad32 where the ratio is 5 to 2.
    const shrink_case cases[] = {
        {"320_720_pairs", frame_320_from_720_pairs, 1280, 720, 320, 240, 30,
         [](int32_t x) { return 8 * (x / 2) + x % 2; }, [](int32_t y) { return 4 * y; }, 0},
        {"320_1080_pairs", frame_320_from_1080_pairs, 1920, 1080, 320, 240, 30,
         [](int32_t x) { return 12 * (x / 2) + x % 2; }, [](int32_t y) { return 6 * y; }, 0},
        {"320_480_pairs", frame_320_from_480_pairs, 640, 480, 320, 240, 0,
         [](int32_t x) { return 4 * (x / 2) + x % 2; }, [](int32_t y) { return 2 * y; }, 0},
        {"320_600_pairs", frame_320_from_600_pairs, 800, 600, 320, 240, 0,
         [](int32_t x) { return 5 * (x / 2) + x % 2; }, cad32, 0},
        {"320_720_avg", frame_320_from_720_avg, 1280, 720, 320, 240, 30, [](int32_t x) { return 4 * x; },
         [](int32_t y) { return 4 * y; }, 2},
        {"320_1080_avg", frame_320_from_1080_avg, 1920, 1080, 320, 240, 30, [](int32_t x) { return 6 * x; },
         [](int32_t y) { return 6 * y; }, 3},
        {"160_720_avg", frame_160_from_720_avg, 1280, 720, 160, 120, 15, [](int32_t x) { return 8 * x; },
         [](int32_t y) { return 8 * y; }, 4},
        {"160_1080_avg", frame_160_from_1080_avg, 1920, 1080, 160, 120, 15, [](int32_t x) { return 12 * x; },
         [](int32_t y) { return 12 * y; }, 6},
        {"160_480_avg", frame_160_from_480_avg, 640, 480, 160, 120, 0, [](int32_t x) { return 4 * x; },
         [](int32_t y) { return 4 * y; }, 2},
        {"160_600_avg", frame_160_from_600_avg, 800, 600, 160, 120, 0, [](int32_t x) { return 5 * x; },
         [](int32_t y) { return 5 * y; }, 2},
        {"640_720_avg", frame_640_from_720_avg, 1280, 720, 640, 480, 60, [](int32_t x) { return 2 * x; },
         [](int32_t y) { return 2 * y; }, 1},
        {"640_1080_avg", frame_640_from_1080_avg, 1920, 1080, 640, 480, 60, [](int32_t x) { return 3 * x; },
         [](int32_t y) { return 3 * y; }, 1},
        {"320_480_avg", frame_320_from_480_avg, 640, 480, 320, 240, 0, [](int32_t x) { return 2 * x; },
         [](int32_t y) { return 2 * y; }, 1},
        {"320_600_avg", frame_320_from_600_avg, 800, 600, 320, 240, 0, cad32, cad32, 1},
    };
    for (const auto& c : cases) {
        auto src = noise_frame(c.src_w, c.src_h);
        surface s(c.out_w, c.out_h);
        c.fn(src.data(), s.data(), s.pitch);
        auto at = [&](int32_t x, int32_t y) { return src[(size_t)y * c.src_w + x]; };
        for (int32_t y = 0; y < c.out_h; y++) {
            bool in_image = y >= c.bar && y < c.out_h - c.bar;
            for (int32_t x = 0; x < c.out_w; x++) {
                uint32_t want = 0;
                if (in_image) {
                    // Source rows count from the top of the image, not of the surface. In
                    // 320_720_avg, output (3, 31) has image row 1, so it averages columns 12 and
                    // 13 of rows 4 and 6.
                    int32_t sx = c.col(x), sy = c.row(y - c.bar);
                    want = c.dy ? avg4(at(sx, sy), at(sx + 1, sy), at(sx, sy + c.dy), at(sx + 1, sy + c.dy))
                                : at(sx, sy);
                }
                ASSERT_EQ(s.at(x, y), want) << c.name << " at " << x << "," << y;
            }
        }
        // The bars count as inside here, since they are written as zero, alpha included. Only the
        // gap and the rows below must keep the guard.
        EXPECT_TRUE(s.outside_untouched(0, c.out_w)) << c.name;
    }
}

TEST_F(FrameCopy, WhiteSourceGivesBandBetweenBlackBars)
{
    // Four channels of 255 sum to 1020, which does not fit in a byte, so a sum kept too narrow
    // would show up as a pixel that is not white.
    std::vector<uint32_t> white((size_t)1280 * 720, 0xFFFFFFFFu);
    surface s(320, 240, 0);
    frame_320_from_720_avg(white.data(), s.data(), s.pitch);
    for (int32_t y = 0; y < 240; y++)
        for (int32_t x = 0; x < 320; x++)
            ASSERT_EQ(s.at(x, y), y < 30 || y >= 210 ? 0u : 0xFFFFFFFFu) << x << "," << y;
}

TEST_F(FrameCopy, Pairs600ReadRows0358)
{
    // Every source row holds its own number.
    std::vector<uint32_t> src((size_t)800 * 600);
    for (size_t i = 0; i < src.size(); i++)
        src[i] = (uint32_t)(i / 800);
    surface s(320, 240);
    frame_320_from_600_pairs(src.data(), s.data(), s.pitch);
    // The expected rows are written out as numbers, so this check does not depend on cad32. The
    // column does not matter, because a whole source row holds one value.
    EXPECT_EQ(s.at(0, 0), 0u);
    EXPECT_EQ(s.at(7, 1), 3u);
    EXPECT_EQ(s.at(100, 2), 5u);
    EXPECT_EQ(s.at(319, 3), 8u);
}

// Nearest-pixel reference: source pixel of destination (x, y) inside an image
// of w x h.
uint32_t nearest_ref(const std::vector<uint32_t>& src, int32_t fw, int32_t fh, int32_t w, int32_t h, int32_t x,
                     int32_t y)
{
    // The step is cut to 1/256 of a pixel before it is multiplied, and the tested routines must
    // round the same way. From 1920 to 800 the step is 614, so x = 799 reads column 1916, where
    // exact division would give 1917. Rounding the step down also keeps the result below fw.
    int32_t sx = (int32_t)((int64_t)x * (fw * 256 / w) >> 8);
    int32_t sy = (int32_t)((int64_t)y * (fh * 256 / h) >> 8);
    return src[(size_t)sy * fw + sx];
}

TEST_F(FrameCopy, FitWideFrameIntoSquareGetsBars)
{
    size(1920, 1080);
    auto src = noise_frame(1920, 1080);
    surface s(800, 800);
    frame_fit(src.data(), s.data(), 800, 800, s.pitch);
    for (int32_t y = 0; y < 800; y++) {
        for (int32_t x = 0; x < 800; x++) {
            // The image is 800 x 1080 / 1920 = 450 rows high, so (800 - 450) / 2 = 175 rows are
            // black above it and it ends at row 625.
            uint32_t want = y < 175 || y >= 625 ? 0 : nearest_ref(src, 1920, 1080, 800, 450, x, y - 175);
            ASSERT_EQ(s.at(x, y), want) << x << "," << y;
        }
    }
    EXPECT_TRUE(s.outside_untouched(0, 800));
}

TEST_F(FrameCopy, FitNarrowFrameIntoWideAreaIsCentred)
{
    size(640, 480);
    auto src = noise_frame(640, 480);
    surface s(1000, 300);
    frame_fit(src.data(), s.data(), 1000, 300, s.pitch);
    for (int32_t y = 0; y < 300; y++)
        for (int32_t x = 300; x < 700; x++)
            ASSERT_EQ(s.at(x, y), nearest_ref(src, 640, 480, 400, 300, x - 300, y)) << x << "," << y;
    // The image is 300 x 640 / 480 = 400 wide and starts at (1000 - 400) / 2 = 300. Unlike the
    // bars above and below a wide frame, the side areas are not cleared: they must still hold the
    // guard.
    EXPECT_TRUE(s.outside_untouched(300, 400));
}

TEST_F(FrameCopy, Fit1024x768AndScale640x480)
{
    size(1920, 1080);
    auto src = noise_frame(1920, 1080);
    surface s(1024, 768);
    frame_fit_1024x768(src.data(), s.data(), s.pitch);
    // 1024 / (1920 / 1080) = 576 rows, 96-row bars.
    for (int32_t y = 0; y < 768; y++)
        for (int32_t x = 0; x < 1024; x += 7)
            ASSERT_EQ(s.at(x, y), y < 96 || y >= 672 ? 0 : nearest_ref(src, 1920, 1080, 1024, 576, x, y - 96));
    EXPECT_TRUE(s.outside_untouched(0, 1024));

    size(100, 60);
    auto small = noise_frame(100, 60);
    surface t(640, 480);
    // This routine adds no bars: the 5:3 source is stretched over the full 4:3 area, with steps of
    // 40 / 256 across and 32 / 256 down.
    frame_scale_640x480(small.data(), t.data(), t.pitch);
    for (int32_t y = 0; y < 480; y++)
        for (int32_t x = 0; x < 640; x++)
            ASSERT_EQ(t.at(x, y), nearest_ref(small, 100, 60, 640, 480, x, y));
    EXPECT_TRUE(t.outside_untouched(0, 640));
}

TEST_F(FrameCopy, ScaleRowsTakesOnlyTheShownRows)
{
    // Rows hold their numbers: rows 10 .. 19 over 5 destination rows step by
    // (9 x 256 + 256) / 5 = 512, so rows 10, 12, 14, 16, 18.
    size(32, 40);
    std::vector<uint32_t> src((size_t)32 * 40);
    // A pixel holds its row above bit 8 and its column below, so a wrong value shows which source
    // pixel was read.
    for (size_t i = 0; i < src.size(); i++)
        src[i] = (uint32_t)(i / 32) << 8 | (uint32_t)(i % 32);
    surface s(16, 5);
    frame_scale_rows(src.data(), s.data(), 16, 5, 10, 19, s.pitch);
    for (int32_t y = 0; y < 5; y++)
        for (int32_t x = 0; x < 16; x++)
            ASSERT_EQ(s.at(x, y), (uint32_t)(10 + 2 * y) << 8 | (uint32_t)(2 * x));
    // Rows outside the frame are kept inside it.
    surface t(16, 5);
    // The range becomes rows 0 to 39, so the step is (39 x 256 + 256) / 5 = 2048, or 8 rows, and
    // destination row 4 reads row 32.
    frame_scale_rows(src.data(), t.data(), 16, 5, -50, 900, t.pitch);
    EXPECT_EQ(t.at(0, 0), 0u);
    EXPECT_EQ(t.at(0, 4), 32u << 8);
    EXPECT_TRUE(t.outside_untouched(0, 16));
}

TEST_F(FrameCopy, Scale4x3ReadsA1024WideSource)
{
    size(1024, 100);
    auto src = noise_frame(1024, 100);
    // 200 / 1.3333 = 150 rows of the 180 given.
    surface s(200, 180);
    // The image sits at the top of the area, and the 30 rows left over are neither centred around
    // nor blackened.
    frame_scale_4x3(src.data(), s.data(), 200, 180, s.pitch);
    for (int32_t y = 0; y < 150; y++)
        for (int32_t x = 0; x < 200; x++)
            ASSERT_EQ(s.at(x, y), nearest_ref(src, 1024, 100, 200, 150, x, y));
    for (size_t i = (size_t)s.pitch * 150; i < s.bytes.size(); i++)
        ASSERT_EQ(s.bytes[i], GUARD_BYTE) << "below the image";
    // A render width above 1024 never reads past the source's rows.
    size(2048, 100);
    surface t(64, 48);
    frame_scale_4x3(src.data(), t.data(), 64, 48, t.pitch);
    // At a width of 2048 the step is 32 columns, so x = 63 would give 2016; it is held at 1023,
    // and source rows stay 1024 pixels apart. The row is 47 x 533 >> 8 = 97.
    EXPECT_EQ(t.at(63, 47), src[(size_t)(47 * (100 * 256 / 48) >> 8) * 1024 + 1023]);
}

TEST_F(FrameCopy, Bilinear1024x768)
{
    pfx_k_mosaic_weights_init();
    // The expected values below read gfx_bilinear_weights directly, so the tables have to be
    // filled before the comparison as well as before the call.
    gfx_bilinear_weights_init();
    size(640, 480);
    auto src = noise_frame(640, 480);
    surface s(1024, 768, 0);
    frame_scale_bilinear_1024x768(src.data(), s.data(), s.pitch);
    // Steps 160 across and down; weights by the low four bits of the x
    // position and bits 4..7 of the y position; the last source column's
    // right neighbour is itself.
    for (int32_t y = 0; y < 767; y++) {
        // The loop ends at 766 because the blend needs row sy + 1: y = 766 gives sy = 478 and
        // reads row 479, the last one, while y = 767 would need row 480.
        int32_t ypos = y * 160, sy = ypos >> 8;
        for (int32_t x = 0; x < 1024; x++) {
            int32_t xpos = x * 160, sx = xpos >> 8, sx1 = sx + 1 < 640 ? sx + 1 : 639;
            const uint8_t* w = gfx_bilinear_weights[(ypos >> 4) & 15][xpos & 15];
            // The order is upper left, upper right, lower left, lower right, and has to match the
            // order of the four weights in w.
            uint32_t n[4] = {src[(size_t)sy * 640 + sx], src[(size_t)sy * 640 + sx1],
                             src[(size_t)(sy + 1) * 640 + sx], src[(size_t)(sy + 1) * 640 + sx1]};
            // Only the three low bytes are blended. The top byte of the destination is expected to
            // keep what it held before, here the guard.
            uint32_t want = (uint32_t)GUARD_BYTE << 24;
            for (int b = 0; b < 3; b++) {
                uint32_t sum = 0;
                for (int k = 0; k < 4; k++)
                    sum += (n[k] >> (8 * b) & 255) * w[k];
                want |= (sum >> 8) << (8 * b);
            }
            ASSERT_EQ(s.at(x, y), want) << x << "," << y;
        }
    }
    // Row 767 is not written.
    for (int32_t x = 0; x < 1024; x++)
        ASSERT_EQ(s.at(x, 767), 0xA5A5A5A5u);
}

}  // namespace
