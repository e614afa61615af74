/*
 * Checks the lookup tables and dot pictures of the graphics code against worked-out entries, and
 * the weights also against their formula. Most builders write to globals, so a test calls its
 * builder before it reads anything; the grid builders fill a buffer the test passes in. The dot
 * pictures take their colours from gfx_dotcol or from built-in ones, so the dot tests set that
 * global, rebuild and compare. The last test ties the built-in colours to the picture file in the
 * source tree.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <vector>

#include "config/picture_load.h"
#include "config/tga.h"
#include "gfx/bilinear_weights.h"
#include "gfx/gfx_grid.h"
#include "gfx/gfxlib.h"
#include "gfx/scalers.h"
#include "tests/test_paths.h"

namespace {

TEST(GfxWeights, TellingEntriesAndSums)
{
    // Both tables are built because the last check compares them byte for byte.
    gfx_bilinear_weights_init();
    img_bilinear_weights_init();
    // At (1, 1) the exact weights are 224.12, 14.94, 14.94 and 0.996; each is cut, not rounded,
    // which gives 224, 14, 14, 0.
    struct {
        int fy, fx, w[4];
    } cases[] = {
        {0, 0, {255, 0, 0, 0}},     {0, 1, {239, 15, 0, 0}},   {0, 8, {127, 127, 0, 0}},
        {1, 1, {224, 14, 14, 0}},   {8, 8, {63, 63, 63, 63}},  {15, 15, {0, 14, 14, 224}},
    };
    for (auto& c : cases)
        for (int i = 0; i < 4; i++)
            EXPECT_EQ(gfx_bilinear_weights[c.fy][c.fx][i], c.w[i]) << c.fy << "," << c.fx;
    int sums[256] = {};
    for (int fy = 0; fy < 16; fy++) {
        for (int fx = 0; fx < 16; fx++) {
            const uint8_t* w = gfx_bilinear_weights[fy][fx];
            sums[w[0] + w[1] + w[2] + w[3]]++;
            // The single-precision products the tables are described by.
            float x = (float)fx, y = (float)fy;
            // 15.9375 is 255/16 and 0.99609375 is 255/256. All these products fit a float exactly,
            // so only the cast to int loses anything.
            EXPECT_EQ(w[0], (int)((255.0f * (1.0f - y / 16.0f)) * (1.0f - x / 16.0f)));
            EXPECT_EQ(w[1], (int)(((1.0f - y / 16.0f) * 15.9375f) * x));
            EXPECT_EQ(w[2], (int)((1.0f - x / 16.0f) * (15.9375f * y)));
            EXPECT_EQ(w[3], (int)(x * (0.99609375f * y)));
        }
    }
    // Cutting loses nothing at (0, 0). The 30 entries with just one zero offset have two fractions
    // that add up to 1, hence 254; the other 15 x 15 have four that add up to 3, hence 252.
    EXPECT_EQ(sums[255], 1);
    EXPECT_EQ(sums[254], 30);
    EXPECT_EQ(sums[252], 225);
    EXPECT_EQ(0, memcmp(gfx_bilinear_weights, img_bilinear_weights, sizeof img_bilinear_weights));
}

TEST(GfxFactorials, ExactTo22AndNearestBeyond)
{
    gfx_factorials_init();
    EXPECT_EQ(gfx_factorials[0], 1.0);
    EXPECT_EQ(gfx_factorials[1], 1.0);
    // Up to 22! every product of the previous entry is exact.
    for (int k = 2; k <= 22; k++)
        EXPECT_EQ(gfx_factorials[k], gfx_factorials[k - 1] * k) << k;
    // 22! holds 19 factors of two, which leaves an odd part of about 2.1e15, below 2^53. For 23!
    // that part is about 4.9e16, so the stored value is a rounded one.
    EXPECT_EQ(gfx_factorials[22], 1124000727777607680000.0);
    EXPECT_EQ(gfx_factorials[23], 25852016738884976640000.0);
    EXPECT_EQ(gfx_factorials[32], 2.631308369336935e35);
}

TEST(GfxGrid, ThumbnailAndFrameTables)
{
    std::vector<int32_t> t(GFX_GRID_POINTS);
    // A grid row has 36 points. Entry 36 starts the second one at picture row 2 (2 x 80 = 160),
    // and 4799 is the last pixel of 80 x 60.
    gfx_grid_table_thumb80(t.data());
    EXPECT_EQ(t[0], 0);
    EXPECT_EQ(t[35], 79);
    EXPECT_EQ(t[36], 160);
    EXPECT_EQ(t[971], 4799);

    // Columns are 639/35 = 18.26 apart and cut: 18, 36, 54. Rows are 479/26 = 18.42 apart, so the
    // second starts at 18 x 640 = 11520.
    gfx_grid_table_frame(t.data(), 640, 480, 0);
    EXPECT_EQ(t[0], 0);
    EXPECT_EQ(t[1], 18);
    EXPECT_EQ(t[2], 36);
    EXPECT_EQ(t[3], 54);
    EXPECT_EQ(t[36], 11520);
    EXPECT_EQ(t[971], 307199);

    // Flipped, the table starts at row 479 and ends in row 0. The second row is 479 - 18 = 461;
    // cutting 479 - 18.42 instead would give 460.
    gfx_grid_table_frame(t.data(), 640, 480, 1);
    EXPECT_EQ(t[0], 306560);
    EXPECT_EQ(t[36], 461 * 640);
    EXPECT_EQ(t[971], 639);
}

struct GfxDots : ::testing::Test {
    // The tests point gfx_dotcol at pixels in their own vectors, so it is cleared, not freed,
    // before the next test can read it.
    void TearDown() override { gfx_dotcol = picture{}; }
    static uint8_t alpha(int c, int k, int x, int y)
    {
        const picture& p = gfx_dots[c][k];
        return (uint8_t)(pic_px32(&p)[y * p.width + x] >> 24);
    }
};

TEST_F(GfxDots, ShapesOfTellingSizes)
{
    gfx_dots_build();
    // The side grows from 8 at k = 0 to 32 at k = 8 and 125 at k = 39.
    for (int k = 0; k < GFX_DOT_SIZES; k++) {
        ASSERT_EQ(gfx_dots[5][k].kind, PIC_32BIT);
        ASSERT_EQ(gfx_dots[5][k].width, 3 * k + 8);
        ASSERT_EQ(gfx_dots[5][k].height, 3 * k + 8);
    }
    const int row3[8] = {0, 26, 26, 52, 26, 26, 0, 0};
    for (int x = 0; x < 8; x++)
        EXPECT_EQ(alpha(0, 0, x, 3), row3[x]) << x;
    // With an even side of 8 the centre is pixel 3, so index 7 lies four pixels away and the last
    // row and column stay empty.
    for (int i = 0; i < 8; i++) {
        EXPECT_EQ(alpha(0, 0, 7, i), 0);
        EXPECT_EQ(alpha(0, 0, i, 7), 0);
    }
    EXPECT_EQ(alpha(3, 1, 5, 5), 64);   // k = 1: s = 11, centre at 5

    // k = 8: the centre alone reaches 128; the centre row falls by 16 every
    // second pixel.
    const int row15[6] = {128, 112, 112, 96, 96, 80};
    for (int i = 0; i < 6; i++)
        EXPECT_EQ(alpha(0, 8, 15 + i, 15), row15[i]) << i;
    EXPECT_EQ(alpha(0, 8, 14, 15), 112);

    // k = 39: flat 128 below distance 23, zero beyond 62.
    EXPECT_EQ(alpha(0, 39, 62 + 22, 62), 128);   // d = 22 + 0
    // One step past 23 the integer division gives 128 / 39 = 3, so 125 is expected.
    EXPECT_EQ(alpha(0, 39, 62 + 24, 62), 128 - 128 * 1 / 39);
    EXPECT_EQ(alpha(0, 39, 62 + 62, 62), 0);
    EXPECT_EQ(alpha(0, 39, 0, 0), 0);
}

TEST_F(GfxDots, ColoursComeFromTheDotPictureWhenItIsFit)
{
    // The largest factor, 31, gives bytes 217, 155 and 93, so no byte carries into the next. The
    // top byte 0xAB must not reach the comparison, hence the masks.
    std::vector<uint32_t> px(32);
    for (int c = 0; c < 32; c++)
        px[c] = 0xAB000000u | (uint32_t)(c * 0x070503);
    picture fit{PIC_32BIT, 32, 1, px.data(), nullptr, nullptr, 0};
    picture small{PIC_32BIT, 31, 1, px.data(), nullptr, nullptr, 0};
    // 32 x 4 bytes is as much memory as 32 colours need, so only the kind makes this picture
    // unfit.
    picture grey{PIC_8BIT, 32, 4, px.data(), nullptr, nullptr, 0};
    picture none{};
    struct {
        picture* p;
        bool loaded;
    } cases[] = {{&fit, true}, {&small, false}, {&grey, false}, {&none, false}};
    for (auto& t : cases) {
        gfx_dotcol = *t.p;
        gfx_dots_build();
        for (int c = 0; c < 32; c++) {
            uint32_t want = t.loaded ? (px[c] & 0xFFFFFF) : gfx_dot_colour_builtin(c);
            // Pixel 0 is a corner with alpha 0, so this also shows that transparent pixels carry
            // the colour.
            for (int k : {0, 39})
                ASSERT_EQ(pic_px32(&gfx_dots[c][k])[0] & 0xFFFFFF, want) << c << "," << k;
        }
    }
    // The built-in colours are 32 different ones.
    for (int a = 0; a < 32; a++)
        for (int b = a + 1; b < 32; b++)
            EXPECT_NE(gfx_dot_colour_builtin(a), gfx_dot_colour_builtin(b));
}

TEST(GfxDotColours, ShippedPictureHoldsTheBuiltInColours)
{
    std::vector<uint8_t> file(4096);
    FILE* f = fopen((std::string(test_source_dir()) + "/assets/zelvane/dotcol.tga").c_str(), "rb");
    ASSERT_NE(f, nullptr);
    // Shrinks the buffer to the bytes really read, so the decoder gets the true file length.
    file.resize(fread(file.data(), 1, file.size(), f));
    fclose(f);
    picture pic{};
    ASSERT_EQ(tga_decode(file.data(), file.size(), &pic), 0);
    ASSERT_EQ(pic.kind, PIC_32BIT);
    ASSERT_GE(pic.width * pic.height, 32);
    for (int c = 0; c < 32; c++)
        EXPECT_EQ(pic_px32(&pic)[c] & 0xFFFFFF, gfx_dot_colour_builtin(c)) << c;
    dpack_picture_free(&pic);
}

}  // namespace
