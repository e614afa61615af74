#include <gtest/gtest.h>

#include "app/engine_state.h"
#include "r3d/r3d_row_table.h"

namespace {

TEST(R3dRowTable, EveryRowOfTheTallestFrameFollowsTheWidth)
{
    int32_t saved = frame_width;
    frame_width = 640;
    r3d_init_row_table();
    EXPECT_EQ(r3d_row_table[0], 0);
    EXPECT_EQ(r3d_row_table[1], 640);
    EXPECT_EQ(r3d_row_table[2], 1280);
    for (int32_t y = 0; y < FRAME_SIZE_MAX; y++)
        ASSERT_EQ(r3d_row_table[y], y * 640) << y;
    EXPECT_EQ(r3d_row_start(2047, 640), 2047 * 640);

    // Rebuilt for another width; the rows of the tallest frame are there.
    frame_width = 8192;
    r3d_init_row_table();
    EXPECT_EQ(r3d_row_table[8191], 8191 * 8192);
    EXPECT_EQ(r3d_row_start(8191, 8192), 8191 * 8192);

    // A frame of another width than the table's is addressed by multiplying.
    EXPECT_EQ(r3d_row_start(100, 320), 100 * 320);
    frame_width = saved;
    r3d_init_row_table();
}

}  // namespace
