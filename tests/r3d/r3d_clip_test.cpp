/*
 * Checks the clipping of a segment against the frame, whose last column and row are frame_width -
 * 1 and frame_height - 1. The clip changes four coordinates in place: 0 means both ends now lie in
 * the frame, -1 that the segment was rejected and the ends are as given. Worked examples come
 * first, then extreme ends, and last a comparison with a plain version written out here that reads
 * the same globals. The fixture restores the frame size after each test.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "app/engine_state.h"
#include "app/engine_trunc.h"
#include "r3d/r3d_clip.h"

namespace {

struct ClipCase {
    int32_t w, h;
    int32_t in[4];
    int32_t result;
    int32_t out[4];
};

struct R3dClip : ::testing::Test {
    int32_t saved_w = 0, saved_h = 0;
    void SetUp() override
    {
        saved_w = frame_width;
        saved_h = frame_height;
    }
    void TearDown() override
    {
        frame_width = saved_w;
        frame_height = saved_h;
    }
};

TEST_F(R3dClip, ExamplesAreBitExact)
{
    // In 640 by 480, (-100, 50) to (100, 0) meets x = 0 halfway, so y is 50 - 25 = 25. In 64 by
    // 48, (-10, 5) to (5, -10) passes outside the corner, yet the result is 0: the y of -5 found
    // at x = 0 is held to 0, and both ends land on (0, 0).
    const ClipCase cases[] = {
        {64, 48, {10, 10, 20, 20}, 0, {10, 10, 20, 20}},
        {64, 48, {5, 5, 5, 5}, 0, {5, 5, 5, 5}},
        {64, 48, {0, 0, 63, 47}, 0, {0, 0, 63, 47}},
        {64, 48, {-1, 5, -1, 5}, -1, {-1, 5, -1, 5}},
        {64, 48, {-1, 0, -1, 40}, -1, {-1, 0, -1, 40}},
        {64, 48, {-5, -5, -1, -9}, -1, {-5, -5, -1, -9}},
        {64, 48, {64, 47, 63, 47}, 0, {63, 47, 63, 47}},
        {64, 48, {-3, 7, 90, 7}, 0, {0, 7, 63, 7}},
        {64, 48, {32, -10, 32, 60}, 0, {32, 0, 32, 47}},
        {64, 48, {5, 5, 5, 100}, 0, {5, 5, 5, 47}},
        {64, 48, {64, 0, 0, 48}, 0, {63, 0, 1, 47}},
        {640, 480, {-100, 50, 100, 0}, 0, {0, 25, 100, 0}},
        {640, 480, {700, 10, 100, 100}, 0, {639, 19, 100, 100}},
        {640, 480, {700, -30, 100, 100}, 0, {639, 0, 100, 100}},
        {64, 48, {-10, 5, 5, -10}, 0, {0, 0, 0, 0}},
        {64, 48, {70, -5, -5, 70}, 0, {63, 0, 0, 47}},
        {64, 48, {-10, -10, 100, 100}, 0, {0, 0, 63, 47}},
        {64, 48, {-20, 60, 100, -30}, 0, {0, 47, 63, 0}},
        {64, 48, {-10, -5, 10, 70}, 0, {0, 0, 3, 47}},
        // Both end points beyond the same side at the far ends of the range.
        {64, 48, {INT32_MIN, 5, INT32_MIN, 9}, -1, {INT32_MIN, 5, INT32_MIN, 9}},
    };
    for (const ClipCase& c : cases) {
        frame_width = c.w;
        frame_height = c.h;
        int32_t v[4] = {c.in[0], c.in[1], c.in[2], c.in[3]};
        EXPECT_EQ(r3d_clip_line(&v[0], &v[1], &v[2], &v[3]), c.result)
            << c.in[0] << "," << c.in[1] << " " << c.in[2] << "," << c.in[3];
        for (int i = 0; i < 4; i++)
            EXPECT_EQ(v[i], c.out[i]) << "coordinate " << i << " of " << c.in[0] << "," << c.in[1] << " " << c.in[2]
                                      << "," << c.in[3];
    }
}

TEST_F(R3dClip, ExtremeEndPointsLandInsideTheFrame)
{
    frame_width = 64;
    frame_height = 48;
    const int32_t far[] = {INT32_MIN, -1000000, -1, 0, 30, 63, 64, 1000000, INT32_MAX};
    for (int32_t x0 : far)
        for (int32_t y0 : far)
            for (int32_t x1 : far)
                for (int32_t y1 : far) {
                    int32_t v[4] = {x0, y0, x1, y1};
                    if (r3d_clip_line(&v[0], &v[1], &v[2], &v[3]) == -1) {
                        EXPECT_TRUE(v[0] == x0 && v[1] == y0 && v[2] == x1 && v[3] == y1);
                        continue;
                    }
                    for (int i = 0; i < 4; i += 2) {
                        ASSERT_GE(v[i], 0);
                        ASSERT_LT(v[i], 64);
                        ASSERT_GE(v[i + 1], 0);
                        ASSERT_LT(v[i + 1], 48);
                    }
                }
}

// Every pass of the clip worked through from the end points as given, the
// outcodes written out here: what the clip gives for every segment,
// including those it settles from the end points alone.
int32_t clip_every_pass(int32_t* x0, int32_t* y0, int32_t* x1, int32_t* y1)
{
    const int32_t w = frame_width, h = frame_height;
    // Bits 1 and 2 stand for above and below, 4 and 8 for right and left. A bit common to both
    // ends means the whole segment lies beyond that side.
    auto code = [&](int32_t x, int32_t y) {
        return (y < 0 ? 1 : y >= h ? 2 : 0) | (x >= w ? 4 : x < 0 ? 8 : 0);
    };
    auto clamp = [](int32_t v, int32_t last) { return v < 0 ? 0 : v > last ? last : v; };
    int32_t x[2] = {*x0, *x1}, y[2] = {*y0, *y1};
    // The slope stays that of the segment as given, however the ends move. The differences need 64
    // bits, since INT32_MAX - INT32_MIN does not fit in 32. No division by zero follows: with dx 0
    // both ends share their x bits and are rejected first, and likewise with dy.
    const float dx = (float)((int64_t)x[1] - x[0]), dy = (float)((int64_t)y[1] - y[0]);
    for (int move = 0; move < 6; move++) {
        const int c[2] = {code(x[0], y[0]), code(x[1], y[1])};
        if (!(c[0] | c[1])) {
            *x0 = x[0];
            *y0 = y[0];
            *x1 = x[1];
            *y1 = y[1];
            return 0;
        }
        if (c[0] & c[1])
            return -1;
        // Even moves take the first end, odd ones the second. k is not renewed within a move, so
        // an end beyond a corner is shifted twice: in 64 by 48, (70, -5) towards (-5, 70) goes to
        // x 63 and y about 2, then to y 0, where x is held to 63.
        const int e = move & 1, k = c[e];
        if (k & 4) {
            const float v = ((float)((int64_t)w - 1 - x[e]) / dx) * dy + (float)y[e];
            x[e] = w - 1;
            y[e] = clamp(engine_trunc32(v), h - 1);
        }
        if (k & 8) {
            const float v = ((float)(0 - (int64_t)x[e]) / dx) * dy + (float)y[e];
            x[e] = 0;
            y[e] = clamp(engine_trunc32(v), h - 1);
        }
        if (k & 1) {
            const float v = ((float)(0 - (int64_t)y[e]) / dy) * dx + (float)x[e];
            x[e] = clamp(engine_trunc32(v), w - 1);
            y[e] = 0;
        }
        if (k & 2) {
            const float v = ((float)((int64_t)h - 1 - y[e]) / dy) * dx + (float)x[e];
            x[e] = clamp(engine_trunc32(v), w - 1);
            y[e] = h - 1;
        }
    }
    // In a frame that holds a pixel, each move leaves its end inside, so two are enough. The moves
    // run out only when a side is zero or negative: with width 0, x goes back and forth between -1
    // and 0, outside both times.
    return -1;
}

TEST_F(R3dClip, SegmentsSettledFromTheirEndsClipAsEveryPassWould)
{
    // The last three sizes hold no pixel, so every segment must be rejected there.
    const int32_t sizes[][2] = {{64, 48}, {1, 1}, {0, 48}, {64, 0}, {-3, 5}};
    const int32_t at[] = {INT32_MIN, -70, -1, 0, 1, 30, 46, 47, 48, 62, 63, 64, 65, 200, INT32_MAX};
    int apart = 0, inside = 0, crossing = 0;
    for (const auto& size : sizes) {
        frame_width = size[0];
        frame_height = size[1];
        for (int32_t x0 : at)
            for (int32_t y0 : at)
                for (int32_t x1 : at)
                    for (int32_t y1 : at) {
                        int32_t got[4] = {x0, y0, x1, y1}, want[4] = {x0, y0, x1, y1};
                        const bool far = r3d_clip_apart(x0, y0, x1, y1, size[0], size[1]);
                        const int32_t r = r3d_clip_line(&got[0], &got[1], &got[2], &got[3]);
                        ASSERT_EQ(r, clip_every_pass(&want[0], &want[1], &want[2], &want[3]))
                            << size[0] << "x" << size[1] << ": " << x0 << "," << y0 << " " << x1 << "," << y1;
                        for (int i = 0; i < 4; i++)
                            ASSERT_EQ(got[i], want[i]) << "coordinate " << i << " of " << x0 << "," << y0 << " "
                                                       << x1 << "," << y1;
                        // Both ends beyond one side: rejected, the ends as given.
                        if (far) {
                            ASSERT_EQ(r, -1);
                            ASSERT_TRUE(got[0] == x0 && got[1] == y0 && got[2] == x1 && got[3] == y1);
                        }
                        apart += far;
                        // As unsigned numbers negative coordinates become huge, so one comparison
                        // tests both bounds. A negative size is raised to 0 first, or it would
                        // become huge too and let nearly everything in.
                        inside += (uint32_t)x0 < (uint32_t)std::max(size[0], 0) &&
                                  (uint32_t)x1 < (uint32_t)std::max(size[0], 0) &&
                                  (uint32_t)y0 < (uint32_t)std::max(size[1], 0) &&
                                  (uint32_t)y1 < (uint32_t)std::max(size[1], 0);
                        // Segments wholly inside are counted here as well.
                        crossing += !far && r == 0;
                    }
    }
    // Each kind is met many times over.
    EXPECT_GT(apart, 50000);
    // In 64 by 48, 8 of the x values and 5 of the y values are inside, so 40 x 40 = 1600 segments
    // qualify; 1 by 1 adds one more.
    EXPECT_GT(inside, 1000);
    EXPECT_GT(crossing, 20000);
}

}  // namespace
