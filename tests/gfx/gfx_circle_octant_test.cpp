#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <utility>

#include "gfx/gfx_circle_octant.h"
#include "gfx/gfx_clip.h"
#include "gfx/gfx_pixel.h"
#include "gfx_test_frame.h"
#include "platform/plat_rand.h"

namespace {

using GfxCircleOctant = GfxFixture;

const uint8_t kWhite[3] = {255, 255, 255};

// The pixels of the radius-3 midpoint circle, as offsets from the centre.
std::set<std::pair<int, int>> ring3()
{
    std::set<std::pair<int, int>> s;
    for (int sx : {-1, 1})
        for (int sy : {-1, 1})
            for (auto p : {std::pair{0, 3}, std::pair{1, 3}, std::pair{2, 2}}) {
                s.insert({sx * p.first, sy * p.second});
                s.insert({sx * p.second, sy * p.first});
            }
    return s;
}

TEST_F(GfxCircleOctant, MidpointCircleMixesAtOpacity)
{
    test_frame f(64, 48, 0x80000000u);
    gfx_circle(f.px(), 20, 20, 3, kWhite, 255);
    auto ring = ring3();
    ASSERT_EQ(ring.size(), 16u);
    for (int y = 0; y < 48; y++)
        for (int x = 0; x < 64; x++)
            EXPECT_EQ(f.at(x, y), ring.count({x - 20, y - 20}) ? 0x80FEFEFEu : 0x80000000u) << x << "," << y;

    // Opacity 0 takes one off every channel per mix; r = 0 mixes the centre
    // eight times.
    test_frame g(64, 48, 0x00C86432u);
    gfx_circle(g.px(), 5, 5, 0, kWhite, 0);
    uint32_t want[3] = {200, 100, 50};
    for (int k = 0; k < 8; k++)
        for (uint32_t& c : want)
            c = c * 255 >> 8;
    EXPECT_EQ(g.at(5, 5), want[0] << 16 | want[1] << 8 | want[2]);
    EXPECT_EQ(g.count_not(0x00C86432u), 1);

    // A colour at opacity 128: (c x 128 >> 8) + (p x 127 >> 8) per channel,
    // applied twice where two octants meet on an axis.
    test_frame h(64, 48, 0x00646464u);
    const uint8_t rgb[3] = {200, 10, 0};
    gfx_circle(h.px(), 30, 30, 3, rgb, 128);
    EXPECT_EQ(h.at(31, 33), (uint32_t)((100 + 49) << 16 | (5 + 49) << 8 | 49));
    EXPECT_EQ(h.at(33, 30), (uint32_t)((100 + 73) << 16 | (5 + 26) << 8 | 24));
    EXPECT_EQ(h.count_not(0x00646464u), 16);

    test_frame n(64, 48, 0);
    gfx_circle(n.px(), 30, 30, -1, kWhite, 255);
    EXPECT_EQ(n.count_not(0), 0);
    EXPECT_TRUE(f.guards_intact() && g.guards_intact() && h.guards_intact());
}

TEST_F(GfxCircleOctant, ClipWindowAndFrameEdges)
{
    test_frame f(64, 48, 0);
    gfx_clip_x0 = 20;
    gfx_clip_y0 = 10;
    gfx_circle(f.px(), 20, 10, 3, kWhite, 255);
    gfx_circle_random(f.px(), 62, 46, 3, 256, kWhite);
    gfx_clip_x0 = 0;
    gfx_clip_y0 = 0;
    int drawn = 0;
    for (auto p : ring3()) {
        bool in = p.first >= 0 && p.second >= 0;
        EXPECT_EQ(f.at(20 + p.first, 10 + p.second), in ? 0x00FEFEFEu : 0u);
        drawn += in;
        int x = 62 + p.first, y = 46 + p.second;
        if (x < 64 && y < 48) {
            EXPECT_EQ(f.at(x, y), 0x00FFFFFFu);
        }
    }
    // Only the right and lower arcs, and at the corner only what falls inside.
    EXPECT_EQ(f.count_not(0), drawn + 7);
    // A centre far outside the frame draws the arc that reaches in.
    test_frame g(64, 48, 0);
    gfx_circle_random(g.px(), -100, 24, 100, 256, kWhite);
    int column0 = 0;
    for (int y = 0; y < 48; y++)
        column0 += g.at(0, y) == 0x00FFFFFFu;
    EXPECT_EQ(g.at(0, 24), 0x00FFFFFFu);
    EXPECT_EQ(column0, 19);
    EXPECT_EQ(g.count_not(0), 19);
    EXPECT_TRUE(f.guards_intact() && g.guards_intact());
}

// The region of an octant (offsets from the centre) that its points fill.
bool in_octant(int k, int dx, int dy)
{
    switch (k) {
    case 0: return dx >= 0 && dy >= dx;
    case 1: return dx <= 0 && dy >= -dx;
    case 2: return dx <= 0 && -dy >= -dx;
    case 3: return dx >= 0 && -dy >= dx;
    case 4: return dy >= 0 && dx >= dy;
    case 5: return dy >= 0 && -dx >= dy;
    case 6: return dy <= 0 && -dx >= -dy;
    default: return dy <= 0 && dx >= -dy;
    }
}

TEST_F(GfxCircleOctant, RandomOctantsUseEightDrawsPerCall)
{
    const auto ring = ring3();
    for (uint32_t seed : {1u, 7u, 12345u, 99u}) {
        crt_srand(seed);
        bool on[8];
        for (bool& o : on)
            o = crt_rand() % 256 < 128;
        int after = crt_rand();

        test_frame f(64, 48, 0);
        crt_srand(seed);
        gfx_circle_random(f.px(), 32, 24, 3, 128, kWhite);
        EXPECT_EQ(crt_rand(), after) << "eight draws per call";
        for (int y = 0; y < 48; y++)
            for (int x = 0; x < 64; x++) {
                int dx = x - 32, dy = y - 24;
                bool want = false;
                if (ring.count({dx, dy}))
                    for (int k = 0; k < 8; k++)
                        want = want || (on[k] && in_octant(k, dx, dy));
                EXPECT_EQ(f.at(x, y), want ? 0x00FFFFFFu : 0u) << seed << ": " << x << "," << y;
            }
    }
    // Chance 0 (or less) draws nothing and still takes eight draws; 256 draws
    // everything; a negative radius draws nothing after its draws.
    for (int chance : {0, -5}) {
        test_frame f(64, 48, 0);
        crt_srand(3);
        for (int i = 0; i < 8; i++)
            crt_rand();
        int ninth = crt_rand();
        crt_srand(3);
        gfx_circle_random(f.px(), 32, 24, 3, chance, kWhite);
        EXPECT_EQ(crt_rand(), ninth);
        crt_srand(3);
        gfx_circle_aa_random(f.px(), 32, 24, 3, chance, kWhite, 255);
        EXPECT_EQ(crt_rand(), ninth);
        EXPECT_EQ(f.count_not(0), 0);
    }
    test_frame all(64, 48, 0);
    gfx_circle_random(all.px(), 32, 24, 3, 256, kWhite);
    EXPECT_EQ(all.count_not(0), 16);
    crt_srand(3);
    for (int i = 0; i < 8; i++)
        crt_rand();
    int ninth = crt_rand();
    crt_srand(3);
    gfx_circle_random(all.px(), 32, 24, -2, 256, kWhite);
    EXPECT_EQ(crt_rand(), ninth);
    EXPECT_EQ(all.count_not(0), 16);
    crt_srand(1);
}

TEST_F(GfxCircleOctant, AntiAliasedWeights)
{
    // r = 5 at opacity 128 over black: row 1 has t = 4.899, so the inner
    // point takes weight 12 and the outer one 115.
    test_frame f(64, 48, 0);
    gfx_circle_aa_random(f.px(), 32, 24, 5, 256, kWhite, 128);
    EXPECT_EQ(f.at(36, 25), 0x000B0B0Bu);
    EXPECT_EQ(f.at(37, 25), 0x00727272u);
    // Row 0: t = 5 exactly, inner at full weight 128 twice (octants 1 and
    // 4), outer at weight 0.
    EXPECT_EQ(f.at(37, 24), 127u * 0x010101u + (127u * 127 >> 8) * 0x010101u);
    EXPECT_EQ(f.at(38, 24), 0u);
    EXPECT_TRUE(f.guards_intact());

    // r = 0: the centre at full opacity once per octant, its four neighbours
    // at weight 0 twice each (one less per mix), row 1 nothing.
    test_frame g(64, 48, 0x40646464u);
    gfx_circle_aa_random(g.px(), 10, 10, 0, 256, kWhite, 255);
    EXPECT_EQ(g.at(10, 10), 0x40FEFEFEu);
    for (auto p : {std::pair{11, 10}, std::pair{9, 10}, std::pair{10, 11}, std::pair{10, 9}})
        EXPECT_EQ(g.at(p.first, p.second), 0x40626262u);
    EXPECT_EQ(g.count_not(0x40646464u), 5);

    // Negative radii act through their square: -1 like 1, -2 with row 0
    // only, -3 and below nothing.
    test_frame a(64, 48, 0x00646464u), b(64, 48, 0x00646464u);
    gfx_circle_aa_random(a.px(), 20, 20, 1, 256, kWhite, 200);
    gfx_circle_aa_random(b.px(), 20, 20, -1, 256, kWhite, 200);
    EXPECT_EQ(a.buf, b.buf);
    test_frame c(64, 48, 0x00646464u);
    gfx_circle_aa_random(c.px(), 20, 20, -2, 256, kWhite, 255);
    EXPECT_EQ(c.count_not(0x00646464u), 8);
    EXPECT_EQ(c.at(22, 20), 0x00FEFEFEu);
    EXPECT_EQ(c.at(23, 20), 0x00626262u);
    EXPECT_EQ(c.at(20, 17), 0x00626262u);
    test_frame d(64, 48, 0x00646464u);
    gfx_circle_aa_random(d.px(), 20, 20, -3, 256, kWhite, 255);
    EXPECT_EQ(d.count_not(0x00646464u), 0);
}

TEST_F(GfxCircleOctant, AntiAliasedOctantsSwitchAlone)
{
    // Row 2 of r = 5 has one point per octant that no other octant draws.
    const int pts[8][2] = {{4, 2}, {-4, 2}, {-4, -2}, {4, -2}, {2, 4}, {-2, 4}, {-2, -4}, {2, -4}};
    for (uint32_t seed : {2u, 5u, 40u}) {
        crt_srand(seed);
        bool on[8];
        for (bool& o : on)
            o = crt_rand() % 256 < 100;
        crt_srand(seed);
        test_frame f(64, 48, 0);
        gfx_circle_aa_random(f.px(), 32, 24, 5, 100, kWhite, 255);
        for (int k = 0; k < 8; k++)
            EXPECT_EQ(f.at(32 + pts[k][0], 24 + pts[k][1]) != 0, on[k]) << seed << " octant " << k + 1;
    }
    crt_srand(1);
}

// Every step of the midpoint walk drawn, each of its eight points tested
// against the clip window: what the outlines draw, however far off the frame
// their centres and radii reach.
void plain_walk(uint32_t* frame, int32_t cx, int32_t cy, int32_t r, const bool on[8], uint32_t colour, int opacity)
{
    int64_t x = 0, y = r, d = 1 - (int64_t)r;
    while (r >= 0 && x <= y) {
        const int64_t pts[8][2] = {{cx + x, cy + y}, {cx - x, cy + y}, {cx - x, cy - y}, {cx + x, cy - y},
                                   {cx + y, cy + x}, {cx - y, cy + x}, {cx - y, cy - x}, {cx + y, cy - x}};
        for (int k = 0; k < 8; k++)
            if (on[k] && gfx_in_clip(pts[k][0], pts[k][1])) {
                uint32_t* px = frame + pts[k][1] * frame_width + pts[k][0];
                if (opacity < 0)
                    *px = colour;
                else
                    gfx_mix_pixel(px, colour, (uint32_t)opacity, 255u - (uint32_t)opacity, 8);
            }
        if (d >= 0) {
            y--;
            d += 2 * (x - y) + 3;   // the step's decision, as the walk keeps it
        } else {
            d += 2 * x + 3;
        }
        x++;
    }
}

TEST_F(GfxCircleOctant, OutlinesFarOffTheFrameDrawWhatEveryStepWouldDraw)
{
    struct {
        int32_t cx, cy, r;
    } circles[] = {{32, 24, 0},      {32, 24, 20},     {32, 24, 40},         {32, 24, 41},      {32, 24, 1000},
                   {-5, -5, 6},      {-5, -5, 7},      {-100, 24, 100},      {-100, 24, 99},    {70, 50, 8},
                   {63, 47, 1},      {64, 48, 1},      {0, 0, 80},           {-3000, -2000, 3600}, {100, -40, 90},
                   {32, 5000, 4976}, {32, 5000, 4977}, {300000, 24, 299990}, {-200000, 150000, 250000},
                   // one column or row short of the frame, and just reaching it
                   {70, 24, 6},      {70, 24, 7},      {20, -9, 8},          {20, -9, 9},       {-40, 90, 42},
                   {-40, 90, 43},    {32, 24, -1}};
    struct {
        int32_t x0, y0;
    } clips[] = {{0, 0}, {20, 10}, {63, 47}, {64, 0}, {0, 48}, {70, 3}};
    const bool all[8] = {true, true, true, true, true, true, true, true};
    int32_t drawn = 0, reaching = 0, short_of = 0;
    for (const auto& c : circles)
        for (const auto& w : clips) {
            SCOPED_TRACE(testing::Message() << c.cx << "," << c.cy << " r " << c.r << " clip " << w.x0 << "," << w.y0);
            gfx_clip_x0 = w.x0, gfx_clip_y0 = w.y0;
            test_frame got(64, 48, 0x00646464u), want(64, 48, 0x00646464u);
            gfx_circle(got.px(), c.cx, c.cy, c.r, kWhite, 128);
            plain_walk(want.px(), c.cx, c.cy, c.r, all, 0x00FFFFFFu, 128);
            crt_srand((uint32_t)c.r + 7u);
            bool on[8];
            for (bool& o : on)
                o = crt_rand() % 256 < 150;
            crt_srand((uint32_t)c.r + 7u);
            test_frame got_r(64, 48, 0), want_r(64, 48, 0);
            gfx_circle_random(got_r.px(), c.cx, c.cy, c.r, 150, kWhite);
            plain_walk(want_r.px(), c.cx, c.cy, c.r, on, 0x00FFFFFFu, -1);
            gfx_clip_x0 = gfx_clip_y0 = 0;
            EXPECT_EQ(got.buf, want.buf);
            EXPECT_EQ(got_r.buf, want_r.buf);
            drawn += got.count_not(0x00646464u);
            // A circle said not to reach the window has no point in it.
            gfx_clip_x0 = w.x0, gfx_clip_y0 = w.y0;
            const bool reaches = gfx_circle_reaches(c.cx, c.cy, c.r);
            gfx_clip_x0 = gfx_clip_y0 = 0;
            if (!reaches)
                EXPECT_EQ(want.count_not(0x00646464u), 0);
            (reaches ? reaching : short_of)++;
        }
    // Enough of the circles reach in for the comparison to mean something.
    EXPECT_GT(drawn, 400);
    EXPECT_GT(reaching, 40);
    EXPECT_GT(short_of, 40);
}

}  // namespace
