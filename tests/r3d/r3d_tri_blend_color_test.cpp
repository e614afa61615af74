/*
 * Checks r3d_tri_blend_color, which mixes one colour into the frame pixels of a triangle, against
 * values worked out here from the colour table with ct(). Coverage is held against r3d_tri_flat,
 * which must paint the same pixels and leave the same span rows for the same triangle. Span rows
 * are kept in r3d_span_table by slot, and a draw replaces those of its slot, so a test reads or
 * copies them before that slot is used again.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/plat_rand.h"
#include "r3d/r3d_span.h"
#include "r3d/r3d_tri_blend_color.h"
#include "r3d/r3d_tri_flat.h"
#include "tests/gfx/gfx_test_frame.h"
#include "tests/r3d/r3d_test_tri.h"

namespace {

struct R3dTriBlend : GfxFixture {
    void SetUp() override
    {
        GfxFixture::SetUp();
        size(40, 30);
        crt_srand(7);
    }
};

TEST_F(R3dTriBlend, MixesEveryByteThroughTheTableAndWraps)
{
    test_frame before(40, 30), f(40, 30);
    before.fill_random();
    f.buf = before.buf;
    uint8_t colour[3] = {200, 100, 50};
    // k is the level's low byte halved: 77 >> 1 = 38. The colour is looked up in table row 38 and
    // the frame pixel in row 127 - 38 = 89.
    const int32_t level = 77, k = 38;
    test_tri t(1, 2, 38, 9, 12, 28);
    r3d_tri_blend_color(f.px(), 5, &t.f, colour, level);

    int wrapped = 0, written = 0;
    for (int32_t y = 0; y < 30; y++) {
        // Start from an empty span (first past last), so the row counts as unpainted unless
        // r3d_span_row gives a range.
        int32_t a = 1, b = 0;
        r3d_span_row(5, y, &a, &b);
        for (int32_t x = 0; x < 40; x++) {
            uint32_t d = before.at(x, y);
            if (x < a || x > b) {
                ASSERT_EQ(f.at(x, y), d) << x << "," << y;
                continue;
            }
            uint32_t want = 0xFF000000u;
            for (int i = 0; i < 3; i++) {
                // The lowest byte of a pixel is blue while colour[] starts with red, hence 2 - i:
                // for i = 0 the lookup uses colour[2] = 50.
                int sum = ct(k, colour[2 - i]) + ct(127 - k, d >> (8 * i) & 255);
                // A sum such as 260 is stored as 4, not held at 255; the count shows that the
                // random frame reached this case.
                wrapped += sum > 255;
                want |= (uint32_t)(sum & 255) << (8 * i);
            }
            ASSERT_EQ(f.at(x, y), want) << x << "," << y;
            written++;
        }
    }
    EXPECT_GT(written, 100);
    EXPECT_GT(wrapped, 0);
    EXPECT_TRUE(f.guards_intact());
}

TEST_F(R3dTriBlend, OnlyTheLowEightBitsOfTheLevelCount)
{
    test_frame base(40, 30);
    base.fill_random();
    uint8_t colour[3] = {30, 220, 140};
    test_tri t(0, 0, 39, 5, 10, 29);
    auto draw = [&](int32_t level) {
        test_frame f(40, 30);
        f.buf = base.buf;
        r3d_tri_blend_color(f.px(), 0, &t.f, colour, level);
        return f.buf;
    };
    // Halving the low byte pairs these up: 510 is 0x1FE, low byte 254, row 127; -1 has low byte
    // 255, row 127 too; 0x7FFFFF02 gives 2, row 1.
    const int32_t same[][2] = {{0, 1}, {254, 255}, {256, 0}, {510, 254}, {-1, 255}, {0x7FFFFF02, 2}};
    for (const auto& p : same)
        EXPECT_EQ(draw(p[0]), draw(p[1])) << p[0] << " and " << p[1];
    EXPECT_NE(draw(0), draw(2));
    EXPECT_NE(draw(253), draw(254));
}

TEST_F(R3dTriBlend, CoversExactlyTheFlatFillersPixels)
{
    uint8_t colour[3] = {1, 2, 3};
    int rejected = 0, crossing = 0, drawn = 0;
    for (int n = 0; n < 1000; n++) {
        auto r = [](int32_t lo, int32_t hi) { return lo + crt_rand() % (hi - lo); };
        // Corners run over -90..89 by -70..69, past twice the frame size (80 by 60), so some
        // triangles are refused whole.
        test_tri t(r(-90, 90), r(-70, 70), r(-90, 90), r(-70, 70), r(-90, 90), r(-70, 70));
        if (n % 3 == 0)
            t = test_tri(r(-5, 45), r(-5, 35), r(-5, 45), r(-5, 35), r(-5, 45), r(-5, 35));
        int32_t slot = crt_rand() % R3D_SPAN_SLOTS;
        int32_t level = crt_rand() % 1024;

        // The start values make each write visible: the flat filler clears the top byte, which
        // starts at 255, and the blend sets it to 255 where it starts at 0.
        test_frame flat(40, 30, 0xFFFFFFFFu), blend(40, 30, 0);
        r3d_tri_flat(flat.px(), slot, &t.f, colour);
        // Copied now because the blend below refills the same slot.
        std::vector<int32_t> rows_min(r3d_span_table.min_x[slot], r3d_span_table.min_x[slot] + 30);
        std::vector<int32_t> rows_max(r3d_span_table.max_x[slot], r3d_span_table.max_x[slot] + 30);
        r3d_tri_blend_color(blend.px(), slot, &t.f, colour, level);
        ASSERT_TRUE(std::equal(rows_min.begin(), rows_min.end(), r3d_span_table.min_x[slot])) << n;
        ASSERT_TRUE(std::equal(rows_max.begin(), rows_max.end(), r3d_span_table.max_x[slot])) << n;
        int count = 0;
        for (int32_t i = 0; i < 40 * 30; i++) {
            bool by_flat = flat.px()[i] != 0xFFFFFFFFu;
            bool by_blend = blend.px()[i] >> 24 == 255;
            ASSERT_EQ(by_flat, by_blend) << "triangle " << n << " pixel " << i;
            count += by_flat;
        }
        ASSERT_TRUE(flat.guards_intact() && blend.guards_intact());
        bool outside = false;
        for (const model3d_vertex& v : t.v)
            outside |= v.sx < 0 || v.sx >= 40 || v.sy < 0 || v.sy >= 30;
        rejected += !count;
        drawn += count > 0;
        crossing += count > 0 && outside;
    }
    EXPECT_GT(rejected, 50);
    EXPECT_GT(crossing, 50);
    EXPECT_GT(drawn, 400);
}

TEST_F(R3dTriBlend, SinglePixelAndRejectedTriangle)
{
    test_frame f(40, 30, 0x00102030);
    uint8_t colour[3] = {255, 255, 255};
    test_tri point(7, 9, 7, 9, 7, 9);
    r3d_tri_blend_color(f.px(), 6, &point.f, colour, 128);
    EXPECT_EQ(f.count_not(0x00102030), 1);
    EXPECT_EQ(f.at(7, 9) >> 24, 255u);

    // A rejected triangle after a drawn one: the slot's rows read empty.
    test_tri big(0, 0, 39, 0, 0, 29);
    r3d_tri_blend_color(f.px(), 6, &big.f, colour, 128);
    std::vector<uint32_t> drawn = f.buf;
    // Corner row 60 is twice the frame height, the first value refused.
    test_tri far(0, 0, 39, 0, 0, 60);
    r3d_tri_blend_color(f.px(), 6, &far.f, colour, 128);
    EXPECT_EQ(f.buf, drawn);
    for (int32_t y = 0; y < 30; y++)
        ASSERT_TRUE(span_empty(6, y)) << y;
}

TEST_F(R3dTriBlend, NothingWithoutTheColourTable)
{
    coltab = nullptr;
    test_frame f(40, 30, 0x00102030);
    uint8_t colour[3] = {255, 255, 255};
    test_tri big(0, 0, 39, 0, 0, 29);
    r3d_tri_blend_color(f.px(), 6, &big.f, colour, 200);
    EXPECT_EQ(f.count_not(0x00102030), 0);
    // The rows are emptied even without a table, so a later reader of slot 6 finds no stale span.
    for (int32_t y = 0; y < 30; y++)
        ASSERT_TRUE(span_empty(6, y)) << y;
}

// Frames taller than 2048 rows: 4096 x 2160 and the tallest accepted height.
TEST_F(R3dTriBlend, TallFramesFillTheirLowRows)
{
    struct Size {
        int32_t w, h;
    };
    for (Size s : {Size{4096, 2160}, Size{256, FRAME_SIZE_MAX}}) {
        size(s.w, s.h);
        // Right-angled triangles with a 45 degree side: row top + i spans
        // columns 50 to 50 + i.
        struct Tri {
            int32_t top, n;
        };
        // The first triangle takes rows 2000 to 2159 and so crosses row 2048; the second ends on
        // the frame's last row.
        for (Tri tr : {Tri{2000, 160}, Tri{s.h - 42, 42}}) {
            test_tri t(50, tr.top, 50, tr.top + tr.n - 1, 50 + tr.n - 1, tr.top + tr.n - 1);
            test_frame flat(s.w, s.h, 0xFFFFFFFFu), blend(s.w, s.h, 0);
            uint8_t colour[3] = {4, 5, 6};
            r3d_tri_flat(flat.px(), 9, &t.f, colour);
            r3d_tri_blend_color(blend.px(), 9, &t.f, colour, 99);
            size_t covered = 0;
            for (int32_t y = 0; y < s.h; y++) {
                const uint32_t* fr = flat.px() + (size_t)y * s.w;
                const uint32_t* br = blend.px() + (size_t)y * s.w;
                for (int32_t x = 0; x < s.w; x++) {
                    bool inside = y >= tr.top && y < tr.top + tr.n && x >= 50 && x <= 50 + (y - tr.top);
                    if ((fr[x] == 0x00040506u) != inside || (br[x] >> 24 == 255) != inside)
                        FAIL() << s.w << "x" << s.h << " pixel " << x << "," << y;
                    covered += inside;
                }
            }
            // The rows hold 1, 2, up to n pixels: 160 rows make 12880, 42 rows make 903.
            EXPECT_EQ(covered, (size_t)tr.n * (tr.n + 1) / 2);
            EXPECT_TRUE(flat.guards_intact() && blend.guards_intact());
        }
    }
}

}  // namespace
