/*
 * Checks the span table, which holds the first and last column of a triangle's outline for each
 * row of a slot. The tests pass triangles or single edges to the span builder, then read the rows
 * back directly or through the flat filler's use of a slot. Slots outlive a call, so most tests
 * first leave old spans behind, or fill the table with a pattern, to see which rows a call
 * empties, writes or leaves alone.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <vector>

#include "platform/plat_rand.h"
#include "r3d/r3d_span.h"
#include "r3d/r3d_tri_flat.h"
#include "tests/gfx/gfx_test_frame.h"
#include "tests/r3d/r3d_test_tri.h"

namespace {

struct R3dSpan : GfxFixture {
    void SetUp() override
    {
        GfxFixture::SetUp();
        size(40, 30);
    }
    // Leaves spans in every row of the slot, so a test sees what a call empties.
    void dirty(int32_t slot)
    {
        test_tri big(0, 0, 39, 0, 0, 29);
        ASSERT_EQ(r3d_span_triangle(slot, &big.f, 2), 1);
    }
    // The rows of the slot that hold anything, as y -> (min, max).
    std::vector<std::array<int32_t, 3>> rows(int32_t slot)
    {
        // Rows at or below frame_height are not looked at, so leftovers there do not show up in
        // the result.
        std::vector<std::array<int32_t, 3>> r;
        for (int32_t y = 0; y < frame_height; y++)
            if (!span_empty(slot, y))
                r.push_back({y, r3d_span_table.min_x[slot][y], r3d_span_table.max_x[slot][y]});
        return r;
    }
};

using Rows = std::vector<std::array<int32_t, 3>>;

TEST_F(R3dSpan, SinglePointAndOneRowTriangle)
{
    dirty(2);
    test_tri point(5, 5, 5, 5, 5, 5);
    ASSERT_EQ(r3d_span_triangle(2, &point.f, 2), 1);
    EXPECT_EQ(rows(2), (Rows{{5, 5, 5}}));

    test_tri flat(10, 3, 30, 3, 20, 3);
    // The slot still holds the point's row 5 here; the expected single row shows that the call
    // emptied it first.
    ASSERT_EQ(r3d_span_triangle(2, &flat.f, 2), 1);
    EXPECT_EQ(rows(2), (Rows{{3, 10, 30}}));
}

TEST_F(R3dSpan, LargeTriangleRows)
{
    test_tri t(0, 0, 39, 0, 0, 29);
    ASSERT_EQ(r3d_span_triangle(4, &t.f, 2), 1);
    // An edge pixel counts for the row its y rounds to. On the slanted edge, x = 2 has y = 27.51,
    // so row 28 ends at column 2, although the exact line crosses that row at x = 1.34.
    const int32_t expect[][3] = {{0, 0, 39}, {1, 0, 38}, {2, 0, 36}, {3, 0, 35}, {14, 0, 20}, {28, 0, 2}, {29, 0, 0}};
    for (const auto& e : expect)
        EXPECT_TRUE(span_is(4, e[0], e[1], e[2]))
            << "row " << e[0] << ": " << r3d_span_table.min_x[4][e[0]] << ".." << r3d_span_table.max_x[4][e[0]];
    // Every row is touched, from column 0, and narrows downwards.
    for (int32_t y = 0; y < 30; y++) {
        ASSERT_EQ(r3d_span_table.min_x[4][y], 0) << y;
        if (y) {
            ASSERT_LE(r3d_span_table.max_x[4][y], r3d_span_table.max_x[4][y - 1]) << y;
        }
    }
}

TEST_F(R3dSpan, RangeTestAtTwiceTheFrame)
{
    // With factor 2 on a 40 x 30 frame, x may run from -80 to 79 and y from -60 to 59: the lower
    // limit is included, the upper one (80 or 60) is not.
    struct Case {
        int32_t x, y;
        int32_t pass;
    };
    // One corner moved; the others are inside the frame.
    const Case cases[] = {
        {-80, 10, 1}, {79, 10, 1}, {10, -60, 1}, {10, 59, 1},
        {-81, 10, 0}, {80, 10, 0}, {10, -61, 0}, {10, 60, 0}, {INT32_MIN, 10, 0}, {10, INT32_MAX, 0},
    };
    for (const Case& c : cases)
        for (int corner = 0; corner < 3; corner++) {
            // Old spans go in before each call because a rejected triangle must also leave the
            // slot empty, not just return 0.
            dirty(1);
            test_tri t(5, 5, 30, 8, 12, 25);
            t.v[corner].sx = c.x;
            t.v[corner].sy = c.y;
            EXPECT_EQ(r3d_span_triangle(1, &t.f, 2), c.pass) << c.x << "," << c.y << " corner " << corner;
            EXPECT_EQ(rows(1).empty(), !c.pass) << c.x << "," << c.y << " corner " << corner;
        }
    // The factor scales the range.
    test_tri wide(-319, 5, 30, 8, 12, 239);
    EXPECT_EQ(r3d_span_triangle(1, &wide.f, 2), 0);
    // At factor 8 the limits are -320 and 240, so -319 and 239 just fit.
    EXPECT_EQ(r3d_span_triangle(1, &wide.f, 8), 1);
}

TEST_F(R3dSpan, EdgeBeyondOneSideRecordsNothing)
{
    r3d_span_reset(0);
    // An edge returns 1 when nothing of it is recorded and 0 when it is walked. Edges add to what
    // the slot holds, hence the reset above.
    EXPECT_EQ(r3d_span_edge(0, -5, 3, -1, 20), 1);
    EXPECT_EQ(r3d_span_edge(0, 3, 30, 20, 45), 1);
    EXPECT_TRUE(rows(0).empty());
    EXPECT_EQ(r3d_span_edge(0, 2, 3, 2, 5), 0);
    EXPECT_EQ(rows(0), (Rows{{3, 2, 2}, {4, 2, 2}, {5, 2, 2}}));

    // The first edge lies beyond the left border; the other two are cut there
    // (at rows 7 and 16) and walked.
    test_tri t(-10, 2, -3, 20, 5, 10);
    // The cuts at x = 0 come from 10 - 5 * 8 / 15 = 7.33 and 20 - 3 * 10 / 8 = 16.25. Rows are not
    // filled out to the border: row 9 holds only the edge's own columns 3 and 4.
    ASSERT_EQ(r3d_span_triangle(0, &t.f, 2), 1);
    EXPECT_EQ(rows(0), (Rows{{7, 0, 0},
                             {8, 1, 2},
                             {9, 3, 4},
                             {10, 5, 5},
                             {11, 4, 4},
                             {12, 3, 3},
                             {13, 2, 2},
                             {14, 2, 2},
                             {15, 1, 1},
                             {16, 0, 0}}));
}

TEST_F(R3dSpan, CornerBeyondASideKeepsOnlyTheCutEdges)
{
    // The edges from the outside corner are cut at the border; the rows
    // between the two cuts keep only the edge inside the frame.
    test_tri t(-20, 15, 20, 0, 20, 29);
    // The cuts fall at y = 7.5, kept as row 7, and at y = 22.
    ASSERT_EQ(r3d_span_triangle(0, &t.f, 2), 1);
    for (int32_t y = 0; y < 30; y++) {
        ASSERT_EQ(r3d_span_table.max_x[0][y], 20) << y;
        if (y >= 8 && y <= 21) {
            EXPECT_EQ(r3d_span_table.min_x[0][y], 20) << y;
        } else {
            EXPECT_LT(r3d_span_table.min_x[0][y], 20) << y;
        }
        if (y == 7 || y == 22) {
            EXPECT_EQ(r3d_span_table.min_x[0][y], 0) << y;
        }
    }
}

TEST_F(R3dSpan, OtherSlotsAndLowerRowsStayAsTheyWere)
{
    span_table_keeper keep;
    // Slot 3's rows 0 to 29 are left out because the draw rewrites them. Other cells get a value
    // made from slot and row, such as 200040 and -200040 for slot 2, row 40.
    for (int32_t s = 0; s < R3D_SPAN_SLOTS; s++)
        for (int32_t y = s == 3 ? 30 : 0; y < R3D_SPAN_ROWS; y++) {
            r3d_span_table.min_x[s][y] = s * 100000 + y;
            r3d_span_table.max_x[s][y] = -(s * 100000 + y);
        }
    test_frame f(40, 30);
    uint8_t red[3] = {255, 0, 0};
    test_tri t(0, 0, 39, 0, 0, 29);
    r3d_tri_flat(f.px(), 3, &t.f, red);
    EXPECT_TRUE(span_is(3, 0, 0, 39));
    EXPECT_TRUE(span_is(3, 29, 0, 0));
    for (int32_t s = 0; s < R3D_SPAN_SLOTS; s++)
        for (int32_t y = s == 3 ? 30 : 0; y < R3D_SPAN_ROWS; y++) {
            ASSERT_EQ(r3d_span_table.min_x[s][y], s * 100000 + y) << s << " row " << y;
            ASSERT_EQ(r3d_span_table.max_x[s][y], -(s * 100000 + y)) << s << " row " << y;
        }
}

TEST_F(R3dSpan, SlotOutsideTheTableTouchesNothing)
{
    span_table_keeper before;
    test_frame f(40, 30, 0x01020304);
    uint8_t red[3] = {255, 0, 0};
    test_tri t(0, 0, 39, 0, 0, 29);
    for (int32_t slot : {-1, 10, 11, INT32_MIN, INT32_MAX, 0x0100000}) {
        EXPECT_EQ(r3d_span_triangle(slot, &t.f, 2), 0);
        EXPECT_EQ(r3d_span_edge(slot, 0, 0, 5, 5), 1);
        r3d_span_reset(slot);
        r3d_tri_flat(f.px(), slot, &t.f, red);
    }
    // The table is compared as raw bytes, so this also covers the record of which slots are in
    // use.
    EXPECT_TRUE(before.unchanged());
    EXPECT_EQ(f.count_not(0x01020304), 0);
    EXPECT_TRUE(f.guards_intact());
}

// A slot used again and again, with the render height changing between
// calls, reads after every call as a never-used slot given the same call,
// and its rows at and below the height keep what they held.
TEST_F(R3dSpan, ReusedSlotReadsAsAFreshOne)
{
    span_table_keeper keep;
    crt_srand(42);
    const int32_t heights[] = {30, 30, 20, 30, 12, 48, 30};
    for (int n = 0; n < 400; n++) {
        // Each height lasts 60 calls, the last one 40. Shrinking and then growing again brings
        // back rows that still hold spans from a taller frame.
        size(40, heights[n / 60]);
        int32_t h = frame_height;
        auto r = [](int32_t lo, int32_t hi) { return lo + crt_rand() % (hi - lo); };
        // These ranges always pass at heights 30 and 48, but at 12 the limits are -24 to 23, so
        // rejected triangles are compared too.
        test_tri t(r(-70, 70), r(-50, 50), r(-70, 70), r(-50, 50), r(-70, 70), r(-50, 50));
        if (n % 7 == 0)
            t = test_tri(r(0, 40), r(0, h), r(0, 40), r(0, h), r(0, 40), r(0, h));
        std::vector<int32_t> below_min(r3d_span_table.min_x[7] + h, r3d_span_table.min_x[7] + R3D_SPAN_ROWS);
        std::vector<int32_t> below_max(r3d_span_table.max_x[7] + h, r3d_span_table.max_x[7] + R3D_SPAN_ROWS);
        int32_t drawn = r3d_span_triangle(7, &t.f, 2);
        // Slot 8 is wiped before every call to serve as the reference; only the rows above h are
        // compared, since below it slot 7 keeps older contents.
        span_slot_fresh(8);
        ASSERT_EQ(r3d_span_triangle(8, &t.f, 2), drawn);
        for (int32_t y = 0; y < h; y++) {
            ASSERT_EQ(r3d_span_table.min_x[7][y], r3d_span_table.min_x[8][y]) << n << " row " << y;
            ASSERT_EQ(r3d_span_table.max_x[7][y], r3d_span_table.max_x[8][y]) << n << " row " << y;
        }
        ASSERT_TRUE(std::equal(below_min.begin(), below_min.end(), r3d_span_table.min_x[7] + h)) << n;
        ASSERT_TRUE(std::equal(below_max.begin(), below_max.end(), r3d_span_table.max_x[7] + h)) << n;
    }
}

}  // namespace
