/*
 * Checks polygon filling into a 32-bit frame: which pixels of a row are covered, how levels other
 * than opaque mix with the background, and that writes stay inside the buffer. Simple shapes are
 * compared with spans worked out by hand, mixed fills with a formula per pixel, and fills done in
 * bands with one fill of the whole frame. The size is set before drawing, since r3d_fill_polygon
 * gets a pixel pointer but no width or height.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/plat_rand.h"
#include "r3d/r3d_fill_polygon.h"
#include "tests/gfx/gfx_test_frame.h"
#include "tests/r3d/r3d_test_tri.h"

namespace {

const uint32_t BG = 0xFF5A6B7Cu;
const uint8_t kRgb[3] = {0x12, 0x34, 0x56};
// kRgb[0] lands in bits 16 to 23. An opaque fill leaves the top byte 0 where BG has 0xFF, so a
// filled pixel can't pass for background.
const uint32_t kValue = 0x00123456u;

struct R3dFillPolygon : GfxFixture {
    void SetUp() override
    {
        GfxFixture::SetUp();
        size(40, 30);
    }
};

// A comb: teeth standing from row 10 up to row 2 on a block reaching row 20,
// so every row from 3 to 9 crosses two edges per tooth.
std::vector<vec2> comb(int teeth)
{
    // Four points per tooth, then the two bottom corners; the closing edge runs up the left side
    // from (0, 20) to (0, 10).
    std::vector<vec2> p;
    for (int i = 0; i < teeth; i++) {
        float x = 4.0f * i;
        p.push_back({x, 10});
        p.push_back({x + 1, 2});
        p.push_back({x + 2, 2});
        p.push_back({x + 3, 10});
    }
    p.push_back({4.0f * teeth - 1, 20});
    p.push_back({0, 20});
    return p;
}

TEST_F(R3dFillPolygon, OpaqueShapes)
{
    struct Case {
        const char* what;
        std::vector<vec2> points;
        std::vector<test_span> spans;
    };
    // A span is a row, its first column and its last, both filled. An edge counts for the rows
    // below its upper end down to and including its lower end, so the square from (1, 1) to (5, 5)
    // fills rows 2 to 5, columns 1 to 5.
    const Case cases[] = {
        // The top edge's row stays untouched.
        {"square", {{1, 1}, {5, 1}, {5, 5}, {1, 5}}, {{2, 1, 5}, {3, 1, 5}, {4, 1, 5}, {5, 1, 5}}},
        // One edge counted twice.
        {"two points", {{2, 0}, {2, 4}}, {{1, 2, 2}, {2, 2, 2}, {3, 2, 2}, {4, 2, 2}}},
        {"one point", {{3, 3}}, {}},
        {"none", {}, {}},
        {"right edge at 0.9", {{-5, 2}, {0.9f, 2}, {0.9f, 8}, {-5, 8}}, {}},
        {"past the right edge",
         {{30, 2}, {1e9f, 2}, {1e9f, 8}, {30, 8}},
         {{3, 30, 39}, {4, 30, 39}, {5, 30, 39}, {6, 30, 39}, {7, 30, 39}, {8, 30, 39}}},
        {"beyond the bottom", {{0, 27}, {39, 27}, {39, 90}, {0, 90}}, {{28, 0, 39}, {29, 0, 39}}},
        {"above the top", {{0, -50}, {39, -50}, {39, 0.5f}, {0, 0.5f}}, {{0, 0, 39}}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        test_frame f(40, 30, BG);
        r3d_fill_polygon(f.px(), kRgb, k.points.data(), (int32_t)k.points.size(), 255);
        expect_spans(f, BG, kValue, k.spans);
    }
    test_frame f(40, 30, BG);
    vec2 square[4] = {{1, 1}, {5, 1}, {5, 5}, {1, 5}};
    r3d_fill_polygon(f.px(), kRgb, square, -4, 255);
    EXPECT_EQ(f.count_not(BG), 0);
}

TEST_F(R3dFillPolygon, StarKeepsItsCentreEmpty)
{
    // A five-pointed star drawn in one stroke.
    const vec2 star[5] = {{10, 0}, {16, 18}, {0, 7}, {20, 7}, {4, 18}};
    test_frame f(40, 30, BG);
    r3d_fill_polygon(f.px(), kRgb, star, 5, 255);
    // Row 8 crosses at 1.45, 7.33, 12.67 and 18.55; row 10 at 4.36, 6.67,
    // 13.33 and 15.64.
    for (int32_t x = 0; x < 40; x++) {
        // Crossings are cut to whole columns and taken in pairs: 1.45 and 7.33 fill 1 to 7, 12.67
        // and 18.55 fill 12 to 18. The gap between the pairs is the star's empty centre.
        bool row8 = (x >= 1 && x <= 7) || (x >= 12 && x <= 18);
        bool row10 = (x >= 4 && x <= 6) || (x >= 13 && x <= 15);
        EXPECT_EQ(f.at(x, 8), row8 ? kValue : BG) << x;
        EXPECT_EQ(f.at(x, 10), row10 ? kValue : BG) << x;
    }
    EXPECT_EQ(f.at(10, 9), BG);
    EXPECT_EQ(f.at(10, 4), kValue) << "the top point";
    EXPECT_TRUE(f.guards_intact());
}

// Rows with many crossings are filled pair by pair: 40 crossings (the point
// list on the heap) and 20 (on the stack).
TEST_F(R3dFillPolygon, ManyCrossingsInARow)
{
    size(96, 32);
    for (int teeth : {20, 10}) {
        SCOPED_TRACE(teeth);
        std::vector<vec2> p = comb(teeth);
        test_frame f(96, 32, BG);
        r3d_fill_polygon(f.px(), kRgb, p.data(), (int32_t)p.size(), 255);
        std::vector<test_span> want;
        // A tooth's sides slope by one column over eight rows. On row 6 tooth 1 is crossed at 4.5
        // and 6.5, which gives columns 4 to 6.
        for (int32_t y = 3; y <= 9; y++)
            for (int i = 0; i < teeth; i++)
                want.push_back({y, 4 * i, 4 * i + 2});
        // On row 10 the feet of the teeth give 0 to 3, 4 to 7 and so on; with both ends filled
        // these spans join into one solid row, like the block below.
        for (int32_t y = 10; y <= 20; y++)
            want.push_back({y, 0, 4 * teeth - 1});
        expect_spans(f, BG, kValue, want);
    }
}

TEST_F(R3dFillPolygon, LevelsMixThroughTheTable)
{
    crt_srand(3);
    test_frame before(40, 30);
    before.fill_random();
    const vec2 quad[4] = {{2.5f, 1.5f}, {30.7f, 4}, {25, 26.2f}, {-3, 20}};
    auto draw = [&](int32_t level) {
        test_frame f(40, 30);
        f.buf = before.buf;
        r3d_fill_polygon(f.px(), kRgb, quad, 4, level);
        return f;
    };
    test_frame opaque = draw(255);
    int inside = 0;
    for (int32_t i = 0; i < 40 * 30; i++)
        inside += opaque.px()[i] == kValue;
    // With an empty mask the loop below would compare nothing but untouched pixels and prove
    // little.
    ASSERT_GT(inside, 400);
    for (int32_t level : {0, 1, 77, 252, 253, 254, 256 + 9, -2}) {
        SCOPED_TRACE(level);
        // Only the low 8 bits of the level count, and they are halved: 256 + 9 gives 4, and -2,
        // whose low bits are 254, gives 127.
        int32_t k = (level & 255) / 2;
        test_frame f = draw(level);
        for (int32_t i = 0; i < 40 * 30; i++) {
            uint32_t d = before.px()[i];
            uint32_t want = d;
            if (opaque.px()[i] == kValue) {
                want = 0xFF000000u;
                // c = 0 is the lowest byte, which takes kRgb[2]. The sum of the two table values
                // is cut to 8 bits, and a mixed pixel has 0xFF in its top byte, unlike an opaque
                // one.
                for (int c = 0; c < 3; c++)
                    want |= (uint32_t)(uint8_t)(ct(k, kRgb[2 - c]) + ct(127 - k, d >> (8 * c) & 255)) << (8 * c);
            }
            ASSERT_EQ(f.px()[i], want) << i;
        }
    }
    // 0 and 1 both halve to 0, 252 and 253 to 126, but 254 to 127. The low bits of -1 and 511 are
    // 255, so those two fill opaquely.
    EXPECT_EQ(draw(0).buf, draw(1).buf);
    EXPECT_EQ(draw(252).buf, draw(253).buf);
    EXPECT_NE(draw(252).buf, draw(254).buf);
    EXPECT_EQ(draw(-1).buf, opaque.buf);
    EXPECT_EQ(draw(511).buf, opaque.buf);

    // Mixing needs the table; opaque fills do not.
    coltab = nullptr;
    EXPECT_EQ(draw(128).buf, before.buf);
    EXPECT_EQ(draw(255).buf, opaque.buf);
}

// Filled band by band, each band into a buffer of its rows alone, a frame
// ends with the whole fill's bytes, opaque or mixed, and no band's fill
// writes outside its rows.
TEST_F(R3dFillPolygon, BandByBandGivesTheWholeFillsBytes)
{
    const int32_t W = 40, H = 30;
    const std::vector<vec2> comb8 = comb(8);
    const struct Case {
        const char* what;
        std::vector<vec2> points;
    } cases[] = {
        {"quad", {{2.5f, 1.5f}, {30.7f, 4}, {25, 26.2f}, {-3, 20}}},
        {"comb", comb8},
        {"past every edge", {{-9, -7.5f}, {55, 3}, {44, 41}, {-2, 33}}},
        {"a point not a number", {{3, 2}, {NAN, 9}, {30, 28}, {5, 25}}},
        {"thin", {{0.2f, 0.5f}, {39.9f, 29.5f}, {39.6f, 29.9f}}},
    };
    crt_srand(11);
    test_frame before(W, H);
    before.fill_random();
    for (const Case& c : cases)
        for (int32_t level : {255, 100})
            for (int32_t band : {1, 3, 7, 16, 30}) {
                SCOPED_TRACE(std::string(c.what) + " level " + std::to_string(level) + " band " +
                             std::to_string(band));
                test_frame whole(W, H);
                whole.buf = before.buf;
                r3d_fill_polygon_on(whole.px(), W, H, kRgb, c.points.data(), (int32_t)c.points.size(), level);
                test_frame banded(W, H);
                banded.buf = before.buf;
                for (int32_t top = 0; top < H; top += band) {
                    // The last band may be short: with band 7 the tops are 0, 7, 14, 21 and 28,
                    // and the last one has 2 rows.
                    const int32_t rows = std::min(band, H - top);
                    test_frame part(W, rows);
                    std::copy_n(banded.px() + (size_t)top * W, (size_t)rows * W, part.px());
                    // The first pixel of part stands for row top, while the points and H stay
                    // those of the whole frame. The last row is inclusive, hence the - 1.
                    r3d_fill_polygon_rows(part.px(), W, H, kRgb, c.points.data(), (int32_t)c.points.size(), level,
                                          top, top + rows - 1);
                    ASSERT_TRUE(part.guards_intact()) << top;
                    std::copy_n(part.px(), (size_t)rows * W, banded.px() + (size_t)top * W);
                }
                EXPECT_EQ(banded.buf, whole.buf);
            }
    // No rows, or rows off the frame: nothing is written.
    test_frame none(W, 4, BG);
    r3d_fill_polygon_rows(none.px(), W, H, kRgb, comb8.data(), (int32_t)comb8.size(), 255, 5, 4);
    r3d_fill_polygon_rows(none.px(), W, H, kRgb, comb8.data(), (int32_t)comb8.size(), 255, H, H + 3);
    EXPECT_EQ(none.count_not(BG), 0);
    EXPECT_TRUE(none.guards_intact());
}

TEST_F(R3dFillPolygon, BrokenPointsStayInsideTheFrame)
{
    const float bad[] = {NAN, INFINITY, -INFINITY, 3e38f, -3e38f, 1e10f, -1e10f};
    crt_srand(5);
    for (int n = 0; n < 200; n++) {
        std::vector<vec2> p(3 + crt_rand() % 6);
        for (vec2& v : p) {
            v.x = (float)(crt_rand() % 80 - 20);
            v.y = (float)(crt_rand() % 60 - 15);
            // About one point in three gets a bad value, in x or y but not both, so broken edges
            // meet ordinary ones.
            if (crt_rand() % 3 == 0)
                (crt_rand() % 2 ? v.x : v.y) = bad[crt_rand() % 7];
        }
        test_frame f(40, 30, BG);
        // Odd runs fill opaquely, even runs mix. Only the guards are checked, as no particular
        // pixels are expected from such points.
        r3d_fill_polygon(f.px(), kRgb, p.data(), (int32_t)p.size(), n % 2 ? 255 : 100);
        ASSERT_TRUE(f.guards_intact()) << n;
    }
}

}  // namespace
