// b20 effects 9 (bead chains), 8 (nested circles), 7 (curled rays), 6
// (rising rings), 5 (spiral) and 3 (burst), and the golden frames of all
// eleven channels at once.
#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <numbers>
#include <random>
#include <tuple>

#include "app/engine_state.h"
#include "app/engine_trunc.h"
#include "gfx/gfx_circle.h"
#include "gfx/gfx_circle_octant.h"
#include "gfx/gfx_clip.h"
#include "gfx/gfx_fill.h"
#include "gfx/gfx_line.h"
#include "platform/plat_rand.h"
#include "tests/sources/b20/b20_fixture.h"

namespace {

bool mirrored(const uint32_t* f, int32_t w, int32_t h)
{
    for (int32_t y = 0; y < h; y++)
        for (int32_t x = 0; x < w / 2; x++)
            if (f[(size_t)y * w + x] != f[(size_t)y * w + w - 1 - x])
                return false;
    return true;
}

TEST_F(B20Test, BeadsStartLeftOfTheCentreAtTheirSlotsHeight)
{
    at(1920, 1080);
    for (int32_t i = 0; i < 16; i++) {
        EXPECT_EQ(src_b20_fx_beads(st(), frame(0), 1, 0), 1);
        const src_b20_bead& b = st()->beads[i];
        EXPECT_EQ(b.x, 928);
        EXPECT_EQ(b.y, 36 + 73 * (i % 15)) << i;
        EXPECT_GE(b.speed, 1);
        EXPECT_LE(b.speed, 5);
    }
    EXPECT_EQ(src_b20_bead_next, 16);
    // One bead alone: its mirror image at 991.
    src_b20_forget();
    at(1920, 1080);
    src_b20_fx_beads(st(), frame(0), 1, 0);
    EXPECT_TRUE(mirrored(frame(0), 1920, 1080));
    std::vector<uint32_t> want = canvas();
    const uint8_t pink[3] = {255, 0, 132};
    gfx_circle_aa(want.data(), 928, 36, 9, pink, 255);
    gfx_circle_aa(want.data(), 991, 36, 9, pink, 255);
    EXPECT_TRUE(same(frame(0), want.data()));
}

TEST_F(B20Test, ABeadAtTheLeftEdgeIsDrawnThenFreed)
{
    at(640, 480);
    st()->beads[3] = {0, 100, 1};
    src_b20_fx_beads(st(), frame(0), 0, 0);
    std::vector<uint32_t> want = canvas();
    const uint8_t pink[3] = {255, 0, 132};
    gfx_circle_aa(want.data(), 0, 100, 4, pink, 255);
    gfx_circle_aa(want.data(), 639, 100, 4, pink, 255);
    EXPECT_TRUE(same(frame(0), want.data()));
    fill(frame(0), 0);
    EXPECT_EQ(src_b20_fx_beads(st(), frame(0), 0, 1), 1);
    EXPECT_LT(st()->beads[3].x, 0);
    EXPECT_TRUE(blank(frame(0)));
}

TEST_F(B20Test, BelowWidth640ASlowBeadStaysPut)
{
    at(320, 240);
    st()->beads[0] = {100, 20, 1};   // 320 x 1 / 640 = 0
    st()->beads[1] = {100, 40, 2};   // 1 a step
    src_b20_fx_beads(st(), frame(0), 0, 10);
    EXPECT_EQ(st()->beads[0].x, 100);
    EXPECT_EQ(st()->beads[1].x, 90);
}

TEST_F(B20Test, BeadsOfTwoChainsAreNeverLinked)
{
    at(640, 480);
    st()->beads[14] = {200, 400, 1};
    st()->beads[15] = {250, 100, 1};
    src_b20_fx_beads(st(), frame(0), 0, 0);
    std::vector<uint32_t> want = canvas();
    const uint8_t pink[3] = {255, 0, 132};
    for (auto [x, y] : {std::pair<int, int>{200, 400}, {250, 100}}) {
        gfx_circle_aa(want.data(), x, y, 4, pink, 255);
        gfx_circle_aa(want.data(), 639 - x, y, 4, pink, 255);
    }
    EXPECT_TRUE(same(frame(0), want.data()));
    // Within a chain the link skips free beads.
    st()->beads[16] = {-1, 0, 1};
    st()->beads[17] = {250, 300, 1};
    fill(frame(0), 0);
    src_b20_fx_beads(st(), frame(0), 0, 0);
    gfx_line_aa_dotted(want.data(), 250, 104, 250, 296, 2, pink, 255, 0);
    gfx_line_aa_dotted(want.data(), 389, 104, 389, 296, 2, pink, 255, 0);
    gfx_circle_aa(want.data(), 250, 300, 4, pink, 255);
    gfx_circle_aa(want.data(), 389, 300, 4, pink, 255);
    EXPECT_TRUE(same(frame(0), want.data()));
}

TEST_F(B20Test, ANoteOnALiveBeadRestartsIt)
{
    at(640, 480);
    st()->beads[0] = {50, 999, 5};
    src_b20_fx_beads(st(), frame(0), 1, 0);
    EXPECT_EQ(st()->beads[0].x, 320 - 32);
    EXPECT_EQ(st()->beads[0].y, 16);
}

TEST_F(B20Test, NestedCirclesGrowTo400In78Steps)
{
    at(1920, 1080);
    EXPECT_EQ(src_b20_fx_circles(st(), frame(0), 1, 1), 1);
    EXPECT_EQ(src_b20_e8_extent, 8.0f);
    EXPECT_EQ(src_b20_e8_reverse, 1);
    EXPECT_FLOAT_EQ(src_b20_e8_rotation, -0.005f);
    // The figure: radius 18 from the centre, drawn by the recursion.
    std::vector<uint32_t> want = canvas();
    src_b20_state copy = *st();
    copy.nest_path_x = 960;
    copy.nest_path_y = 540;
    const uint8_t lime[3] = {128, 255, 0};
    src_b20_nested_circles(&copy, want.data(), 960, 540, 18, lime, src_b20_e8_rotation, src_b20_e8_divisor, 3, 6);
    EXPECT_TRUE(same(frame(0), want.data()));

    int32_t steps = 1;
    while (src_b20_fx_circles(st(), frame(0), 0, 1))
        steps++;
    EXPECT_EQ(steps + 1, 78) << "the frame holding the 78th step stops";
    EXPECT_EQ(src_b20_e8_extent, 400.5f);

    // One frame of all 78 steps; the next note turns the other way.
    const float turned = src_b20_e8_rotation;
    EXPECT_EQ(src_b20_fx_circles(st(), frame(0), 1, 78), 0);
    EXPECT_EQ(src_b20_e8_extent, 400.5f);
    EXPECT_EQ(src_b20_e8_reverse, 0);
    EXPECT_GT(src_b20_e8_rotation, turned);
}

// A circle of radius 0 puts its children on its centre: two levels of three
// are the circle, then per child its circle and the lines to its own three
// children and to itself, all at the centre. An angle that is not a finite
// number puts them nowhere.
TEST_F(B20Test, NestedCirclesOfNoRadiusStayOnTheirCentre)
{
    at(64, 48);
    const uint8_t lime[3] = {128, 255, 0};
    const float inf = INFINITY;
    const struct {
        int32_t x, y;
        float rotation, divisor;
        bool centred;
    } cases[] = {
        {20, 30, 0.0f, 4.0f, true},     {0, 0, -0.005f, 2.0f, true},  {63, 47, 1.5e9f, 3.0f, true},
        {62, 10, -2.0f, 2.5f, true},    {20, 30, inf, 4.0f, false},   {20, 30, -inf, 4.0f, false},
        {20, 30, NAN, 4.0f, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y) + " at " + std::to_string(c.rotation));
        std::vector<uint32_t> got = canvas(), want = canvas();
        for (size_t i = 0; i < got.size(); i++)
            got[i] = want[i] = 0x01020304u * (uint32_t)(i % 61);
        src_b20_state s = *st();
        s.nest_path_x = 5;
        s.nest_path_y = 7;
        src_b20_nested_circles(&s, got.data(), c.x, c.y, 0, lime, c.rotation, c.divisor, 3, 2);
        if (c.centred) {
            EXPECT_EQ(s.nest_point_x, c.x);
            EXPECT_EQ(s.nest_point_y, c.y);
            int32_t px = 5, py = 7;
            gfx_circle_aa(want.data(), c.x, c.y, 0, lime, 255);
            for (int k = 0; k < 3; k++) {
                gfx_circle_aa(want.data(), c.x, c.y, 0, lime, 255);
                for (int j = 0; j < 4; j++) {
                    gfx_line_aa(want.data(), px, py, c.x, c.y, src_b20_white, 255, 0);
                    px = c.x;
                    py = c.y;
                }
            }
            EXPECT_TRUE(same(got.data(), want.data()));
        } else {
            EXPECT_EQ(s.nest_point_x, INT32_MIN);
            EXPECT_EQ(s.nest_point_y, INT32_MIN);
        }
    }
}

// The nested circles drawn one by one, written out plainly: each circle,
// then per child its figure and the line from the path's last point to it.
struct plain_nest {
    uint32_t* frame;
    const uint8_t* colour;
    float rotation, divisor;
    int32_t children;
    int32_t path_x, path_y, point_x, point_y;

    void draw(int32_t x, int32_t y, int32_t r, int32_t depth)
    {
        if (depth <= 0 || children <= 0)
            return;
        gfx_circle_aa(frame, x, y, r, colour, 255);
        const float q = (float)r / divisor, d = (float)r - q;
        const int32_t rc = engine_trunc32(q);
        const double step = 6.283185306 / children;
        for (float t = 0.0f; t < 6.283185306; t = (float)(t + step)) {
            const float a = t + rotation;
            point_x = engine_trunc32(x + d * std::sin((double)a));
            point_y = engine_trunc32(y + d * std::cos((double)a));
            draw(point_x, point_y, rc, depth - 1);
            gfx_line_aa(frame, path_x, path_y, point_x, point_y, src_b20_white, 255, 0);
            path_x = point_x;
            path_y = point_y;
        }
    }
};

// Figures whose circles all have radius 0, or shrink to it a level or more
// down, against the plain drawing: centres inside, on and next to the last
// column and row, the first ones, the corners and off the frame; clip
// windows around the centre; paths from afar and from the centre; one to
// six levels of one to four children; dim frames whose bytes run out after
// a few fades. The frame and the last point and path match exactly.
TEST_F(B20Test, NestedCirclesOfNoRadiusDrawWhatTheirCirclesAndLinesDrawOneByOne)
{
    at(64, 48);
    const uint8_t lime[3] = {128, 255, 0};
    const struct {
        int32_t x, y, r;
    } centres[] = {{20, 30, 0}, {62, 46, 0}, {63, 20, 0}, {20, 47, 0}, {0, 0, 0},    {63, 47, 0},   {-1, 5, 0},
                   {5, 48, 0},  {1, 1, 0},   {32, 24, 1}, {62, 10, 2}, {40, 20, 9}, {32, 24, 40}, {3, 44, 5}};
    const int32_t clips[][2] = {{0, 0}, {20, 30}, {21, 31}, {63, 0}};
    const struct {
        float rotation, divisor;
    } turns[] = {{0.0f, 4.0f}, {-0.005f, 2.0f}, {1.5e9f, 3.0f}, {0.3f, INFINITY}, {0.0f, -3.0f}};
    int k = 0;
    for (const auto& c : centres)
        for (const auto& clip : clips)
            for (int32_t depth : {1, 2, 3, 6})
                for (int32_t children : {1, 3, 4}) {
                    const auto& turn = turns[k % 5];
                    const int32_t from = k++ % 3;
                    SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y) + " r " + std::to_string(c.r) +
                                 " clip " + std::to_string(clip[0]) + "," + std::to_string(clip[1]) + " depth " +
                                 std::to_string(depth) + " children " + std::to_string(children));
                    std::vector<uint32_t> got = canvas(), want = canvas();
                    for (size_t i = 0; i < got.size(); i++)
                        got[i] = want[i] = 0x01020304u * (uint32_t)(i % 61) + (i % 7 ? 0x00F0F0F0u : 0);
                    const int32_t px = from == 0 ? 5 : from == 1 ? c.x : 70, py = from == 0 ? 7 : from == 1 ? c.y : -3;
                    gfx_clip_x0 = clip[0];
                    gfx_clip_y0 = clip[1];
                    src_b20_state s = *st();
                    s.nest_path_x = px;
                    s.nest_path_y = py;
                    src_b20_nested_circles(&s, got.data(), c.x, c.y, c.r, lime, turn.rotation, turn.divisor, children,
                                           depth);
                    plain_nest p{want.data(), lime, turn.rotation, turn.divisor, children, px, py, 0, 0};
                    p.draw(c.x, c.y, c.r, depth);
                    gfx_clip_x0 = gfx_clip_y0 = 0;
                    ASSERT_TRUE(same(got.data(), want.data()));
                    EXPECT_EQ(std::tie(s.nest_point_x, s.nest_point_y, s.nest_path_x, s.nest_path_y),
                              std::tie(p.point_x, p.point_y, p.path_x, p.path_y));
                }
}

TEST_F(B20Test, RaysFollowTheRenderHeight)
{
    struct ray_case {
        int32_t w, h, circle, fixed, divisor, ring;
    };
    const ray_case cases[] = {
        {640, 480, 60, 64, 500, 4},
        {1280, 720, 90, 96, 750, 6},
        {1024, 768, 96, 102, 800, 6},
        {1920, 1080, 135, 144, 1125, 9},
    };
    for (const ray_case& c : cases) {
        SCOPED_TRACE(c.h);
        src_b20_forget();
        at(c.w, c.h);
        src_b20_ray_points = 0;
        EXPECT_EQ(src_b20_fx_rays(st(), frame(0), 1, 0, 0), 1);
        EXPECT_EQ(src_b20_e7_radius, (float)c.circle);
        EXPECT_EQ(src_b20_e7_fade, 256);
        // P 0: every ray the fixed length, 5 points a pixel.
        EXPECT_NEAR((double)src_b20_ray_points, 32.0 * 5 * c.fixed, 32.0);
        std::vector<uint32_t> want = canvas();
        const uint8_t white[3] = {255, 255, 255};
        gfx_circle_aa_random(want.data(), c.w / 2, c.h / 2, c.circle, 256, white, 255);
        for (const src_b20_ray& r : st()->rays)
            src_b20_draw_ray(st(), want.data(), r.angle, (float)(sin((double)r.phase) / c.divisor), (float)c.fixed,
                             (float)c.circle, white);
        EXPECT_TRUE(same(frame(0), want.data()));
        // A ray of no length: its ring alone, its radius beyond the circle.
        std::vector<uint32_t> ring = canvas(), ring_want = canvas();
        src_b20_draw_ray(st(), ring.data(), 0.0f, 0.0f, -5.0f, 100.0f, white);
        const uint8_t yellow[3] = {255, 255, 0};
        gfx_circle_aa(ring_want.data(), c.w / 2, c.h / 2 + 100 + c.ring, c.ring, yellow, 255);
        EXPECT_TRUE(same(ring.data(), ring_want.data()));
    }
}

// A ray's start angle, curl, length and first radius, and clips from the
// frame's corner to past its far corner at 64 x 48.
struct ray_case {
    float a0, k, len, r0;
};
const int32_t ray_clips[][2] = {{0, 0}, {1, 1}, {20, 15}, {31, 0}, {0, 23}, {63, 47}, {64, 48}};

TEST_F(B20Test, ARayIsCutByTheClipPixelByPixel)
{
    // Rays over a grey frame, each point's square inside, across or past
    // the clip's corner and the frame's edges: under a clip from (x0, y0)
    // the frame is the unclipped one there and untouched before it.
    const ray_case rays[] = {
        {0.0f, 0.0f, 40.0f, 0.0f},     {1.5707964f, 0.0f, 60.0f, 2.0f}, {3.926991f, 0.0f, 60.0f, 0.0f},
        {2.3561945f, 0.02f, 80.0f, 5.0f}, {5.5f, -0.03f, 80.0f, 1.5f},  {0.3f, 0.011f, 200.0f, 0.25f},
    };
    at(64, 48);
    const uint8_t white[3] = {255, 255, 255};
    for (const auto& c : ray_clips) {
        SCOPED_TRACE(std::to_string(c[0]) + "," + std::to_string(c[1]));
        std::vector<uint32_t> full = canvas(), cut = canvas();
        for (size_t i = 0; i < full.size(); i++)
            full[i] = cut[i] = 0x00406080u + (uint32_t)(i % 7);
        const std::vector<uint32_t> grey = full;
        for (const ray_case& r : rays)
            src_b20_draw_ray(st(), full.data(), r.a0, r.k, r.len, r.r0, white);
        gfx_clip_x0 = c[0];
        gfx_clip_y0 = c[1];
        for (const ray_case& r : rays)
            src_b20_draw_ray(st(), cut.data(), r.a0, r.k, r.len, r.r0, white);
        gfx_clip_x0 = gfx_clip_y0 = 0;
        EXPECT_NE(full, grey);
        for (int32_t y = 0; y < 48; y++)
            for (int32_t x = 0; x < 64; x++) {
                const size_t i = (size_t)y * 64 + x;
                ASSERT_EQ(cut[i], x >= c[0] && y >= c[1] ? full[i] : grey[i]) << x << "," << y;
            }
    }
}

// A ray drawn the plain way: every point's four pixels through the clipped
// pixel call, the ring after the last point.
void plain_ray(const src_b20_state* st, uint32_t* frame, float a0, float k, float len, float r0, uint32_t value)
{
    const double cx = st->centre_x, cy = st->centre_y;
    float r = r0, a = a0;
    for (; r < r0 + len; r = (float)(r + 0.2), a = a + k) {
        const float x = (float)(cx + std::sin((double)a) * r), y = (float)(cy + std::cos((double)a) * r);
        const int32_t ix = (int32_t)x, iy = (int32_t)y, ix1 = (int32_t)(x + 1.0f), iy1 = (int32_t)(y + 1.0f);
        const float fx = x - (float)ix, fy = y - (float)iy;
        gfx_putpixel_alpha(frame, ix, iy, value, (uint8_t)(int32_t)((1 - fx) * 127 * (1 - fy)));
        gfx_putpixel_alpha(frame, ix1, iy, value, (uint8_t)(int32_t)(fx * 127 * (1 - fy)));
        gfx_putpixel_alpha(frame, ix, iy1, value, (uint8_t)(int32_t)((1 - fx) * 127 * fy));
        gfx_putpixel_alpha(frame, ix1, iy1, value, (uint8_t)(int32_t)(fx * 127 * fy));
    }
    const float rb = r, ab = a + 20 * k;
    const uint8_t ring[3] = {(uint8_t)(value >> 16), (uint8_t)(value >> 8), 0};
    gfx_circle_aa(frame, (int32_t)(cx + std::sin((double)ab) * rb), (int32_t)(cy + std::cos((double)ab) * rb), 0, ring,
                  255);
}

TEST_F(B20Test, ARayMixesThePixelsOfThePlainWalkInAndAcrossTheClip)
{
    // Rays that stay short of the corners, in and across the clip and past
    // the frame's edges, over pixels of every byte value (alpha included):
    // the frame is exactly the one the plain walk gives.
    const ray_case rays[] = {
        {0.0f, 0.0f, 30.0f, 0.0f},      {1.5707964f, 0.0f, 34.0f, 2.0f}, {3.926991f, 0.01f, 35.0f, 0.0f},
        {2.3561945f, 0.02f, 30.0f, 5.0f}, {5.5f, -0.03f, 33.0f, 1.5f},   {0.3f, 0.011f, 36.0f, 0.25f},
        {0.9325f, 0.0f, 39.0f, 0.5f},  // into the last pixel's corner
    };
    const uint8_t colours[][3] = {{255, 255, 255}, {255, 0, 132}, {1, 128, 254}};
    at(64, 48);
    for (const auto& colour : colours)
        for (const auto& c : ray_clips) {
            SCOPED_TRACE(std::to_string(c[0]) + "," + std::to_string(c[1]) + " colour " + std::to_string(colour[1]));
            std::vector<uint32_t> want = canvas(), got = canvas();
            for (size_t i = 0; i < want.size(); i++)
                want[i] = got[i] = (uint32_t)(i * 2654435761u);
            const std::vector<uint32_t> before = want;
            gfx_clip_x0 = c[0];
            gfx_clip_y0 = c[1];
            const uint32_t value = (uint32_t)colour[0] << 16 | (uint32_t)colour[1] << 8 | colour[2];
            for (const ray_case& r : rays) {
                plain_ray(st(), want.data(), r.a0, r.k, r.len, r.r0, value);
                src_b20_draw_ray(st(), got.data(), r.a0, r.k, r.len, r.r0, colour);
            }
            gfx_clip_x0 = gfx_clip_y0 = 0;
            if (c[0] < 64)
                EXPECT_NE(want, before);
            for (size_t i = 0; i < want.size(); i++)
                ASSERT_EQ(got[i], want[i]) << i % 64 << "," << i / 64;
        }
}

// The same float, or both NaN.
bool same_float(float u, float v)
{
    return (std::isnan(u) && std::isnan(v)) || std::bit_cast<uint32_t>(u) == std::bit_cast<uint32_t>(v);
}

// The point as the library's sine and cosine put it, against the quick one.
struct place_tally {
    int64_t points = 0, quick = 0;
    void check(double cx, double cy, float a, float r)
    {
        float x, y;
        quick += src_b20_ray_point(cx, cy, a, r, &x, &y);
        points++;
        const float want_x = (float)(cx + std::sin((double)a) * r), want_y = (float)(cy + std::cos((double)a) * r);
        ASSERT_TRUE(same_float(x, want_x) && same_float(y, want_y))
            << cx << "," << cy << " a " << a << " r " << r << ": " << x << "," << y << " not " << want_x << ","
            << want_y;
    }
};

TEST_F(B20Test, ARayPointIsWhereTheLibrarysSineAndCosinePutIt)
{
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    struct point_case {
        double cx, cy;
        float a, r;
        bool quick;
    };
    const point_case cases[] = {
        {32, 24, 0.0f, 6.0f, true},                    // straight down
        {32, 24, 1.5707964f, 40.0f, true},             // a quarter turn
        {32, 24, -3.1415927f, 17.2f, true},            // half a turn back
        {32, 24, 0.012271846f, 10.0f, true},           // pi / 256, where the table row changes
        {32, 24, 9999.5f, 20.0f, true},                // the quick range's ends
        {32, 24, -9999.5f, 20.0f, true},               //
        {32, 24, 10000.5f, 20.0f, false},              // past them: the library
        {32, 24, -1e30f, 5.0f, false},                 //
        {32, 24, nan, 5.0f, false},                    //
        {32, 24, inf, 5.0f, false},                    //
        {1 + 0x1p-24, 0, 0.0f, 1.0f, false},           // x halfway between two floats
        {0, 1 - 0x1p-24, 0.0f, 1.0f, false},           // y halfway
        {32, 24, 0.7f, 0.0f, true},                    // no radius: the centre
        {32, 24, 0.7f, -12.5f, true},                  // a radius below zero
        {32, 24, 0.5f, inf, true},                     // an endless one
        {960, 540, 2.0f, 1101.0f, true},               // a 1920 x 1080 frame's corner
        {-5, 1e6, -2.5f, 3e5f, true},                  // far off the frame
    };
    for (const point_case& c : cases) {
        SCOPED_TRACE(std::to_string(c.a) + " r " + std::to_string(c.r));
        float x, y;
        EXPECT_EQ(src_b20_ray_point(c.cx, c.cy, c.a, c.r, &x, &y), c.quick);
        place_tally().check(c.cx, c.cy, c.a, c.r);
    }
    // Angles across four turns each way at radii out to a big frame's
    // corner, and the float angles next to every change of table row.
    place_tally all;
    for (const double centre : {24.0, 540.0})
        for (const float r : {0.25f, 6.0f, 17.4f, 39.9f, 1101.0f})
            for (float a = -25.0f; a < 25.0f; a += 0.0013f)
                ASSERT_NO_FATAL_FAILURE(all.check(centre + 8, centre, a, r));
    for (int32_t q = -1100; q <= 1100; q++) {
        float a = (float)((q + 0.5) * std::numbers::pi / 128);
        for (int i = 0; i < 3; i++)
            a = std::nextafter(a, -100.0f);
        for (int i = 0; i < 6; i++, a = std::nextafter(a, 100.0f))
            ASSERT_NO_FATAL_FAILURE(all.check(32, 24, a, 30.0f));
    }
    // Nearly every point is settled without the library.
    EXPECT_GT(all.quick, all.points * 99 / 100) << all.quick << " of " << all.points;
}

TEST_F(B20Test, RaysOfAnyAngleAndCurlMixAsThePlainWalkDoes)
{
    // Rays at angles far from the first turn, curling either way by up to
    // a tenth of a radian a point, from radii below zero and out to the
    // frame's edges, at two frame sizes and every clip: the frame is exactly
    // the plain walk's.
    std::mt19937 draw(20);
    const auto uniform = [&](double lo, double hi) { return (float)(lo + (hi - lo) * (draw() / 4294967296.0)); };
    const int32_t sizes[][2] = {{64, 48}, {33, 20}};
    for (const auto& size : sizes) {
        at(size[0], size[1]);
        const double far = std::hypot((double)(size[0] - size[0] / 2), (double)(size[1] - size[1] / 2));
        for (const auto& c : ray_clips) {
            SCOPED_TRACE(std::to_string(size[0]) + " clip " + std::to_string(c[0]) + "," + std::to_string(c[1]));
            std::vector<uint32_t> want = canvas(), got = canvas();
            for (size_t i = 0; i < want.size(); i++)
                want[i] = got[i] = (uint32_t)(i * 2246822519u);
            gfx_clip_x0 = c[0];
            gfx_clip_y0 = c[1];
            for (int32_t i = 0; i < 24; i++) {
                const float a0 = uniform(-60, 60), k = uniform(-0.1, 0.1), r0 = uniform(-4, far / 2);
                const float len = uniform(0, far - 1 - r0);
                const uint8_t colour[3] = {(uint8_t)draw(), (uint8_t)draw(), (uint8_t)draw()};
                const uint32_t value = (uint32_t)colour[0] << 16 | (uint32_t)colour[1] << 8 | colour[2];
                plain_ray(st(), want.data(), a0, k, len, r0, value);
                src_b20_draw_ray(st(), got.data(), a0, k, len, r0, colour);
            }
            gfx_clip_x0 = gfx_clip_y0 = 0;
            for (size_t i = 0; i < want.size(); i++)
                ASSERT_EQ(got[i], want[i]) << i % size[0] << "," << i / size[0];
        }
    }
}

TEST_F(B20Test, BurstsTurnEachWayInTurnAndIgnoreEarlyTriggers)
{
    at(640, 480);
    src_b20_fx_rays(st(), frame(0), 1, 1, 0);
    EXPECT_EQ(src_b20_e7_fade, 252) << "the trigger frame advances";
    EXPECT_EQ(st()->rays[0].spin, 0.005f);
    EXPECT_FLOAT_EQ(st()->rays[0].angle, 0.005f);
    src_b20_fx_rays(st(), frame(0), 1, 0, 0);
    EXPECT_EQ(src_b20_e7_bursts, 1) << "fade 252: ignored";
    EXPECT_EQ(src_b20_e7_fade, 252);
    int32_t steps = 1;
    while (src_b20_e7_fade > 28) {
        src_b20_fx_rays(st(), frame(0), 0, 1, 0);
        steps++;
    }
    EXPECT_EQ(steps, 57);
    src_b20_fx_rays(st(), frame(0), 1, 0, 0);
    EXPECT_EQ(src_b20_e7_bursts, 2);
    EXPECT_EQ(st()->rays[5].spin, -0.005f);
    EXPECT_EQ(src_b20_fx_rays(st(), frame(0), 0, 64, 0), 0);
}

TEST_F(B20Test, RaysOfNoLengthKeepTheirRingsAndLongOnesStopAtTheCorners)
{
    at(640, 480);
    src_b20_ray_points = 0;
    src_b20_fx_rays(st(), frame(0), 1, 0, -1000);
    EXPECT_EQ(src_b20_ray_points, 0);
    EXPECT_FALSE(blank(frame(0)));
    // The longest size: at most 5 points a pixel out to the farthest corner.
    src_b20_e7_fade = 0;
    src_b20_ray_points = 0;
    src_b20_fx_rays(st(), frame(0), 1, 0, INT32_MAX);
    const double corner = std::hypot(320.0, 240.0) + 4;
    EXPECT_GT(src_b20_ray_points, 0);
    EXPECT_LE((double)src_b20_ray_points, 32 * (5 * (corner - 60) + 2));
}

TEST_F(B20Test, RingsRiseAndTheOldestGivesWay)
{
    at(640, 480);
    src_b20_fx_rings(st(), frame(0), 1, 1);
    EXPECT_EQ(st()->ring_y[0], 480 - 10 - 8) << "rises before it is drawn";
    EXPECT_GE(st()->ring_x[0], 10);
    EXPECT_LE(st()->ring_x[0], 629);
    for (int32_t i = 0; i < B20_RINGS; i++)
        st()->ring_y[i] = 200;
    st()->ring_pos = 5;
    src_b20_fx_rings(st(), frame(0), 1, 0);
    EXPECT_EQ(st()->ring_y[5], 470);
    EXPECT_EQ(st()->ring_pos, 6);
    // A ring ends one rise above the top.
    st()->ring_y[7] = 3;
    src_b20_fx_rings(st(), frame(0), 0, 5);
    EXPECT_EQ(st()->ring_y[7], -5);
}

TEST_F(B20Test, TheSpiralFadesIn20Steps)
{
    at(640, 480);
    const int32_t levels[] = {29, 26, 23, 21, 19, 17, 15, 13, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0};
    for (int32_t i = 0; i < 20; i++) {
        fill(frame(0), 0);
        EXPECT_EQ(src_b20_fx_spiral(st(), frame(0), i == 0, 1), levels[i] > 0) << i;
        EXPECT_EQ(src_b20_e5_level, levels[i]) << i;
        if (i == 0) {
            uint32_t red = 0, blue = 0;
            for (int32_t p = 0; p < 640 * 480; p++) {
                EXPECT_EQ(frame(0)[p] & 0xFF00, 0u);
                red = std::max(red, frame(0)[p] >> 16 & 255);
                blue = std::max(blue, frame(0)[p] & 255);
            }
            EXPECT_TRUE(red > 100 && red <= 116) << red;
            EXPECT_TRUE(blue > 125 && blue <= 145) << blue;
        }
    }
    EXPECT_TRUE(blank(frame(0))) << "the last frame in black";
    // Run at level 0 without a trigger: once in black, stopped.
    fill(frame(0), 0);
    EXPECT_EQ(src_b20_fx_spiral(st(), frame(0), 0, 1), 0);
    EXPECT_TRUE(blank(frame(0)));
    EXPECT_NEAR(src_b20_e5_angle, -2.31, 1e-5);
    // A far angle: the loop still ends.
    src_b20_e5_angle = -5e6f;
    EXPECT_EQ(src_b20_fx_spiral(st(), frame(0), 1, 0), 1);
}

TEST_F(B20Test, BurstParticlesStartBesideTheCentreAndFlyOut)
{
    at(640, 480);
    st()->trail_head_x = 320;
    st()->trail_head_y = 240;
    src_b20_fx_burst(st(), frame(0), 1, 0);
    EXPECT_EQ(st()->trail_head_x, 321);
    EXPECT_EQ(st()->trail_head_y, 239);
    int32_t live = -1;
    for (int32_t s = 0; s < B20_BURSTS; s++)
        if (st()->burst_age[s] == 0)
            live = s;
    ASSERT_GE(live, 0);
    EXPECT_EQ(st()->burst_x[live], 321);
    EXPECT_EQ(st()->burst_y[live], 239);
    // n 0: particles still move by their age.
    st()->burst_x[live] = 420;
    st()->burst_age[live] = 10;
    src_b20_fx_burst(st(), frame(0), 0, 0);
    EXPECT_EQ(st()->burst_x[live], 320 + 100 * 266 / 256);
    EXPECT_EQ(st()->burst_age[live], 10);
}

TEST_F(B20Test, BurstsWithEverySlotLiveSpawnNothing)
{
    at(640, 480);
    for (int32_t s = 0; s < B20_BURSTS; s++) {
        st()->burst_x[s] = 10 + s;
        st()->burst_y[s] = 20;
        st()->burst_age[s] = 0;
    }
    src_b20_state copy = *st();
    std::vector<uint32_t> quiet = canvas();
    src_b20_fx_burst(&copy, quiet.data(), 0, 0);
    src_b20_fx_burst(st(), frame(0), 1, 0);
    EXPECT_TRUE(same(frame(0), quiet.data()));
}

TEST_F(B20Test, AParticleLeavingInItsTriggerFrameShowsOnlyTheFlash)
{
    at(640, 480);
    st()->trail_head_x = 639;
    st()->trail_head_y = 200;
    src_b20_fx_burst(st(), frame(0), 1, 1);
    for (int32_t s = 0; s < B20_BURSTS; s++)
        EXPECT_EQ(st()->burst_age[s], -1);
    std::vector<uint32_t> want = canvas();
    const uint8_t white[3] = {255, 255, 255};
    gfx_circle_aa(want.data(), 639, 200, 32, white, 255);
    EXPECT_TRUE(same(frame(0), want.data()));
}

// Golden frames of the later effects started by their letter keys (the
// trigger frame and 10 steps on), and of all eleven channels at once.
TEST_F(B20Test, GoldenFramesOfTheLaterEffects)
{
    const std::pair<char, int> effects[] = {{'D', 3}, {'F', 5}, {'G', 6}, {'H', 7}, {'I', 8}, {'J', 9}};
    for (auto [w, h] : {std::pair<int, int>{640, 480}, {1920, 1080}})
        for (auto [letter, channel] : effects) {
            SCOPED_TRACE(channel);
            golden_run(w, h, std::string(1, letter), "fx" + std::to_string(channel));
        }
}

TEST_F(B20Test, GoldenFramesOfAllChannels)
{
    for (auto [w, h] : {std::pair<int, int>{640, 480}, {1920, 1080}})
        golden_run(w, h, "BCDFGHIJKMN", "all");
}

}  // namespace
