#include <gtest/gtest.h>

#include "gfx/gfx_histogram.h"
#include "gfx_test_frame.h"

namespace {

using GfxHistogram = GfxFixture;

TEST_F(GfxHistogram, CountsTheSamplePixels)
{
    size(640, 480);
    int32_t hist[GFX_HISTOGRAM_BINS];
    test_frame black(640, 480);
    gfx_histogram(hist, black.px());
    for (int i = 0; i < GFX_HISTOGRAM_BINS; i++)
        EXPECT_EQ(hist[i], i % 256 == 0 ? 19200 : 0) << i;

    test_frame uni(640, 480, px_of(77, 10, 20, 30));
    gfx_histogram(hist, uni.px());
    for (int i = 0; i < GFX_HISTOGRAM_BINS; i++)
        EXPECT_EQ(hist[i], i == 30 || i == 276 || i == 522 ? 19200 : 0) << i;

    // Samples start at (2, 2), every fourth column; the next sampled row is 6,
    // starting four pixels further right.
    test_frame f(640, 480);
    f.at(2, 2) = px_of(0, 0, 0, 1);
    f.at(638, 2) = px_of(0, 0, 0, 2);
    f.at(6, 6) = px_of(0, 0, 0, 3);
    f.at(3, 2) = px_of(0, 0, 0, 4);
    f.at(2, 6) = px_of(0, 0, 0, 5);
    gfx_histogram(hist, f.px());
    EXPECT_EQ(hist[1], 1);
    EXPECT_EQ(hist[2], 1);
    EXPECT_EQ(hist[3], 1);
    EXPECT_EQ(hist[4], 0);
    EXPECT_EQ(hist[5], 0);
    EXPECT_EQ(hist[0], 19200 - 3);
}

TEST_F(GfxHistogram, SmallFramesEndAndStayInside)
{
    // Frames narrower than 160 or lower than 120 sample every pixel step and
    // never read past their last pixel.
    for (auto [w, h] : {std::pair{16, 16}, {100, 50}, {159, 119}, {161, 400}}) {
        size(w, h);
        test_frame f(w, h, px_of(0, 1, 2, 3));
        int32_t hist[GFX_HISTOGRAM_BINS];
        gfx_histogram(hist, f.px());
        EXPECT_GT(hist[3], 0);
        EXPECT_EQ(hist[3], hist[256 + 2]);
        EXPECT_EQ(hist[3], hist[512 + 1]);
        int64_t total = 0;
        for (int i = 0; i < GFX_HISTOGRAM_BINS; i++)
            total += hist[i];
        EXPECT_EQ(total, 3 * (int64_t)hist[3]);
    }
}

TEST_F(GfxHistogram, Scaling)
{
    int32_t hist[GFX_HISTOGRAM_BINS] = {};
    // Blue: only bin 0; green: one bin; red: empty.
    hist[0] = 19200;
    hist[256 + 100] = 1001;
    gfx_histogram_scale(hist, 33);
    EXPECT_EQ(hist[0], 33);  // m = 9600, clamped to 9600, scaled to 33
    for (int i = 1; i < 256; i++)
        EXPECT_EQ(hist[i], 0) << i;
    // Bin k with empty neighbours: bins k - 1 and k show height x (n / 2) / n.
    EXPECT_EQ(hist[256 + 99], 33 * 500 / 1001);
    EXPECT_EQ(hist[256 + 100], 33 * 500 / 1001);
    EXPECT_EQ(hist[256 + 101], 0);
    for (int i = 512; i < 768; i++)
        EXPECT_EQ(hist[i], 0) << i;

    // The end bins are clamped to the largest inner bin; bin 254 averages
    // with the clamped bin 255.
    int32_t h2[GFX_HISTOGRAM_BINS] = {};
    h2[0] = 5000;
    h2[10] = 100;
    h2[254] = 60;
    h2[255] = 7000;
    gfx_histogram_scale(h2, 200);
    EXPECT_EQ(h2[0], 200);
    EXPECT_EQ(h2[255], 200);
    EXPECT_EQ(h2[9], 200 * 50 / 100);
    EXPECT_EQ(h2[10], 200 * 50 / 100);
    EXPECT_EQ(h2[253], 200 * 30 / 100);
    EXPECT_EQ(h2[254], 200 * 80 / 100);

    // Huge counters are scaled without overflow.
    int32_t h3[GFX_HISTOGRAM_BINS] = {};
    h3[5] = INT32_MAX;
    h3[6] = INT32_MAX;
    gfx_histogram_scale(h3, 1000);
    EXPECT_EQ(h3[5], 1000);
    EXPECT_EQ(h3[4], 499);
}

}  // namespace
