/*
 * Pins the exact pixels r3d_tri_flat paints: one colour over the span rows of a triangle, and
 * nothing when a corner is out of range. Small shapes are checked against written-out spans. For
 * larger ones the test reads the rows the filler left in its slot with slot_spans, checks some of
 * them by hand and then holds the frame against the whole list, so the slot must be read before
 * another draw uses it.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "r3d/r3d_span.h"
#include "r3d/r3d_tri_flat.h"
#include "tests/gfx/gfx_test_frame.h"
#include "tests/r3d/r3d_test_tri.h"

namespace {

// The top byte is 0xFF, which the filler clears, so a painted pixel differs from the background
// whatever the colour.
const uint32_t BG = 0xFF5A6B7Cu;

struct R3dTriFlat : GfxFixture {
    void SetUp() override
    {
        GfxFixture::SetUp();
        size(40, 30);
    }
};

TEST_F(R3dTriFlat, ExactPixels)
{
    uint8_t colour[3] = {0x12, 0x34, 0x56};
    const uint32_t value = 0x00123456;
    {
        test_frame f(40, 30, BG);
        test_tri t(5, 5, 5, 5, 5, 5);
        r3d_tri_flat(f.px(), 0, &t.f, colour);
        expect_spans(f, BG, value, {{5, 5, 5}});
    }
    {
        test_frame f(40, 30, BG);
        test_tri t(10, 3, 30, 3, 20, 3);
        r3d_tri_flat(f.px(), 0, &t.f, colour);
        expect_spans(f, BG, value, {{3, 10, 30}});
    }
    {
        test_frame f(40, 30, BG);
        test_tri t(0, 0, 39, 0, 0, 29);
        r3d_tri_flat(f.px(), 0, &t.f, colour);
        std::vector<test_span> spans = slot_spans(0);
        ASSERT_EQ(spans.size(), 30u);
        // The slanted edge loses 39 / 29 = 1.34 columns a row: 37.66 rounds to 38 in row 1, 36.31
        // to 36 in row 2.
        const test_span listed[] = {{0, 0, 39}, {1, 0, 38}, {2, 0, 36}, {29, 0, 0}};
        for (const test_span& s : listed) {
            // With all 30 rows present, the index into spans is the row number.
            EXPECT_EQ(spans[s.y].first, s.first) << s.y;
            EXPECT_EQ(spans[s.y].last, s.last) << s.y;
        }
        expect_spans(f, BG, value, spans);
    }
}

TEST_F(R3dTriFlat, ColourBytesRedFirstAndFourthByteCleared)
{
    test_frame f(40, 30, 0xFFFFFFFFu);
    uint8_t red[3] = {255, 0, 0};
    test_tri t(2, 2, 2, 2, 2, 2);
    r3d_tri_flat(f.px(), 0, &t.f, red);
    uint8_t bytes[4];
    // Copied out in memory order: on a little-endian machine the low byte comes first, so red is
    // at index 2.
    memcpy(bytes, &f.at(2, 2), 4);
    EXPECT_EQ(bytes[0], 0);
    EXPECT_EQ(bytes[1], 0);
    EXPECT_EQ(bytes[2], 255);
    EXPECT_EQ(bytes[3], 0);
    EXPECT_EQ(f.count_not(0xFFFFFFFFu), 1);
}

TEST_F(R3dTriFlat, CornerRangeAndBorders)
{
    uint8_t colour[3] = {9, 8, 7};
    const uint32_t value = 0x00090807;
    // A corner at twice the frame size paints nothing.
    for (test_tri t : {test_tri(5, 5, 80, 10, 10, 20), test_tri(5, 5, 30, 10, 10, 60), test_tri(-81, 5, 30, 10, 10, 20)}) {
        test_frame f(40, 30, BG);
        r3d_tri_flat(f.px(), 1, &t.f, colour);
        expect_spans(f, BG, value, {});
    }
    // -80 is inside the range: the edges are cut at the border and filled.
    {
        test_frame f(40, 30, BG);
        test_tri t(-80, 0, 39, 0, 39, 29);
        r3d_tri_flat(f.px(), 1, &t.f, colour);
        std::vector<test_span> spans = slot_spans(1);
        ASSERT_FALSE(spans.empty());
        EXPECT_EQ(spans[0].first, 0);
        EXPECT_EQ(spans[0].last, 39);
        expect_spans(f, BG, value, spans);
    }
    // Corner beyond the left border: between the cuts only the right edge.
    {
        test_frame f(40, 30, BG);
        // The slanted edges cross column 0 at their midpoints, rows 7.5 and 22.
        test_tri t(-20, 15, 20, 0, 20, 29);
        r3d_tri_flat(f.px(), 1, &t.f, colour);
        std::vector<test_span> spans = slot_spans(1);
        ASSERT_EQ(spans.size(), 30u);
        for (int32_t y = 8; y <= 21; y++)
            EXPECT_EQ(spans[y].first, 20) << y;
        // The cut edges start at column 0 in rows 7 and 22.
        EXPECT_EQ(spans[7].first, 0);
        EXPECT_EQ(spans[22].first, 0);
        expect_spans(f, BG, value, spans);
    }
}

TEST_F(R3dTriFlat, FaceRecordsAreOnlyRead)
{
    test_frame f(40, 30, BG);
    test_tri t(3, 1, 36, 12, 8, 27);
    t.v[1].cz = 2.5f;
    t.v[2].u = 0.25f;
    unsigned char before[sizeof t];
    // A byte copy of the whole record catches a changed value in any field, including the cz and u
    // set above.
    memcpy(before, (const void*)&t, sizeof t);
    uint8_t colour[3] = {1, 2, 3};
    r3d_tri_flat(f.px(), 2, &t.f, colour);
    EXPECT_EQ(memcmp(before, (const void*)&t, sizeof t), 0);
    EXPECT_GT(f.count_not(BG), 0);
}

}  // namespace
