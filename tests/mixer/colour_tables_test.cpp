// The mixer's constant tables: the hue wheel and tone curves through every
// fixed entry, monotone between them; the shipped motion-blur mask is what
// the mixer's code draws.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "config/tga.h"
#include "mixer/blur_mask_art.h"
#include "mixer/colour_tables.h"
#include "tests/test_files.h"
#include "tests/test_paths.h"

namespace {

// One fixed point of the wheel: an index into hue_palette and the exact red, green and blue
// expected there. The points must rise by entry and end at 255, since each pair of neighbours
// bounds a ramp checked below.
struct wheel_point {
    int entry, r, g, b;
};

// Every 16th entry and the last, the telling entries of both descriptions.
const wheel_point wheel_points[] = {
    {0, 255, 0, 0},     {16, 255, 93, 0},   {32, 255, 211, 0},  {41, 255, 255, 0},  {43, 249, 255, 0},
    {48, 226, 255, 0},  {64, 118, 255, 0},  {80, 17, 255, 0},   {85, 0, 255, 1},    {96, 0, 255, 52},
    {112, 0, 255, 158}, {128, 0, 255, 247}, {131, 0, 253, 255}, {144, 0, 181, 255}, {160, 0, 60, 255},
    {171, 0, 1, 255},   {176, 16, 0, 255},  {192, 110, 0, 255}, {208, 215, 0, 255}, {214, 242, 0, 255},
    {218, 255, 0, 254}, {224, 255, 0, 224}, {240, 255, 0, 101}, {255, 255, 0, 4},
};

// Only the listed points are checked for exact values; the entries between them are held by
// direction, step size and saturation.
TEST(ColourTables, HueWheelRunsThroughItsEntriesAlongMonotoneRamps)
{
    for (const wheel_point& p : wheel_points) {
        EXPECT_EQ(hue_palette[p.entry][0], p.r) << p.entry;
        EXPECT_EQ(hue_palette[p.entry][1], p.g) << p.entry;
        EXPECT_EQ(hue_palette[p.entry][2], p.b) << p.entry;
    }
    // Between two fixed entries every channel moves one way only.
    for (size_t k = 0; k + 1 < std::size(wheel_points); k++) {
        for (int c = 0; c < 3; c++) {
            const int from = wheel_points[k].entry, to = wheel_points[k + 1].entry;
            // The sign of the whole change gives the direction each single step must keep. From
            // entry 0 to 16 green goes from 0 to 93, so no step may be negative. Where both ends
            // are equal no step may fall either, and as the steps then sum to 0 the channel has to
            // stay flat.
            const int dir = hue_palette[to][c] - hue_palette[from][c];
            for (int i = from; i < to; i++) {
                const int step = hue_palette[i + 1][c] - hue_palette[i][c];
                EXPECT_GE(step * (dir < 0 ? -1 : 1), 0) << "channel " << c << " at " << i;
                EXPECT_LE(std::abs(step), 10) << "a smooth ramp, channel " << c << " at " << i;
            }
        }
    }
    // A hue, never a grey: one channel full, one nearly empty.
    for (int i = 0; i < 256; i++) {
        const uint8_t* e = hue_palette[i];
        EXPECT_GE(std::max({e[0], e[1], e[2]}), 254) << i;
        EXPECT_LE(std::min({e[0], e[1], e[2]}), 1) << i;
    }
}

TEST(ColourTables, ToneCurvesThroughTheirEntriesOnTheirSideOfTheIdentity)
{
    const int up[17] = {0, 23, 46, 71, 98, 128, 157, 183, 206, 225, 236, 245, 249, 252, 254, 254, 255};
    const int down[17] = {0, 0, 0, 0, 2, 8, 16, 31, 45, 66, 93, 121, 153, 183, 212, 237, 255};
    for (int k = 0; k < 17; k++) {
        // The values lie 16 entries apart, but 16 x 16 = 256 is past the table's end, so the last
        // one belongs to entry 255.
        const int e = k < 16 ? 16 * k : 255;
        EXPECT_EQ(tone_curve_up[e], up[k]) << e;
        EXPECT_EQ(tone_curve_down[e], down[k]) << e;
    }
    for (int i = 0; i < 256; i++) {
        EXPECT_GE(tone_curve_up[i], i) << i;
        EXPECT_LE(tone_curve_down[i], i) << i;
        // Equality of the two conditions checks both directions: 255 is reached at 241 and not
        // before, so 240 still holds 254. In the same way the down curve leaves 0 right after 52.
        EXPECT_EQ(tone_curve_up[i] == 255, i >= 241) << i;
        EXPECT_EQ(tone_curve_down[i] == 0, i <= 52) << i;
        // Entry 255 has no successor to compare with.
        if (i < 255) {
            EXPECT_LE(tone_curve_up[i], tone_curve_up[i + 1]) << i;
            EXPECT_LE(tone_curve_down[i], tone_curve_down[i + 1]) << i;
        }
    }
    EXPECT_EQ(tone_curve_down[53], 1);
}

TEST(ColourTables, ShippedBlurMaskIsTheMadeMask)
{
    std::vector<uint8_t> file = test_read_file(std::string(test_source_dir()) + "/assets/zelvane/motionblur/mask.tga");
    picture pic{};
    ASSERT_EQ(tga_decode(file.data(), file.size(), &pic), 0);
    std::vector<uint8_t> px((size_t)BLUR_MASK_ART_W * BLUR_MASK_ART_H);
    blur_mask_art_make(px.data(), BLUR_MASK_ART_W, BLUR_MASK_ART_H);
    EXPECT_EQ(pic.kind, PIC_8BIT);
    ASSERT_EQ(pic.width, BLUR_MASK_ART_W);
    ASSERT_EQ(pic.height, BLUR_MASK_ART_H);
    // The sizes are asserted first, so that px.size() bytes cover exactly the same pixels in both
    // pictures.
    EXPECT_EQ(memcmp(pic.pixels, px.data(), px.size()), 0);
    // pic began zeroed, so a palette pointer the decoder does not set is null, which free ignores.
    free(pic.pixels);
    free(pic.palette_planes);
    free(pic.palette_rgb);
    // Black in the middle, white in the corners.
    EXPECT_EQ(px[(size_t)BLUR_MASK_ART_H / 2 * BLUR_MASK_ART_W + BLUR_MASK_ART_W / 2], 0);
    EXPECT_EQ(px[0], 255);
    EXPECT_EQ(px.back(), 255);
}

}  // namespace
