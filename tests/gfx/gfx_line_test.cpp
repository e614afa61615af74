#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

#include "gfx/gfx_line.h"
#include "gfx/gfx_line_aa_each.h"
#include "gfx/gfx_line_walk.h"
#include "gfx/gfx_pixel.h"
#include "gfx_test_frame.h"
#include "r3d/r3d_clip.h"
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

// Byte values of the pair tests: edges and odd values.
const uint32_t kPairBytes[] = {0, 1, 2, 127, 128, 129, 200, 253, 254, 255};

// Every 257th fraction and the ends.
std::vector<uint32_t> pair_fractions()
{
    std::vector<uint32_t> fractions;
    for (uint32_t f = 0; f < 65536; f += 257)
        fractions.push_back(f);
    fractions.insert(fractions.end(), {1, 255, 256, 32767, 32768, 65534, 65535});
    return fractions;
}

// The vector mix of a point's two pixels against the byte-wise mix of each:
// every 257th fraction and the ends, every opacity, byte values and alphas
// from a table of edges and odd values, in every colour.
TEST(GfxAaPair, EqualsTheByteWiseMixOfBothPixels)
{
    const uint32_t* bytes = kPairBytes;
    const std::vector<uint32_t> fractions = pair_fractions();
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

// A segment and whether its first point is left out.
struct line_case {
    int32_t x0, y0, x1, y1;
    uint8_t skip_first;
};

// Two frames of the same random pixels.
void twin_random(test_frame& f, test_frame& g, uint32_t seed)
{
    crt_srand(seed);
    f.fill_random();
    g.buf = f.buf;
}

// x-major lines four points a step against every point on its own, on
// random frames: shallow and near-diagonal slopes up and down, lines of one
// to nine points, skip_first, lines clipped at every edge and along the last
// row, every kind of opacity; y-major and dotted lines go point by point
// either way.
TEST_F(GfxLine, FourPointsAStepDrawWhatPointByPointDraws)
{
    const line_case cases[] = {
        {0, 5, 63, 6, 0},    {63, 40, 0, 2, 0},   {2, 2, 60, 45, 0},   {2, 45, 60, 3, 1},   {5, 5, 6, 5, 0},
        {5, 5, 8, 6, 0},     {5, 5, 9, 6, 0},     {5, 5, 13, 9, 1},    {5, 5, 14, 5, 0},    {0, 47, 63, 47, 0},
        {-40, 10, 100, 30, 0}, {10, -5, 70, 60, 0}, {3, 20, 61, 21, 1}, {20, 3, 22, 44, 0}, {7, 7, 50, 40, 0},
    };
    const uint8_t opacities[] = {0, 1, 77, 128, 254, 255};
    const uint8_t colours[][3] = {{10, 20, 30}, {255, 255, 255}, {0, 0, 0}, {200, 1, 128}};
    test_frame f(64, 48), g(64, 48);
    twin_random(f, g, 11);
    const std::vector<uint32_t> before = f.buf;
    int k = 0;
    for (const line_case& c : cases)
        for (uint8_t op : opacities) {
            const uint8_t* rgb = colours[k++ % 4];
            for (test_frame* t : {&f, &g}) {
                gfx_line_aa_lanes = t == &g;
                gfx_line_aa(t->px(), c.x0, c.y0, c.x1, c.y1, rgb, op, c.skip_first);
                r3d_line_aa(t->px(), c.x1, c.y1 + 1, c.x0, c.y0 - 2, 1, rgb, op);
                gfx_line_aa_dotted(t->px(), c.x0, c.y0 + 3, c.x1, c.y1, 2, rgb, op, 0);
            }
            gfx_line_aa_lanes = 1;
            ASSERT_EQ(f.buf, g.buf) << c.x0 << "," << c.y0 << " - " << c.x1 << "," << c.y1 << " opacity " << (int)op;
        }
    EXPECT_TRUE(g.guards_intact());
    EXPECT_NE(f.buf, before);
}

// A point of the function walk in one register against the byte-wise mix of
// gfx_line_aa_fn written out: every colour opacity, every 257th fraction and
// the ends, both walks, byte values and alphas from a table of edges.
TEST(GfxAaFnPair, EqualsTheFunctionWalksMixOfBothPixels)
{
    const uint32_t* bytes = kPairBytes;
    const std::vector<uint32_t> fractions = pair_fractions();
    for (uint32_t a = 0; a < 256; a++)
        for (uint32_t f : fractions)
            for (int i = 0; i < 10; i++)
                for (bool x_major : {false, true}) {
                    const uint32_t v = bytes[i], u = bytes[9 - i], al = bytes[(i + 3) % 10];
                    const uint32_t colour = a << 24 | bytes[(i + f) % 10] << 16 | u << 8 | v;
                    const uint32_t d0 = al << 24 | v << 16 | u << 8 | bytes[(i + a) % 10];
                    const uint32_t d1 = (255 - al) << 24 | u << 16 | bytes[(i * 7 + f) % 10] << 8 | v;
                    uint32_t px[2] = {d0, d1}, want[2] = {d0, d1};
                    const uint32_t t = 255 - a, rest = 65535 - f;
                    const uint32_t keep0 = f + ((rest * t) >> 8), keep1 = rest + ((f * t) >> 8);
                    const uint32_t put0 = x_major ? rest - (rest * t + 255) / 256 : 65535 - keep0;
                    const uint32_t put1 = 65535 - keep1;
                    gfx_mix_pixel(&want[0], colour, put0, keep0, 16);
                    gfx_mix_pixel(&want[1], colour, put1, keep1, 16);
                    want[0] = (want[0] & 0x00FFFFFFu) | std::min<uint32_t>(255, (want[0] >> 24) + ((a * put0) >> 16)) << 24;
                    want[1] = (want[1] & 0x00FFFFFFu) | std::min<uint32_t>(255, (want[1] >> 24) + ((a * put1) >> 16)) << 24;
                    gfx_mix_aa_fn_pair(&px[0], &px[1], colour, f, x_major);
                    ASSERT_EQ(px[0], want[0]) << a << " " << f << " " << i << " " << x_major;
                    ASSERT_EQ(px[1], want[1]) << a << " " << f << " " << i << " " << x_major;
                }
}

// The colour of a point from a mix of its place, every alpha occurring.
uint32_t mottled_fn(int32_t, int32_t x, int32_t y, int32_t user, int32_t)
{
    uint32_t v = (uint32_t)x * 2654435761u ^ (uint32_t)y * 40503u ^ (uint32_t)user * 97u;
    return v ^ v >> 13;
}

// Lines of the inlined walk against gfx_line_aa_fn on random frames: every
// direction and slope, lines clipped at every edge, end points on the last
// column and row, single points, skip_first, each drawn over the last; with
// one colour, and with two against the line drawn twice.
TEST_F(GfxLine, InlinedColourWalkDrawsWhatTheFunctionWalkDraws)
{
    const line_case cases[] = {
        {3, 4, 60, 9, 0},     {60, 9, 3, 4, 0},    {5, 2, 9, 46, 0},    {9, 46, 5, 2, 1},   {0, 0, 63, 47, 0},
        {63, 47, 0, 0, 1},    {0, 47, 63, 0, 0},   {10, 10, 10, 10, 0}, {10, 10, 10, 10, 1}, {-30, 20, 90, 25, 0},
        {20, -40, 25, 90, 0}, {-5, -5, -1, -9, 0}, {62, 3, 63, 46, 0},  {1, 46, 62, 47, 1}, {30, 0, 31, 0, 0},
        {7, 7, 7, 40, 0},     {7, 40, 50, 40, 0},  {-30000, 5, 30000, 40, 0},
    };
    test_frame f(64, 48), g(64, 48);
    twin_random(f, g, 7);
    int32_t user = 0;
    for (const line_case& c : cases) {
        user++;
        gfx_line_aa_fn(f.px(), c.x0, c.y0, c.x1, c.y1, mottled_fn, user, 0, c.skip_first);
        gfx_line_aa_each(g.px(), c.x0, c.y0, c.x1, c.y1, c.skip_first,
                         [user](int32_t x, int32_t y) { return mottled_fn(0, x, y, user, 0); });
        ASSERT_EQ(f.buf, g.buf) << c.x0 << "," << c.y0 << " - " << c.x1 << "," << c.y1;
        // Two colours a point: the line drawn with one, then with the other.
        gfx_line_aa_fn(f.px(), c.x0, c.y0, c.x1, c.y1, mottled_fn, user + 100, 0, c.skip_first);
        gfx_line_aa_fn(f.px(), c.x0, c.y0, c.x1, c.y1, mottled_fn, user + 200, 0, c.skip_first);
        gfx_line_aa_each(
            g.px(), c.x0, c.y0, c.x1, c.y1, c.skip_first,
            [user](int32_t x, int32_t y) { return mottled_fn(0, x, y, user + 100, 0); },
            [user](int32_t x, int32_t y) { return mottled_fn(0, x, y, user + 200, 0); });
        ASSERT_EQ(f.buf, g.buf) << "two colours " << c.x0 << "," << c.y0 << " - " << c.x1 << "," << c.y1;
    }
    EXPECT_TRUE(g.guards_intact());
}

}  // namespace

namespace {

using walk_points = std::vector<std::tuple<int32_t, int32_t, int32_t, bool>>;

walk_points walk_of(int32_t x0, int32_t y0, int32_t x1, int32_t y1, gfx_walk_opts o)
{
    walk_points p;
    gfx_line_walk(x0, y0, x1, y1, o, [&](int32_t x, int32_t y, int32_t f, bool x_major) {
        p.emplace_back(x, y, f, x_major);
    });
    return p;
}

TEST_F(GfxLine, EndsOnTheFrameWalkAsTheClipHandsThemBack)
{
    // Segments with ends on the frame's first and last rows and columns, and
    // one past them: a segment's walk is the walk of the ends the clip gives
    // back (ends on the frame come back unchanged), or nothing when the clip
    // finds nothing of it on the frame.
    const int32_t segs[][4] = {
        {0, 0, 63, 47},   {63, 47, 0, 0},     {0, 47, 63, 0},    {5, 5, 5, 5},     {63, 47, 63, 47},
        {0, 0, 0, 47},    {63, 0, 63, 47},    {0, 47, 63, 47},   {-1, 10, 63, 20}, {0, 10, 64, 20},
        {10, -1, 20, 47}, {10, 0, 20, 48},    {-1, -1, 64, 48},  {64, 5, 64, 40},  {-5, 48, 70, 48},
        {-2, 3, -2, 3},   {64, 48, 64, 48},   {-30, 60, 90, -9}, {3, 2, 61, 45},   {62, 46, 63, 47},
        {64, 10, 0, 20},  {10, 48, 20, 0},    {63, 47, 64, 47},  {0, 0, -1, 0},    {64, 30, 64, 30},
        // both ends past one edge, and past two different ones
        {-1, -5, -3, 60}, {10, 48, 70, 100},  {-10, -1, 80, -2}, {64, -9, 99, 60}, {-1, 60, -9, -9},
        {-1, 20, 10, -1}, {70, 20, 30, 50},   {-5, -5, -5, 50},  {5, 48, 60, 48},  {-1, 47, 0, 48},
    };
    const gfx_walk_opts opts[] = {{1, false, true}, {1, false, false}, {3, true, true}};
    frame_width = 64;
    frame_height = 48;
    for (const auto& s : segs)
        for (const gfx_walk_opts& o : opts) {
            SCOPED_TRACE(std::to_string(s[0]) + "," + std::to_string(s[1]) + " " + std::to_string(s[2]) + "," +
                         std::to_string(s[3]) + " aa " + std::to_string(o.aa));
            int32_t x0 = s[0], y0 = s[1], x1 = s[2], y1 = s[3];
            const bool on_frame = std::min({x0, x1, y0, y1}) >= 0 && std::max(x0, x1) < 64 && std::max(y0, y1) < 48;
            const int32_t kept = r3d_clip_line(&x0, &y0, &x1, &y1);
            const walk_points got = walk_of(s[0], s[1], s[2], s[3], o);
            if (kept == -1) {
                EXPECT_FALSE(on_frame);
                EXPECT_TRUE(got.empty());
                continue;
            }
            if (on_frame)
                EXPECT_TRUE(x0 == s[0] && y0 == s[1] && x1 == s[2] && y1 == s[3]);
            EXPECT_EQ(got, walk_of(x0, y0, x1, y1, o));
            if (!o.skip_first)
                EXPECT_FALSE(got.empty());
        }
}

}  // namespace

namespace {

// A segment of no length through every anti-aliased entry against the walk
// mixing each point's pair, on random frames of a few sizes: points inside,
// on the last column and row (kept off them), on every edge and corner, one
// past each edge and far away; with and without skip_first, dotted steps,
// every kind of opacity and colour. The guard words stay.
TEST_F(GfxLine, APointDrawsWhatTheWalkOfItsPairDraws)
{
    const int32_t sizes[][2] = {{64, 48}, {2, 2}, {3, 7}};
    const uint8_t opacities[] = {0, 1, 128, 254, 255};
    const uint8_t colours[][3] = {{10, 20, 30}, {255, 255, 255}, {0, 0, 0}, {200, 1, 128}};
    int k = 0;
    for (const auto& s : sizes) {
        const int32_t w = s[0], h = s[1];
        size(w, h);
        const int32_t xs[] = {INT32_MIN, -1, 0, 1, w / 2, w - 2, w - 1, w, INT32_MAX};
        const int32_t ys[] = {INT32_MIN, -1, 0, 1, h / 2, h - 2, h - 1, h, INT32_MAX};
        test_frame got(w, h), want(w, h);
        twin_random(got, want, 23);
        const std::vector<uint32_t> before = got.buf;
        for (int32_t x : xs)
            for (int32_t y : ys)
                for (uint8_t op : opacities)
                    for (uint8_t skip : {0, 1}) {
                        const uint8_t* rgb = colours[k++ % 4];
                        const int32_t step = 1 + k % 3;
                        gfx_line_aa(got.px(), x, y, x, y, rgb, op, skip);
                        gfx_line_aa_dotted(got.px(), x, y, x, y, step, rgb, op, skip);
                        r3d_line_aa(got.px(), x, y, x, y, step, rgb, op);
                        const __m128i c = gfx_aa_colour16(gfx_rgb_value(rgb)), t = gfx_aa_t256(255 - op);
                        for (gfx_walk_opts o : {gfx_walk_opts{1, skip != 0, true}, gfx_walk_opts{step, skip != 0, true},
                                                gfx_walk_opts{step, false, true}})
                            gfx_line_walk(x, y, x, y, o, [&](int32_t px, int32_t py, int32_t f, bool x_major) {
                                uint32_t* p0 = want.px() + (size_t)py * w + px;
                                gfx_mix_aa_pair(p0, x_major ? p0 + w : p0 + 1, c, (uint32_t)f, t);
                            });
                        ASSERT_EQ(got.buf, want.buf) << w << "x" << h << " at " << x << "," << y << " opacity "
                                                     << (int)op << " skip " << (int)skip;
                    }
        EXPECT_TRUE(got.guards_intact());
        EXPECT_NE(got.buf, before);
    }
}

}  // namespace
