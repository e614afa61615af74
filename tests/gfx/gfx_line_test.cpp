#include <gtest/gtest.h>

#include <vector>

#include "gfx/gfx_line.h"
#include "gfx/gfx_pixel.h"
#include "gfx_test_frame.h"
#include "r3d/r3d_row_table.h"

namespace {

using GfxLine = GfxFixture;

const uint8_t kColour[3] = {10, 20, 30};  // R, G, B
const uint8_t kWhite[3] = {255, 255, 255};
const uint32_t kFill = 0x07C86432;  // alpha 7, R 200, G 100, B 50

TEST_F(GfxLine, SinglePointIsOneYMajorPoint)
{
    test_frame f(64, 48, kFill);
    gfx_line(f.px(), 10, 10, 10, 10, kColour);
    EXPECT_EQ(f.at(10, 10), 0x000A141Eu);
    EXPECT_EQ(f.count_not(kFill), 1);

    // Anti-aliased: the point's own pixel takes the whole colour weight, the
    // pixel to its right keeps the old value times 65535 / 65536.
    test_frame g(64, 48, kFill);
    gfx_line_aa(g.px(), 10, 10, 10, 10, kColour, 255, 0);
    EXPECT_EQ(g.at(10, 10), px_of(7, 9, 19, 29));
    EXPECT_EQ(g.at(11, 10), px_of(7, 199, 99, 49));
    EXPECT_EQ(g.count_not(kFill), 2);
}

TEST_F(GfxLine, SolidLinesSetExactlyTheirPoints)
{
    struct Case {
        int32_t x0, y0, x1, y1, step;
        std::vector<std::pair<int, int>> points;
    } cases[] = {
        {0, 0, 5, 5, 1, {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}}},
        {5, 5, 0, 0, 1, {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}}},
        {0, 0, 10, 0, 4, {{0, 0}, {4, 0}, {8, 0}}},
        // A step of 0 or below counts as 1.
        {0, 0, 3, 0, 0, {{0, 0}, {1, 0}, {2, 0}, {3, 0}}},
        {0, 0, 3, 0, -7, {{0, 0}, {1, 0}, {2, 0}, {3, 0}}},
        // x-major with the minor coordinate stepping in 16.16: slope 1/4.
        {0, 0, 4, 1, 1, {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 1}}},
        // y-major going up is walked from its lower end; the truncated slope
        // (21845 a row) never quite reaches column 3.
        {3, 9, 2, 6, 1, {{2, 6}, {2, 7}, {2, 8}, {2, 9}}},
        // Partly outside: drawn from the left edge.
        {-100, 20, 50, 20, 1, {}},
    };
    for (auto& c : cases) {
        test_frame f(64, 48, kFill);
        gfx_line_dotted(f.px(), c.x0, c.y0, c.x1, c.y1, c.step, kColour);
        if (c.x0 == -100) {
            for (int x = 0; x <= 50; x++)
                EXPECT_EQ(f.at(x, 20), 0x000A141Eu);
            EXPECT_EQ(f.count_not(kFill), 51);
            continue;
        }
        for (auto [x, y] : c.points)
            EXPECT_EQ(f.at(x, y), 0x000A141Eu) << x << "," << y;
        EXPECT_EQ(f.count_not(kFill), (int)c.points.size()) << c.x0 << "," << c.y0 << " " << c.x1 << "," << c.y1;
    }
}

TEST_F(GfxLine, SolidLineUsesTheRowTableOrMultiplies)
{
    // The same picture whether the table was filled for this width, another
    // width, or not at all.
    test_frame ref(64, 48), f(64, 48);
    gfx_line(ref.px(), 2, 3, 60, 40, kColour);
    frame_width = 64;
    r3d_init_row_table();
    gfx_line(f.px(), 2, 3, 60, 40, kColour);
    EXPECT_EQ(f.buf, ref.buf);
    frame_width = 128;
    r3d_init_row_table();
    frame_width = 64;
    test_frame g(64, 48);
    gfx_line(g.px(), 2, 3, 60, 40, kColour);
    EXPECT_EQ(g.buf, ref.buf);
    EXPECT_EQ(ref.count_not(0), 59);
}

TEST_F(GfxLine, AntiAliasedHorizontalAtFullOpacity)
{
    test_frame f(64, 48);
    gfx_line_aa(f.px(), 0, 20, 9, 20, kWhite, 255, 0);
    for (int x = 0; x <= 9; x++)
        EXPECT_EQ(f.at(x, 20), px_of(0, 254, 254, 254)) << x;
    EXPECT_EQ(f.count_not(0), 10);

    // The second pixel of a point with fraction 0 still loses one unit.
    for (uint32_t v : {1u, 128u, 255u}) {
        test_frame g(64, 48, px_of(3, v, v, v));
        gfx_line_aa(g.px(), 0, 20, 9, 20, kWhite, 255, 0);
        for (int x = 0; x <= 9; x++)
            EXPECT_EQ(g.at(x, 21), px_of(3, v - 1, v - 1, v - 1)) << v;
    }
}

TEST_F(GfxLine, AntiAliasedKeepsOffTheLastColumnAndRow)
{
    test_frame f(64, 48);
    gfx_line_aa(f.px(), 0, 0, 63, 0, kWhite, 255, 0);
    EXPECT_EQ(f.at(62, 0), px_of(0, 254, 254, 254));
    EXPECT_EQ(f.at(63, 0), 0u);
    EXPECT_EQ(f.count_not(0), 63);

    test_frame g(64, 48);
    gfx_line_aa(g.px(), 0, 47, 9, 47, kWhite, 255, 0);
    for (int x = 0; x <= 9; x++) {
        EXPECT_EQ(g.at(x, 46), px_of(0, 254, 254, 254));
        EXPECT_EQ(g.at(x, 47), 0u);
    }
    EXPECT_TRUE(g.guards_intact());

    // A vertical line in the last column moves to column W - 2.
    test_frame h(64, 48, kFill);
    gfx_line_aa(h.px(), 63, 0, 63, 47, kColour, 255, 0);
    EXPECT_EQ(h.at(62, 10), px_of(7, 9, 19, 29));
    EXPECT_EQ(h.at(63, 10), px_of(7, 199, 99, 49));
    EXPECT_EQ(h.count_not(kFill), 2 * 47);
}

TEST_F(GfxLine, AntiAliasedFractionSplitsThePoint)
{
    // (0, 0)-(4, 1): slope 1/4, fractions 0, 1/4, 1/2, 3/4, then row 1.
    test_frame f(64, 48);
    gfx_line_aa(f.px(), 0, 0, 4, 1, kWhite, 255, 0);
    const uint32_t top[] = {254, 191, 127, 63, 0}, below[] = {0, 63, 127, 191, 0};
    for (int x = 0; x < 4; x++) {
        EXPECT_EQ(f.at(x, 0), top[x] * 0x010101u) << x;
        EXPECT_EQ(f.at(x, 1), below[x] * 0x010101u) << x;
    }
    EXPECT_EQ(f.at(4, 1), 254 * 0x010101u);
    EXPECT_EQ(f.at(4, 2), 0u);
}

TEST_F(GfxLine, AntiAliasedAtOpacityZeroOnlyDarkensByOne)
{
    const uint32_t fill = px_of(9, 255, 128, 1);
    for (int32_t y1 : {5, 9}) {  // x-major with fraction 0, then with fractions
        test_frame f(64, 48, fill);
        gfx_line_aa(f.px(), 2, 5, 6, y1, kWhite, 0, 0);
        int changed = 0;
        for (size_t i = 0; i < 64 * 48; i++) {
            uint32_t v = f.px()[i];
            if (v != fill) {
                EXPECT_EQ(v, px_of(9, 254, 127, 0));
                changed++;
            }
        }
        EXPECT_EQ(changed, 10);
    }
}

TEST_F(GfxLine, SkipFirstAndDottedAntiAliased)
{
    test_frame f(64, 48);
    gfx_line_aa_dotted(f.px(), 0, 0, 8, 0, 2, kWhite, 255, 1);
    for (int x = 0; x <= 8; x++)
        EXPECT_EQ(f.at(x, 0), x % 2 ? 254 * 0x010101u : 0u) << x;
    EXPECT_EQ(f.count_not(0), 4);

    // Skip-first leaves out the end with the smaller major coordinate,
    // whichever end it was given as.
    test_frame g(64, 48);
    gfx_line_aa(g.px(), 8, 3, 2, 3, kWhite, 255, 1);
    EXPECT_EQ(g.at(2, 3), 0u);
    EXPECT_EQ(g.at(3, 3), 254 * 0x010101u);
    EXPECT_EQ(g.at(8, 3), 254 * 0x010101u);
    EXPECT_EQ(g.count_not(0), 6);

    // The 3D dotted line sets every step-th point and skips none; a step of
    // 0 counts as 1.
    test_frame h(64, 48);
    r3d_line_aa(h.px(), 0, 10, 0, 19, 3, kWhite, 255);
    for (int y = 10; y <= 19; y++)
        EXPECT_EQ(h.at(0, y), (y - 10) % 3 ? 0u : 254 * 0x010101u) << y;
    EXPECT_EQ(h.count_not(0), 4);
    test_frame k(64, 48);
    r3d_line_aa(k.px(), 0, 10, 0, 19, 0, kWhite, 255);
    EXPECT_EQ(k.count_not(0), 10);
}

TEST_F(GfxLine, MixThroughTheColourTable)
{
    struct Case {
        uint8_t level;
        int k;
    } cases[] = {{127, 127}, {0, 0}, {40, 40}, {200, 127}};
    for (auto c : cases) {
        test_frame f(64, 48, kFill);
        gfx_line_mix(f.px(), 3, 4, 3, 4, kColour, c.level);
        uint32_t want = px_of(7, (uint8_t)(ct(c.k, 10) + ct(127 - c.k, 200)), (uint8_t)(ct(c.k, 20) + ct(127 - c.k, 100)),
                              (uint8_t)(ct(c.k, 30) + ct(127 - c.k, 50)));
        EXPECT_EQ(f.at(3, 4), want) << (int)c.level;
        EXPECT_EQ(f.count_not(kFill), 1);
    }
    // Without a colour table nothing is mixed.
    coltab = nullptr;
    test_frame g(64, 48, kFill);
    gfx_line_mix(g.px(), 3, 4, 30, 4, kColour, 10);
    EXPECT_EQ(g.count_not(kFill), 0);
}

TEST_F(GfxLine, OutputFrameVariantsDrawIntoTheCurrentFrame)
{
    test_frame f(64, 48);
    cur_frame = f.px();
    gfx_line_out_step2(0, 0, 6, 0, kColour);
    gfx_line_out_step3(0, 1, 0, 7, kColour);
    for (int x = 0; x <= 6; x++)
        EXPECT_EQ(f.at(x, 0), x % 2 ? 0u : 0x000A141Eu);
    for (int y = 1; y <= 7; y++)
        EXPECT_EQ(f.at(0, y), (y - 1) % 3 ? 0u : 0x000A141Eu);
    EXPECT_EQ(f.count_not(0), 4 + 3);

    test_frame g(64, 48, kFill);
    cur_frame = g.px();
    gfx_line_out_mix_step2(10, 10, 13, 10, kColour, 127);
    uint32_t want = px_of(7, (uint8_t)(ct(127, 10) + ct(0, 200)), (uint8_t)(ct(127, 20) + ct(0, 100)),
                          (uint8_t)(ct(127, 30) + ct(0, 50)));
    EXPECT_EQ(g.at(10, 10), want);
    EXPECT_EQ(g.at(12, 10), want);
    EXPECT_EQ(g.count_not(kFill), 2);
}

struct fn_call {
    int32_t offset, x, y, user, param;
};
std::vector<fn_call> fn_calls;
uint32_t fn_result;

uint32_t record_fn(int32_t offset, int32_t x, int32_t y, int32_t user, int32_t param)
{
    fn_calls.push_back({offset, x, y, user, param});
    return fn_result;
}

TEST_F(GfxLine, CallbackLineAsksEveryPoint)
{
    test_frame f(64, 48, kFill);
    cur_frame = f.px();
    fn_calls.clear();
    fn_result = 0x00FFFFFF;  // alpha 0: as the anti-aliased line at opacity 0
    gfx_line_aa_fn(f.px(), 5, 7, 3, 7, record_fn, -12, 200, 0);
    ASSERT_EQ(fn_calls.size(), 3u);
    for (int i = 0; i < 3; i++) {
        EXPECT_EQ(fn_calls[i].x, 3 + i);
        EXPECT_EQ(fn_calls[i].y, 7);
        EXPECT_EQ(fn_calls[i].offset, (7 * 64 + 3 + i) * 4);
        EXPECT_EQ(fn_calls[i].user, -12);
        EXPECT_EQ(fn_calls[i].param, 200);
    }
    test_frame g(64, 48, kFill);
    gfx_line_aa(g.px(), 5, 7, 3, 7, kWhite, 0, 0);
    EXPECT_EQ(f.buf, g.buf);

    // Skip-first leaves out the first point; the bottom row is kept off.
    fn_calls.clear();
    gfx_line_aa_fn(f.px(), 0, 47, 4, 47, record_fn, 0, 0, 1);
    ASSERT_EQ(fn_calls.size(), 4u);
    EXPECT_EQ(fn_calls[0].x, 1);
    EXPECT_EQ(fn_calls[0].y, 46);
    EXPECT_TRUE(f.guards_intact());
}

TEST_F(GfxLine, CallbackLineWeightsAndAlpha)
{
    // Opacity 1 with colour bytes 128: the first pixel's share is one less in
    // an x-major walk (511 instead of 512), so nothing shows there; in a
    // y-major walk it adds 1.
    fn_result = 0x01808080;
    test_frame f(64, 48);
    gfx_line_aa_fn(f.px(), 2, 2, 6, 2, record_fn, 0, 0, 0);
    EXPECT_EQ(f.count_not(0), 0);
    test_frame g(64, 48);
    gfx_line_aa_fn(g.px(), 2, 2, 2, 6, record_fn, 0, 0, 0);
    for (int y = 2; y <= 6; y++)
        EXPECT_EQ(g.at(2, y), px_of(0, 1, 1, 1));
    EXPECT_EQ(g.count_not(0), 5);

    // Full opacity: alpha grows by each pixel's share and saturates at 255.
    fn_result = 0xFF000000 | 0x102030;
    test_frame h(64, 48, px_of(100, 0, 0, 0));
    gfx_line_aa_fn(h.px(), 0, 0, 4, 1, record_fn, 0, 0, 0);
    // Fraction 1/4 at x = 1: shares 49151 and 16384.
    EXPECT_EQ(h.at(1, 0), px_of(255, 0x10 * 49151 >> 16, 0x20 * 49151 >> 16, 0x30 * 49151 >> 16));
    EXPECT_EQ(h.at(1, 1), px_of(100 + (255 * 16384 >> 16), 0x10 * 16384 >> 16, 0x20 * 16384 >> 16, 0x30 * 16384 >> 16));
}

TEST_F(GfxLine, FaceOutlines)
{
    model3d_vertex a{.sx = 5, .sy = 5}, b{.sx = 20, .sy = 5}, c{.sx = 5, .sy = 30};
    model3d_face face{.v = {&a, &b, &c}};
    test_frame f(64, 48), ref(64, 48);
    gfx_face_outline_aa(f.px(), &face, kWhite);
    gfx_line_aa(ref.px(), 5, 5, 20, 5, kWhite, 255, 0);
    gfx_line_aa(ref.px(), 5, 5, 5, 30, kWhite, 255, 0);
    gfx_line_aa(ref.px(), 5, 30, 20, 5, kWhite, 255, 0);
    EXPECT_EQ(f.buf, ref.buf);

    test_frame g(64, 48, kFill), gref(64, 48, kFill);
    gfx_face_outline_aa_alpha(g.px(), &face, kColour, 90);
    gfx_line_aa(gref.px(), 5, 5, 20, 5, kColour, 90, 0);
    gfx_line_aa(gref.px(), 5, 5, 5, 30, kColour, 90, 0);
    gfx_line_aa(gref.px(), 5, 30, 20, 5, kColour, 90, 0);
    EXPECT_EQ(g.buf, gref.buf);

    test_frame d(64, 48), dref(64, 48);
    gfx_face_outline_aa_dotted(d.px(), &face, 3, kWhite, 200);
    r3d_line_aa(dref.px(), 5, 5, 20, 5, 3, kWhite, 200);
    r3d_line_aa(dref.px(), 5, 5, 5, 30, 3, kWhite, 200);
    r3d_line_aa(dref.px(), 5, 30, 20, 5, 3, kWhite, 200);
    EXPECT_EQ(d.buf, dref.buf);
    EXPECT_NE(d.buf, f.buf);
}

// The vector mix of a point's two pixels against the byte-wise mix of each:
// every 257th fraction and the ends, every opacity, byte values and alphas
// from a table of edges and odd values, in every colour.
TEST(GfxAaPair, EqualsTheByteWiseMixOfBothPixels)
{
    const uint32_t bytes[] = {0, 1, 2, 127, 128, 129, 200, 253, 254, 255};
    std::vector<uint32_t> fractions;
    for (uint32_t f = 0; f < 65536; f += 257)
        fractions.push_back(f);
    fractions.insert(fractions.end(), {1, 255, 256, 32767, 32768, 65534, 65535});
    for (uint32_t opacity = 0; opacity < 256; opacity++) {
        const uint32_t t = 255 - opacity;
        for (uint32_t f : fractions)
            for (int i = 0; i < 10; i++) {
                const uint32_t v = bytes[i], u = bytes[9 - i], a = bytes[(i + 3) % 10];
                const uint32_t colour = bytes[(i + f) % 10] << 16 | u << 8 | v;
                const uint32_t d0 = a << 24 | v << 16 | u << 8 | bytes[(i + opacity) % 10];
                const uint32_t d1 = (255 - a) << 24 | u << 16 | bytes[(i * 7 + f) % 10] << 8 | v;
                uint32_t px[2] = {d0, d1}, want[2] = {d0, d1};
                const uint32_t keep0 = f + (((65535 - f) * t) >> 8), keep1 = (65535 - f) + ((f * t) >> 8);
                gfx_mix_pixel(&want[0], colour, 65535 - keep0, keep0, 16);
                gfx_mix_pixel(&want[1], colour, 65535 - keep1, keep1, 16);
                gfx_mix_aa_pair(&px[0], &px[1], gfx_aa_colour16(colour), f, gfx_aa_t256(t));
                ASSERT_EQ(px[0], want[0]) << opacity << " " << f << " " << i;
                ASSERT_EQ(px[1], want[1]) << opacity << " " << f << " " << i;
            }
    }
}

}  // namespace
