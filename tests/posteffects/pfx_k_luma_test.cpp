// The luma pixel, luma blur and emboss blur kernels.
#include <algorithm>

#include "pfx_kernel_fixture.h"
#include "posteffects/kernels/pfx_k_emboss_blur.h"
#include "posteffects/kernels/pfx_k_luma.h"

namespace {

// Compares the kernels with values worked out pixel by pixel from an untouched copy of the input.
// Each call takes the address of a frame pointer and may leave it on a scratch frame, so results
// are read through p and not through f. The pixel kernels copy from the corner of a cell whose
// size follows the pixel's brightness, in the direction the flag picks; the blurs sum eight
// samples at a distance chosen in the same way. An expected top byte of 0xA5 is what the scratch
// frame held before the call.
struct LumaTest : KernelTest {
    // Byte k of the eight-sample spread at distance d, written out here
    // with its own clamps.
    static int spread(const kframe& f, int x, int y, int d, int k)
    {
        // A coordinate that would leave the frame falls back to the pixel's own column, not to the
        // edge. With width 40, x 2 and d 5 the columns are 2, 2 and 7.
        int xs[3] = {x - d < 0 ? x : x - d, x, x + d >= frame_width ? x : x + d};
        int ys[3] = {y - d < 0 ? y : y - d, y, y + d >= frame_height ? y : y + d};
        // Each sample loses its low three bits before the sum, so eight samples give at most 8 *
        // 31 = 248 and still fit a byte.
        int sum = 0;
        for (int j = 0; j < 3; j++)
            for (int i = 0; i < 3; i++)
                if (i != 1 || j != 1)
                    sum += byte(f[(size_t)ys[j] * frame_width + xs[i]], k) >> 3;
        return sum;
    }
};

TEST_F(LumaTest, PixelLevelOneGivesBlackCellsOfTwo)
{
    kframe f = random();
    for (size_t i = 0; i < f.size(); i += 3)
        f[i] = 0x5A000000u * (i & 1);  // black (alpha aside) at every third pixel
    kframe in = f;
    uint32_t* p = f.data();
    pfx_k_luma_pixel_luma(&p, 1, 0, 1);
    // The argument 1 picks scratch frame 1, and the call must leave p on it.
    ASSERT_EQ(p, scratch[1].data());
    for (int y = 0; y < frame_height; y++)
        for (int x = 0; x < frame_width; x++) {
            uint32_t v = at(in, x, y);
            // Clearing the low bit gives the corner of the 2 x 2 cell: a black pixel at (5, 3)
            // takes (4, 2), with the alpha found there.
            uint32_t want = (v & 0xFFFFFF) == 0 ? at(in, x & ~1, y & ~1) : v;
            ASSERT_EQ(at(p, x, y), want) << x << ", " << y;
        }
}

TEST_F(LumaTest, PixelLevel255FlagOneGivesWhiteCellsOf255)
{
    // Both sides exceed 255, so a second cell begins inside the picture. In a smaller frame a cell
    // of 255 would read pixel (0, 0) everywhere.
    size(300, 260);
    kframe f = random();
    for (auto& v : f)
        v = crt_rand() & 1 ? 0x00FFFFFFu | (v & 0xFF000000u) : v & 0xFF000000u;
    kframe in = f;
    uint32_t* p = f.data();
    pfx_k_luma_pixel_luma(&p, 0, 1, 255);
    for (int y = 0; y < frame_height; y++)
        for (int x = 0; x < frame_width; x++) {
            uint32_t v = at(in, x, y);
            // White pixels take the corner of a 255 cell, so column 254 reads column 0 and column
            // 299 reads column 255. Black ones keep their own value.
            uint32_t want = (v & 0xFFFFFF) ? at(in, x - x % 255, y - y % 255) : v;
            ASSERT_EQ(at(p, x, y), want) << x << ", " << y;
        }
}

TEST_F(LumaTest, PixelRgbCellsPerByteAndAlphaFromScratch)
{
    kframe f = random(), in = f;
    uint32_t* p = f.data();
    int level = 40;
    pfx_k_luma_pixel_rgb(&p, 3, 0, (uint8_t)level);
    for (int y = 0; y < frame_height; y++)
        for (int x = 0; x < frame_width; x++) {
            uint32_t want = 0xA5000000u;
            for (int k = 0; k < 3; k++) {
                // Cell size for this byte alone, in whole numbers: 255 gives 1, 128 gives 1 + 5080
                // / 255 = 20, and 0 gives 41. One pixel can thus take its three bytes from three
                // different cells.
                int c = 1 + level * (255 - byte(at(in, x, y), k)) / 255;
                want |= (uint32_t)byte(at(in, x - x % c, y - y % c), k) << (8 * k);
            }
            ASSERT_EQ(at(p, x, y), want) << x << ", " << y;
        }
}

TEST_F(LumaTest, BlurAtDistanceZeroDropsTheLowBits)
{
    for (int rgb = 0; rgb < 2; rgb++) {
        // The call before exchanged the frame with a scratch frame, so the scratch frames are put
        // back before each run.
        reset_scratch();
        kframe f = random(), in = f;
        uint32_t* p = f.data();
        (rgb ? pfx_k_luma_blur_rgb : pfx_k_luma_blur_luma)(&p, 2, 0, 0);
        // At distance 0 the eight samples are the pixel itself, so a byte b becomes 8 * (b >> 3):
        // 0x7F turns into 0x78.
        for (size_t i = 0; i < pixels(); i++)
            ASSERT_EQ(p[i], (in[i] & 0x00F8F8F8u) | 0xA5000000u) << i;
    }
    // A black pixel with flag 1 has distance 0 at any level.
    reset_scratch();
    kframe f = random();
    at(f, 7, 7) = 0xFF000000u;
    uint32_t* p = f.data();
    pfx_k_luma_blur_luma(&p, 2, 1, 255);
    EXPECT_EQ(at(p, 7, 7), 0xA5000000u);
}

TEST_F(LumaTest, BlurSamplesStayInTheFrame)
{
    // Dark pixels with flag 0 and level 200: distances far beyond the
    // frame's edges, so the samples collapse onto the pixel's own column
    // or row.
    kframe f = random();
    struct {
        int x, y;
    } spots[] = {{2, 9}, {0, 0}, {20, 0}, {39, 29}, {37, 1}, {20, 15}};
    // The colour bytes are 1, which the shift by three turns into 0, so a sample taken from a
    // random neighbour shows up as a nonzero byte.
    for (auto& s : spots)
        at(f, s.x, s.y) = 0x33010101u;
    kframe in = f;
    uint32_t* p = f.data();
    pfx_k_luma_blur_luma(&p, 0, 0, 200);
    for (auto& s : spots) {
        // The three bytes add up to 3, so the distance is 152800 / 767 = 199, more than either
        // side of the frame.
        int d = 200 * (767 - 3) / 767;
        uint32_t want = 0xA5000000u;
        for (int k = 0; k < 3; k++)
            want |= (uint32_t)spread(in, s.x, s.y, d, k) << (8 * k);
        EXPECT_EQ(at(p, s.x, s.y), want) << s.x << ", " << s.y;
    }
    // The rgb variant: each byte at its own distance.
    reset_scratch();
    f = in;
    p = f.data();
    pfx_k_luma_blur_rgb(&p, 0, 1, 30);
    for (int y = 0; y < frame_height; y++)
        for (int x = 0; x < frame_width; x++) {
            // Here a byte of 255 reaches 30 pixels out and a byte of 100 reaches 3000 / 255 = 11,
            // so samples fall both inside and beyond the frame.
            uint32_t want = 0xA5000000u;
            for (int k = 0; k < 3; k++)
                want |= (uint32_t)spread(in, x, y, 30 * byte(at(in, x, y), k) / 255, k) << (8 * k);
            ASSERT_EQ(at(p, x, y), want) << x << ", " << y;
        }
}

// A frame with colour only in a band of rows (no colour elsewhere, the
// fourth bytes random): told where the band is, the blur gives the bytes of
// the plain blur, the far rows included, over the same scratch frame.
TEST_F(LumaTest, BlurToldTheLitRowsGivesThePlainBlur)
{
    // lit_first is the first row with colour and lit_end the row after the last, so 50, 50 is a
    // picture with no colour at all.
    const struct {
        int lit_first, lit_end;
        uint8_t flag, level;
    } cases[] = {
        {90, 110, 0, 40}, {0, 3, 0, 60},  {195, 200, 0, 33}, {50, 50, 0, 40},
        {100, 101, 0, 1}, {60, 80, 1, 90}, {20, 180, 0, 255},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "lit " << c.lit_first << ".." << c.lit_end << " level " << (int)c.level);
        size(64, 200);
        kframe f = random();
        for (int y = 0; y < frame_height; y++)
            if (y < c.lit_first || y >= c.lit_end)
                for (int x = 0; x < frame_width; x++)
                    at(f, x, y) &= 0xFF000000u;
        // Both runs start over the same random scratch frame. The result keeps bytes from it, and
        // different contents would make equal blurs compare unequal.
        const kframe scratch_in = random();
        kframe g = f;
        scratch[0] = scratch_in;
        reset_scratch();
        uint32_t* p = f.data();
        pfx_k_luma_blur_luma(&p, 0, c.flag, c.level);
        // Copied out now, because p can point into the scratch frame that the next line
        // overwrites.
        const kframe want(p, p + pixels());
        scratch[0] = scratch_in;
        reset_scratch();
        uint32_t* q = g.data();
        pfx_k_luma_blur_luma_lit(&q, 0, c.flag, c.level, c.lit_first, c.lit_end);
        ASSERT_EQ(q, scratch[0].data());
        EXPECT_EQ(kframe(q, q + pixels()), want);
    }
}

TEST_F(LumaTest, OtherFlagsAndTinyFramesChangeNothing)
{
    kframe f = random(), keep = f;
    uint32_t* p = f.data();
    for (auto fn : {pfx_k_luma_pixel_luma, pfx_k_luma_pixel_rgb, pfx_k_luma_blur_luma, pfx_k_luma_blur_rgb}) {
        // Flags other than 0 and 1, and a negative scratch index, must leave both the pixels and
        // the pointer as they were.
        fn(&p, 0, 2, 100);
        fn(&p, 0, 255, 100);
        fn(&p, -1, 0, 100);
    }
    EXPECT_EQ(p, f.data());
    EXPECT_EQ(f, keep);
    // Two rows are too few for these two blurs, which then have to return without exchanging
    // frames.
    size(40, 2);
    f = random();
    keep = f;
    p = f.data();
    pfx_k_luma_blur_luma(&p, 0, 0, 100);
    pfx_k_emboss_blur(&p, 0, 100);
    EXPECT_EQ(p, f.data());
    EXPECT_EQ(f, keep);
}

TEST_F(LumaTest, EmbossBlurFlatFrameDropsTheLowBits)
{
    kframe f = uniform(0x7F8081FFu);
    uint32_t* p = f.data();
    pfx_k_emboss_blur(&p, 1, 255);
    ASSERT_EQ(p, scratch[1].data());
    for (int y = 0; y < frame_height; y++)
        for (int x = 0; x < frame_width; x++) {
            // The outermost pixels are not written and show the scratch fill whole. Inside, only
            // the top byte comes from the scratch frame: blue 0xFF becomes 0xF8 and green 0x81
            // becomes 0x80.
            bool ring = x == 0 || y == 0 || x == frame_width - 1 || y == frame_height - 1;
            ASSERT_EQ(at(p, x, y), ring ? 0xA5A5A5A5u : 0xA58080F8u) << x << ", " << y;
        }
}

TEST_F(LumaTest, EmbossBlurHardEdgeReachesOut127)
{
    // Blue 0 | 255 at column 150 (or 255 | 0), with markers 127 columns out
    // from the two pixels beside the edge; three rows, so the vertical
    // samples stay in the pixel's row.
    size(300, 3);
    for (int flip = 0; flip < 2; flip++) {
        reset_scratch();
        kframe f = uniform(0);
        for (int y = 0; y < 3; y++)
            for (int x = 0; x < 300; x++) {
                int v = (x < 150) != (flip == 1) ? 0 : 255;
                // Columns 22 and 276 lie 127 away from 149, and 23 and 277 lie 127 away from 150.
                // Their values 40, 48, 128 and 136 are multiples of 8, so the shift loses nothing
                // and each can be told apart in the sum.
                if (x == 22 || x == 23 || x == 276 || x == 277)
                    v = 40 + 8 * (x % 2) + (x > 150 ? 88 : 0);
                at(f, x, y) = (uint32_t)v;
            }
        kframe in = f;
        uint32_t* p = f.data();
        pfx_k_emboss_blur(&p, 0, 255);
        for (int x : {149, 150}) {
            // Three samples fall in each outer column and two in the pixel's own. Column 149
            // without flip gives 3 * 5 + 3 * 16 + 2 * 0 = 63, and column 150 gives 3 * 6 + 3 * 17
            // + 2 * 31 = 131.
            int want = 3 * (byte(at(in, x - 127, 1), 0) >> 3) + 3 * (byte(at(in, x + 127, 1), 0) >> 3) +
                       2 * (byte(at(in, x, 1), 0) >> 3);
            EXPECT_EQ(at(p, x, 1), 0xA5000000u | (uint32_t)want) << "flip " << flip << " column " << x;
        }
    }
}

}  // namespace
