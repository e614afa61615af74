/*
 * Checks the lookup tables for zoom, twirl, lens and offset, and the rectangle stretch, mostly
 * against entries worked out a second time in the test. Zoom and offset entries are byte offsets
 * into a 32-bit frame (pixel index times 4), while twirl and lens entries are plain indices into a
 * 440 x 440 window. The fixture's start-up has to run first, because the start-up test reads twirl
 * and lens maps that it does not build itself.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "pfx_fixture.h"
#include "platform/plat_rand.h"
#include "posteffects/pfx_maps.h"

namespace {

struct PfxMaps : PfxTest {
    void SetUp() override
    {
        PfxTest::SetUp();
        start();
    }
};

TEST_F(PfxMaps, ZoomSizeZeroIsTheIdentityAndHalfTheWidthTheCentre)
{
    const int32_t w = frame_width, h = frame_height;
    zoom_table_build(1, 0);
    for (int32_t i = 0; i < w * h; i++)
        ASSERT_EQ(pfx_zoom_maps[1][i], i * 4) << i;
    // From half the width upwards the window has shrunk to one pixel, so larger sizes must give
    // the same table: at 32 x 24 each entry is (12 * 32 + 16) * 4 = 1600.
    for (int32_t size : {w / 2, w, 9999}) {
        zoom_table_build(1, size);
        for (int32_t i = 0; i < w * h; i++)
            ASSERT_EQ(pfx_zoom_maps[1][i], (h / 2 * w + w / 2) * 4) << size << " " << i;
    }
    // Size 4 of 32 x 24: the window from column 4 and row 3 fills the frame.
    zoom_table_build(1, 4);
    EXPECT_EQ(pfx_zoom_maps[1][0], (3 * w + 4) * 4);
    EXPECT_EQ(pfx_zoom_maps[1][w * h - 1], (20 * w + 27) * 4);
}

TEST_F(PfxMaps, StretchOfTheWholeFrameReproducesItAndARectangleFillsTheFrame)
{
    const int32_t w = frame_width, h = frame_height;
    std::vector<uint32_t> src(pixels() + w);
    for (uint32_t& p : src)
        p = (uint32_t)crt_rand() << 16 | (uint32_t)crt_rand();
    std::vector<uint32_t> buf = src;
    uint32_t* frame = buf.data();
    uint32_t* scratch = fx_frames[2];
    pfx_rect_stretch(&frame, 2, 0, 0, w - 1, h - 1);
    EXPECT_EQ(frame, scratch) << "the result is in the former scratch frame";
    EXPECT_EQ(fx_frames[2], buf.data());
    EXPECT_EQ(memcmp(frame, src.data(), pixels() * 4), 0);

    // The 8 x 6 rectangle from (8, 6): each source pixel covers 4 x 4.
    frame = buf.data();
    // The first stretch exchanged the two frames; this undoes it, so the second one again reads
    // buf and writes to scratch.
    fx_frames[2] = scratch;
    // The corners are inclusive and given in reverse, (15, 11) before (8, 6). The last output
    // pixel (31, 23) must come from column 8 + 7 = 15 and row 6 + 5 = 11.
    pfx_rect_stretch(&frame, 2, 15, 11, 8, 6);
    for (int32_t y = 0; y < h; y++)
        for (int32_t x = 0; x < w; x++)
            ASSERT_EQ(frame[y * w + x], src[(6 + y / 4) * w + 8 + x / 4]) << x << "," << y;
}

// The maps as the start-up describes them: twirl at K = 2 with the angle
// a = -2 (1 - r / 220)^2, lens at K = 1.
int32_t twirl_entry(int i, int j)
{
    int dx = 220 - j, dy = 220 - i;
    float r = std::sqrt((float)(dx * dx + dy * dy));
    if (r > 220)
        return i * 440 + j;
    // The angle fades to 0 at the rim, where u = dy and v = dx give the pixel itself. For i = 200,
    // j = 220 the radius is 20 and a is about -1.65, so u = -1 and v = 19 after truncation: row
    // 221, column 201.
    double t = 1 - (double)r / 220, a = -2 * t * t;
    int u = (int)(dx * std::sin(a) + dy * std::cos(a));
    int v = (int)(dx * std::cos(a) - dy * std::sin(a));
    return (220 - u) * 440 + (220 - v);
}

int32_t lens_entry(int i, int j)
{
    int dx = 220 - j, dy = 220 - i;
    // The cast drops the fraction, so a distance of 220.9 still counts as 220 and goes through the
    // lens formula.
    int r = (int)std::sqrt((float)(dx * dx + dy * dy));
    if (r > 220)
        return i * 440 + j;
    // Below radius 221 the root's argument stays above 60500 - 48841, so it is never negative. For
    // dx = 0, dy = 20, f is about 0.488 and the source lies 9 pixels from the centre instead of
    // 20, which magnifies the middle.
    double f = 220 / (std::sqrt((double)(60500 - dx * dx - dy * dy)) * (311 - r) / 311 + 221);
    return (220 - (int)(dy * f)) * 440 + (220 - (int)(dx * f));
}

TEST_F(PfxMaps, StartUpTwirlAndLensMaps)
{
    int differ = 0;
    for (int c = 0; c < PFX_CHANNELS; c++)
        for (int i = 0; i < 440; i++)
            for (int j = 0; j < 440; j++) {
                differ += pfx_twirl_maps[c][i * 440 + j] != twirl_entry(i, j);
                differ += pfx_lens_maps[c][i * 440 + j] != lens_entry(i, j);
            }
    EXPECT_EQ(differ, 0);
    // Beyond radius 220 both are the identity (the lens counts whole
    // distances); the twirl's rim maps to itself.
    int far = 0, moved = 0;
    for (int i = 0; i < 440; i++)
        for (int j = 0; j < 440; j++) {
            int dx = 220 - j, dy = 220 - i, d2 = dx * dx + dy * dy;
            if (d2 > 220 * 220) {
                far++;
                moved += pfx_twirl_maps[0][i * 440 + j] != i * 440 + j;
            }
            if (d2 >= 221 * 221)
                moved += pfx_lens_maps[0][i * 440 + j] != i * 440 + j;
        }
    // The corners outside the circle hold roughly 193600 - 152053 pixels; the bound shows that the
    // identity check really covered them.
    EXPECT_GT(far, 40000);
    EXPECT_EQ(moved, 0);
    // Whole-number points exactly on the circle, such as 132 * 132 + 176 * 176 = 220 * 220.
    // Offsets run from 220 down to -219, so -220 would fall outside the map.
    for (auto [dx, dy] : {std::pair{220, 0}, {0, 220}, {132, 176}, {-176, 132}, {-132, -176}}) {
        int i = 220 - dy, j = 220 - dx;
        EXPECT_EQ(pfx_twirl_maps[0][i * 440 + j], i * 440 + j) << dx << "," << dy;
    }
    EXPECT_EQ(pfx_lens_maps[0][220 * 440 + 220], 220 * 440 + 220);
    EXPECT_NE(pfx_twirl_maps[0][200 * 440 + 220], 200 * 440 + 220) << "turned inside";
}

TEST_F(PfxMaps, MapsOfAnyStrengthStayInsideTheWindow)
{
    std::vector<int32_t> map(440 * 440);
    for (float s : {-40.0f, -0.3f, 0.0f, 7.5f, 1e9f}) {
        twirl_map_fill(map.data(), 440, s);
        for (int32_t e : map)
            ASSERT_TRUE(e >= 0 && e < 440 * 440) << s;
        lens_map_fill(map.data(), 440, s);
        for (int32_t e : map)
            ASSERT_TRUE(e >= 0 && e < 440 * 440) << s;
    }
    int32_t before = pfx_lens_maps[1][0];
    lens_map_build(1, 441, 441, 1.0f);   // larger than the maps
    lens_map_build(1, 440, 220, 1.0f);
    lens_map_build(7, 440, 440, 1.0f);
    EXPECT_EQ(pfx_lens_maps[1][0], before);
}

// Two 8-bit planes of frame size, the first giving target columns and the second target rows. The
// pair points into xs and ys, so the vectors must outlive its use and must not be resized; a copy
// of the struct would still point at the original's planes.
struct offset_pictures {
    std::vector<uint8_t> xs, ys;
    pfx_offset_pair pair{};
    offset_pictures(uint8_t (*fx)(int, int), uint8_t (*fy)(int, int))
    {
        const int w = frame_width, h = frame_height;
        xs.resize((size_t)w * h);
        ys.resize((size_t)w * h);
        for (int y = 0; y < h; y++)
            for (int x = 0; x < w; x++) {
                xs[y * w + x] = fx(x, y);
                ys[y * w + x] = fy(x, y);
            }
        pair.first = picture{PIC_8BIT, w, h, xs.data(), nullptr, nullptr, 0};
        pair.second = picture{PIC_8BIT, w, h, ys.data(), nullptr, nullptr, 0};
    }
};

uint8_t noise(int, int)
{
    return (uint8_t)crt_rand();
}

uint8_t zero(int, int)
{
    return 0;
}

TEST_F(PfxMaps, OffsetAmountZeroIsTheIdentityAndFullAmountReachesTheTarget)
{
    const int32_t w = frame_width, h = frame_height;
    offset_pictures pics(zero, noise);
    std::vector<int32_t> table(pixels(), -1);
    for (int smooth : {0, 1}) {
        offset_table_build(&pics.pair, table.data(), 0, smooth);
        for (int32_t i = 0; i < w * h; i++)
            ASSERT_EQ(table[i], i * 4);
    }
    offset_table_build(&pics.pair, table.data(), 255, 0);
    // A sample of 0..255 is scaled to a row 0..h - 1: with h = 24, a sample of 128 gives 23 * 128
    // / 255 = 11.
    for (int32_t y = 0; y < h; y++)
        for (int32_t x = 0; x < w; x++)
            ASSERT_EQ(table[y * w + x], ((h - 1) * pics.ys[y * w + x] / 255 * w) * 4) << "column 0";
    offset_table_build(&pics.pair, table.data(), 999, 0);
    // Without the limit, column 3 would overshoot its target column 0: 3 + 999 * (0 - 3) / 255 =
    // -8.
    EXPECT_EQ(table[w + 3] % (w * 4), 0) << "an amount above 255 is 255";
}

TEST_F(PfxMaps, OffsetSmoothingOnlyInsideTheTwoPixelBorder)
{
    const int32_t w = frame_width, h = frame_height;
    offset_pictures pics(noise, noise);
    std::vector<int32_t> plain(pixels()), smooth(pixels());
    offset_table_build(&pics.pair, plain.data(), 128, 0);
    offset_table_build(&pics.pair, smooth.data(), 128, 1);
    auto sum17 = [&](const std::vector<uint8_t>& p, int x, int y) {
        // The 3 x 3 block plus eight samples two pixels away. That reach is why the two outermost
        // rows and columns cannot be smoothed.
        static const int taps[17][2] = {{-2, 0}, {-1, 0}, {0, 0},  {1, 0},  {2, 0},  {-1, -1}, {0, -1}, {1, -1}, {-1, 1},
                                        {0, 1},  {1, 1},  {-2, -2}, {0, -2}, {2, -2}, {-2, 2},  {0, 2},  {2, 2}};
        int s = 0;
        for (const auto& t : taps)
            s += p[(y + t[1]) * w + x + t[0]];
        return s;
    };
    int interior = 0;
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            bool border = x < 2 || y < 2 || x >= w - 2 || y >= h - 2;
            if (border) {
                ASSERT_EQ(smooth[y * w + x], plain[y * w + x]) << x << "," << y;
                continue;
            }
            // 4335 is 17 * 255, so the sum is averaged and scaled in one division, which rounds
            // only once.
            int tx = (w - 1) * sum17(pics.xs, x, y) / 4335, ty = (h - 1) * sum17(pics.ys, x, y) / 4335;
            // Moves the pixel by amount / 255 of the way, truncating towards zero: from x = 2 to
            // tx = 31 it lands on 2 + 3712 / 255 = 16.
            int sx = x + 128 * (tx - x) / 255, sy = y + 128 * (ty - y) / 255;
            ASSERT_EQ(smooth[y * w + x], (sy * w + sx) * 4) << x << "," << y;
            // Counts entries that smoothing changed, so the test cannot pass with two identical
            // tables.
            interior += smooth[y * w + x] != plain[y * w + x];
        }
    EXPECT_GT(interior, 0);

    // Pictures of another size or kind build nothing.
    pics.pair.second.width = w - 1;
    // 77 is not a multiple of 4, so it cannot be mistaken for a built entry.
    std::vector<int32_t> untouched(pixels(), 77);
    offset_table_build(&pics.pair, untouched.data(), 255, 1);
    EXPECT_EQ(untouched[5], 77);
}

}  // namespace
