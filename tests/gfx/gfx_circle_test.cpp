#include <gtest/gtest.h>

#include <cmath>

#include "gfx/gfx_circle.h"
#include "gfx/gfx_clip.h"
#include "gfx/gfx_pixel.h"
#include "gfx_test_frame.h"

namespace {

using GfxCircle = GfxFixture;

const uint32_t kFill = 0x07C86432;           // alpha 7, R 200, G 100, B 50
const uint8_t kColour[3] = {255, 128, 16};  // R, G, B
const uint8_t kBrown[3] = {200, 100, 50};

// Draws over a filled frame and checks the byte sum and changed pixel count.
template <class Draw>
void expect_drawn(Draw draw, uint64_t sum, int changed, int32_t cx, int32_t cy, int32_t r)
{
    test_frame f(64, 48, kFill);
    draw(f.px());
    EXPECT_EQ(f.sum_bytes(), sum) << cx << "," << cy << " r " << r;
    EXPECT_EQ(f.count_not(kFill), changed) << cx << "," << cy << " r " << r;
    EXPECT_TRUE(f.guards_intact());
}

TEST_F(GfxCircle, AntiAliasedOutlineSumsAndPixels)
{
    struct Case {
        int32_t cx, cy, r, opacity;
        uint64_t sum;
        int changed;
    } cases[] = {
        {32, 24, 10, 255, 1099004, 116}, {32, 24, 10, 100, 1097388, 116}, {0, 0, 17, 200, 1097479, 51},
        {60, 5, 30, 77, 1097023, 103},   {32, 24, 0, 255, 1096726, 5},    {32, 24, 40, 255, 1096768, 3},
    };
    for (auto& c : cases)
        expect_drawn([&](uint32_t* fr) { gfx_circle_aa(fr, c.cx, c.cy, c.r, kColour, c.opacity); }, c.sum, c.changed,
                     c.cx, c.cy, c.r);

    // Radius 10 over black: the four axis points take weight 255, their outer
    // neighbours weight 0; k = 8 reaches (cx + 6, cy + 8) and (cx + 8, cy + 6).
    test_frame g(64, 48);
    gfx_circle_aa(g.px(), 32, 24, 10, kBrown, 255);
    const uint32_t full = px_of(0, 199, 99, 49);
    EXPECT_EQ(g.at(42, 24), full);
    EXPECT_EQ(g.at(22, 24), full);
    EXPECT_EQ(g.at(32, 34), full);
    EXPECT_EQ(g.at(32, 14), full);
    EXPECT_EQ(g.at(43, 24), 0u);
    EXPECT_EQ(g.at(38, 32), full);
    EXPECT_EQ(g.at(40, 30), full);
    EXPECT_EQ(g.sum_bytes(), 19648u);
}

TEST_F(GfxCircle, AntiAliasedOutlineEdgeCases)
{
    // Radius 0: the centre eight times at full weight, each of its four
    // neighbours twice at weight 0.
    test_frame f(64, 48, px_of(3, 200, 200, 200));
    gfx_circle_aa(f.px(), 10, 10, 0, kBrown, 255);
    EXPECT_EQ(f.at(10, 10), px_of(3, 199, 99, 49));
    for (auto [x, y] : {std::pair{11, 10}, {9, 10}, {10, 11}, {10, 9}})
        EXPECT_EQ(f.at(x, y), px_of(3, 198, 198, 198));
    EXPECT_EQ(f.count_not(px_of(3, 200, 200, 200)), 5);

    // Opacity 0 only darkens: bytes of 1 become 0 wherever a pixel is plotted.
    test_frame g(64, 48, px_of(5, 1, 1, 1));
    gfx_circle_aa(g.px(), 32, 24, 10, kColour, 0);
    for (size_t i = 0; i < 64 * 48; i++)
        ASSERT_TRUE(g.px()[i] == px_of(5, 1, 1, 1) || g.px()[i] == px_of(5, 0, 0, 0));
    EXPECT_EQ(g.count_not(px_of(5, 1, 1, 1)), 116);

    // Centres far away and huge radii: nothing outside, and no long walk.
    const int32_t far[] = {INT32_MIN, -100000, -5, 30, 70, 100000, INT32_MAX};
    for (int32_t cx : far)
        for (int32_t cy : far)
            for (int32_t r : {0, 3, 50, 100000, INT32_MAX}) {
                test_frame h(64, 48);
                gfx_circle_aa(h.px(), cx, cy, r, kColour, 255);
                ASSERT_TRUE(h.guards_intact()) << cx << "," << cy << " r " << r;
            }
}

// On a small frame, through a clip window or not, the outline is the crop
// of the same outline drawn whole on a frame that holds all of it: big
// circles around the frame, circles across its edges and inside it.
TEST_F(GfxCircle, AntiAliasedOutlineOnASmallFrameIsACropOfTheWhole)
{
    const int32_t pad = 160;
    struct Case {
        int32_t cx, cy, r, clip_x, clip_y;
    } cases[] = {{32, 24, 38, 0, 0}, {5, 40, 60, 0, 0},   {-30, 20, 45, 0, 0}, {70, -10, 33, 0, 0},
                 {32, 24, 20, 0, 0}, {10, 10, 55, 12, 7}, {60, 44, 70, 0, 0}, {32, 24, 2, 30, 20},
                 {0, 0, 75, 0, 0},   {63, 47, 64, 5, 5}};
    for (const Case& c : cases) {
        size(64 + 2 * pad, 48 + 2 * pad);
        test_frame big(64 + 2 * pad, 48 + 2 * pad, kFill);
        gfx_circle_aa(big.px(), c.cx + pad, c.cy + pad, c.r, kColour, 180);
        size(64, 48);
        gfx_clip_x0 = c.clip_x;
        gfx_clip_y0 = c.clip_y;
        test_frame small(64, 48, kFill);
        gfx_circle_aa(small.px(), c.cx, c.cy, c.r, kColour, 180);
        gfx_clip_x0 = gfx_clip_y0 = 0;
        ASSERT_TRUE(small.guards_intact());
        int lit = 0;
        for (int32_t y = 0; y < 48; y++)
            for (int32_t x = 0; x < 64; x++) {
                const uint32_t want = x >= c.clip_x && y >= c.clip_y ? big.at(x + pad, y + pad) : kFill;
                ASSERT_EQ(small.at(x, y), want) << c.cx << "," << c.cy << " r " << c.r << " at " << x << "," << y;
                lit += want != kFill;
            }
        EXPECT_GT(lit, 0) << c.cx << "," << c.cy << " r " << c.r;
    }
}

TEST_F(GfxCircle, DiscSumsAndRows)
{
    struct Case {
        int32_t cx, cy, r;
        uint8_t opacity;
        uint64_t sum;
        int changed;
    } cases[] = {
        {32, 24, 5, 128, 1098795, 108}, {32, 24, 0, 255, 1096738, 2},   {5, 40, 12, 200, 1107195, 320},
        {63, 47, 20, 255, 1109948, 329}, {32, 24, 100, 60, 1114848, 3024},
    };
    for (auto& c : cases)
        expect_drawn([&](uint32_t* fr) { gfx_disc(fr, c.cx, c.cy, c.r, kColour, c.opacity); }, c.sum, c.changed, c.cx,
                     c.cy, c.r);

    // Radius 0: one anti-aliased point four times.
    test_frame g(64, 48, kFill);
    gfx_disc(g.px(), 32, 24, 0, kColour, 255);
    EXPECT_EQ(g.at(32, 24), px_of(7, 254, 127, 15));
    EXPECT_EQ(g.at(33, 24), px_of(7, 196, 96, 46));

    // At opacity 128 the centre row is mixed twice and differs from its
    // neighbours.
    test_frame h(64, 48, kFill);
    gfx_disc(h.px(), 32, 24, 5, kColour, 128);
    EXPECT_EQ(h.at(32, 24), 0x07EF7716u);
    EXPECT_EQ(h.at(32, 23), 0x07E2701Fu);
    EXPECT_EQ(h.at(32, 25), 0x07E2701Fu);
}

TEST_F(GfxCircle, SolidOutline)
{
    struct Case {
        int32_t cx, cy, r;
        uint64_t sum;
        int changed;
    } cases[] = {{32, 24, 10, 1099056, 56}, {0, 47, 30, 1098510, 43}, {32, 24, 0, 1096746, 1}};
    for (auto& c : cases)
        expect_drawn([&](uint32_t* fr) { gfx_circle_solid(fr, c.cx, c.cy, c.r, kColour); }, c.sum, c.changed, c.cx,
                     c.cy, c.r);
    test_frame g(64, 48);
    gfx_circle_solid(g.px(), 20, 20, 5, kColour);
    EXPECT_EQ(g.at(25, 20), 0x00FF8010u);
    EXPECT_EQ(g.at(20, 15), 0x00FF8010u);
    EXPECT_EQ(g.at(24, 23), 0x00FF8010u);  // the midpoint step (3, 4)
    EXPECT_EQ(g.count_not(0), 28);
}

TEST_F(GfxCircle, DiscBlendFrame)
{
    const uint32_t src_v = px_of(9, 10, 20, 30), dst_v = px_of(4, 200, 100, 50);
    auto once = [&](uint32_t d, int k) {
        uint32_t out = 0xFF000000u;
        for (int sh = 0; sh < 24; sh += 8)
            out |= (uint32_t)(uint8_t)(ct(k, src_v >> sh & 255) + ct(127 - k, d >> sh & 255)) << sh;
        return out;
    };
    test_frame src(64, 48, src_v), f(64, 48, dst_v);
    gfx_disc_blend_frame(f.px(), 10, 10, 3, src.px(), 255);
    uint32_t m1 = once(dst_v, 127), m2 = once(m1, 127);
    // Rows 10, 12 and 8 are mixed twice, rows 7, 9, 11, 13 once; each span
    // stops one pixel left of its mirrored point.
    struct Span {
        int y, x0, x1;
        uint32_t v;
    } spans[] = {{10, 7, 12, m2}, {13, 9, 10, m1}, {7, 9, 10, m1}, {11, 7, 12, m1},
                 {9, 7, 12, m1},  {12, 8, 11, m2}, {8, 8, 11, m2}};
    for (auto& s : spans)
        for (int x = s.x0; x <= s.x1; x++)
            EXPECT_EQ(f.at(x, s.y), s.v) << x << "," << s.y;
    EXPECT_EQ(f.count_not(dst_v), 30);

    // Level 0 and 1 share k = 0; levels outside 0..255 are clamped.
    test_frame a(64, 48, dst_v), b(64, 48, dst_v), c(64, 48, dst_v), d(64, 48, dst_v);
    gfx_disc_blend_frame(a.px(), 30, 20, 4, src.px(), 0);
    gfx_disc_blend_frame(b.px(), 30, 20, 4, src.px(), 1);
    gfx_disc_blend_frame(c.px(), 30, 20, 4, src.px(), -500);
    gfx_disc_blend_frame(d.px(), 30, 20, 4, src.px(), 100000);
    EXPECT_EQ(a.buf, b.buf);
    EXPECT_EQ(a.buf, c.buf);
    EXPECT_EQ(a.at(30, 21), once(dst_v, 0));
    EXPECT_EQ(d.at(30, 21), once(dst_v, 127));

    // Spans cut at the left and right edges.
    test_frame l(64, 48, dst_v), r(64, 48, dst_v);
    gfx_disc_blend_frame(l.px(), 1, 10, 3, src.px(), 255);
    gfx_disc_blend_frame(r.px(), 62, 10, 3, src.px(), 255);
    EXPECT_EQ(l.count_not(dst_v), 22);
    EXPECT_EQ(r.count_not(dst_v), 27);
    EXPECT_EQ(r.at(63, 10), m2);
    EXPECT_TRUE(l.guards_intact() && r.guards_intact());
}

}  // namespace

namespace {

// The outline's steps written out plainly: for each distance k from the
// centre its sixteen points, each mixed where it is in the clip window.
void outline_steps(uint32_t* frame, int32_t cx, int32_t cy, int32_t radius, const uint8_t* colour, int32_t opacity)
{
    const int64_t z = (int64_t)((double)(float)radius * 0.7071067810822859);
    const double r2 = (double)((float)radius * (float)radius);
    auto plot = [&](int64_t x, int64_t y, uint32_t wt) {
        if (gfx_in_clip(x, y))
            gfx_mix_pixel(frame + y * frame_width + x, gfx_rgb_value(colour), wt, 255 - wt, 8);
    };
    for (int64_t k = 0; k <= z + 1; k++) {
        const double sx = std::sqrt(r2 - (double)((float)k * (float)k));
        if (!(sx >= 0))
            continue;
        const int64_t xi = (int64_t)sx;
        const double frac = sx - (double)xi;
        const uint32_t wi = (uint32_t)((int64_t)((1 - frac) * opacity) & 255);
        const uint32_t wo = (uint32_t)((int64_t)(frac * opacity) & 255);
        // The eight points in turn, each with its neighbour one step further
        // out along the row (the first four) or the column (the last four).
        const int64_t at[8][2] = {{xi, k}, {-xi, k}, {-xi, -k}, {xi, -k}, {k, xi}, {-k, xi}, {-k, -xi}, {k, -xi}};
        const int64_t out[8][2] = {{1, 0}, {-1, 0}, {-1, 0}, {1, 0}, {0, 1}, {0, 1}, {0, -1}, {0, -1}};
        for (int i = 0; i < 8; i++) {
            plot(cx + at[i][0], cy + at[i][1], wi);
            plot(cx + at[i][0] + out[i][0], cy + at[i][1] + out[i][1], wo);
        }
    }
}

// Circles of radius 0 (and a few small ones) against those steps, on random
// frames: centres inside, on every edge and corner of the frame and of a
// clip window, one past them and far away; opacities of every kind,
// negative and past 255 included.
TEST_F(GfxCircle, AntiAliasedOutlineDrawsWhatItsStepsDraw)
{
    const int32_t clips[][2] = {{0, 0}, {10, 7}, {63, 47}};
    const int32_t xs[] = {INT32_MIN, -2, -1, 0, 1, 9, 10, 11, 32, 62, 63, 64, 65, INT32_MAX};
    const int32_t ys[] = {INT32_MIN, -1, 0, 1, 6, 7, 8, 24, 46, 47, 48, INT32_MAX};
    const int32_t opacities[] = {255, 0, 1, 128, 300, -5};
    const uint8_t colours[][3] = {{255, 128, 16}, {0, 0, 0}, {255, 255, 255}, {7, 200, 99}};
    int k = 0;
    for (const auto& clip : clips) {
        gfx_clip_x0 = clip[0];
        gfx_clip_y0 = clip[1];
        test_frame got(64, 48), want(64, 48);
        crt_srand(31);
        got.fill_random();
        want.buf = got.buf;
        const std::vector<uint32_t> before = got.buf;
        for (int32_t x : xs)
            for (int32_t y : ys)
                for (int32_t op : opacities)
                    for (int32_t r : {0, 0, 1, 2}) {
                        const uint8_t* rgb = colours[k++ % 4];
                        gfx_circle_aa(got.px(), x, y, r, rgb, op);
                        outline_steps(want.px(), x, y, r, rgb, op);
                        ASSERT_EQ(got.buf, want.buf) << x << "," << y << " r " << r << " opacity " << op << " clip "
                                                     << clip[0] << "," << clip[1];
                    }
        EXPECT_TRUE(got.guards_intact());
        EXPECT_NE(got.buf, before);
    }
    gfx_clip_x0 = gfx_clip_y0 = 0;
}

}  // namespace
