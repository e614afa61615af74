#include <gtest/gtest.h>

#include "app/engine_state.h"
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

}  // namespace
