// The particles' tile and coil: corners, the bar's proportions, the logo
// test and its bounds, the fade to the logo colour, the coil's fill, and
// the quick test of shapes wholly off the frame.
#include <cmath>
#include <cstring>
#include <vector>

#include "app/engine_state.h"
#include "app/engine_trunc.h"
#include "r3d/r3d_fill_polygon.h"
#include "sources/client_logo/particles_shapes.h"
#include "tests/sources/source_harness.h"

namespace {

#define PT_WHITE 0xFFFFFFFFu

struct ParticlesShapes : SourceTest {
    void SetUp() override
    {
        SourceTest::SetUp();
        size(128, 96);
        map([](int32_t x, int32_t y) { return 0xFF000000u | (uint32_t)x << 16 | (uint32_t)y << 8 | 0x11u; });
    }
    void TearDown() override
    {
        particles_pic_map = {};   // the harness owns the picture
        SourceTest::TearDown();
    }
    void map(const pixel_fn& fn) { particles_pic_map = *make_pic32(width(), height(), fn); }
    int32_t tile(float x, float y, float size, uint8_t* logo, float a = 0, int32_t variant = 0)
    {
        const uint8_t colour[3] = {10, 20, 30};
        return particles_draw_tile(frame(0), variant, x, y, 0, size, colour, 0, logo, a, 0.3f, 0.2f, 255);
    }
};

TEST_F(ParticlesShapes, WithoutATurnASquaresCornersLieOnTheAxes)
{
    vec2 c[4];
    particles_tile_corners(0, 50, 40, 3, 0, 0, 0, c);
    const float want[4][2] = {{50, 46}, {56, 40}, {50, 34}, {44, 40}};
    for (int k = 0; k < 4; k++) {
        EXPECT_NEAR(c[k].x, want[k][0], 1e-5f) << k;
        EXPECT_NEAR(c[k].y, want[k][1], 1e-5f) << k;
    }
    // A bar: diagonals 2.5 r long crossing at 54 degrees; a turn in the
    // plane alone (c) keeps both.
    particles_tile_corners(1, 0, 0, 4, 0.0f, 0.0f, 1.1f, c);
    for (int k = 0; k < 2; k++)
        EXPECT_NEAR(std::hypot(c[k].x - c[k + 2].x, c[k].y - c[k + 2].y), 2.5f * 8, 1e-3f);
    const float d0x = c[2].x - c[0].x, d0y = c[2].y - c[0].y, d1x = c[3].x - c[1].x, d1y = c[3].y - c[1].y;
    const float cosine = (d0x * d1x + d0y * d1y) / (std::hypot(d0x, d0y) * std::hypot(d1x, d1y));
    EXPECT_NEAR(std::fabs(cosine), std::cos(1.5707963f - 0.6283185f), 1e-4f);
}

TEST_F(ParticlesShapes, Size15CanHitAnd15Point5NeverDoes)
{
    uint8_t logo[3] = {1, 2, 3};
    EXPECT_EQ(tile(64, 48, 15, logo), 1);
    EXPECT_EQ(logo[0], 64);
    EXPECT_EQ(logo[1], 48);
    EXPECT_EQ(logo[2], 0x11);
    EXPECT_EQ(tile(64, 48, 15.5f, logo), 0);
    EXPECT_EQ(tile(64, 48, NAN, logo), 0);
    // A null colour pointer still reports the hit.
    EXPECT_EQ(tile(64, 48, 4, nullptr), 1);
}

TEST_F(ParticlesShapes, ACornerAtMinusHalfIsTestedAtColumnZero)
{
    // Size 2, no turn: the left corner at x - 4 = -0.5, pixel column 0.
    const uint8_t colour[3] = {1, 2, 3};
    auto hit = [&](float x, float y) {
        uint8_t logo[3] = {};
        return particles_draw_tile(frame(0), 0, x, y, 0, 2, colour, 0, logo, 0, 0, 0, 255);
    };
    EXPECT_EQ(hit(3.5f, 40), 1);
    map([](int32_t x, int32_t y) { return x == 0 && y == 40 ? PT_WHITE : 0xFF102030u; });
    EXPECT_EQ(hit(3.5f, 40), 0);
    // Past -1 the corner leaves the frame; so does one at the bottom row's
    // end.
    map([](int32_t, int32_t) { return 0xFF102030u; });
    EXPECT_EQ(hit(3.5f, 40), 1);
    EXPECT_EQ(hit(2.9f, 40), 0);
    EXPECT_EQ(hit(64, 96 - 4.0f), 0);
    EXPECT_EQ(hit(64, 96 - 4.5f), 1);
}

TEST_F(ParticlesShapes, ACentreOnWhiteGivesZeroAndWritesNothing)
{
    map([](int32_t x, int32_t y) { return x == 64 && y == 48 ? PT_WHITE : 0xFF405060u; });
    uint8_t logo[3] = {7, 8, 9};
    EXPECT_EQ(tile(64.5f, 48.5f, 5, logo), 0);
    EXPECT_EQ(logo[0], 7);
    EXPECT_EQ(logo[2], 9);
    EXPECT_EQ(tile(70.5f, 48.5f, 2, logo), 1);
    EXPECT_EQ(logo[0], 0x40);
    // A map that is not the working frame's size, or not 32-bit: no hit.
    particles_pic_map.width = width() - 1;
    EXPECT_EQ(tile(70.5f, 48.5f, 2, logo), 0);
    particles_pic_map.width = width();
    particles_pic_map.height = height() - 1;
    EXPECT_EQ(tile(70.5f, 48.5f, 2, logo), 0);
    particles_pic_map.height = height();
    particles_pic_map.kind = PIC_8BIT;
    EXPECT_EQ(tile(70.5f, 48.5f, 2, logo), 0);
}

TEST_F(ParticlesShapes, AStuckTileFadesToTheLogoColourIn2000Ms)
{
    const uint8_t colour[3] = {200, 100, 0};
    struct when {
        int32_t ms;
        uint32_t pixel;
    };
    for (when w : std::vector<when>{{1000, 0x969616u}, {0, 0xC86400u}, {2000, 0x64C82Cu}, {9000, 0x64C82Cu},
                                    {-500, 0xC86400u}, {500, 0xAF7D0Bu}}) {
        uint8_t logo[3] = {100, 200, 44};
        engine_time_ms = 70000 + w.ms;
        fill(frame(0), 0);
        particles_draw_tile(frame(0), 0, 64, 48, 0, 10, colour, 70000, logo, 0, 0, 0, 255);
        EXPECT_EQ(pixel(0, 64, 48), w.pixel) << w.ms;
    }
    // Without a stick time the colour stays.
    uint8_t logo[3] = {100, 200, 44};
    fill(frame(0), 0);
    particles_draw_tile(frame(0), 0, 64, 48, 0, 10, colour, 0, logo, 0, 0, 0, 255);
    EXPECT_EQ(pixel(0, 64, 48), 0xC86400u);
}

TEST_F(ParticlesShapes, TheCoilFillsOneBandAndReportsNothing)
{
    const uint8_t colour[3] = {0, 90, 200};
    fill(frame(0), 0);
    uint8_t logo[3] = {1, 1, 1};
    EXPECT_EQ(particles_draw_coil(frame(0), 32, 40, 30, 0, 6, colour, 5, logo, 0.4f, 1.2f, 0.3f, 255), 0);
    EXPECT_EQ(logo[0], 1);
    int32_t lit = 0;
    for (int32_t i = 0; i < width() * height(); i++) {
        if (frame(0)[i] == 0)
            continue;
        ASSERT_EQ(frame(0)[i], 0x005AC8u);
        lit++;
    }
    EXPECT_GT(lit, 50);
    // The variant counts modulo 16 for the pitch and 4 for the step.
    std::vector<uint32_t> a(frame(0), frame(0) + width() * height());
    fill(frame(0), 0);
    particles_draw_coil(frame(0), 0, 40, 30, 0, 6, colour, 0, nullptr, 0.4f, 1.2f, 0.3f, 255);
    EXPECT_EQ(std::vector<uint32_t>(frame(0), frame(0) + width() * height()), a);
    fill(frame(0), 0);
    particles_draw_coil(frame(0), 5, 40, 30, 0, 6, colour, 0, nullptr, 0.4f, 1.2f, 0.3f, 255);
    EXPECT_NE(std::vector<uint32_t>(frame(0), frame(0) + width() * height()), a);
    particles_draw_coil(frame(0), -7, 40, 30, 0, 6, nullptr, 0, nullptr, 0.4f, 1.2f, 0.3f, 300);
}

// Shapes placed about every edge of the frame, from a few pixels on it to
// a few pixels past the quick test's bound, and at far, huge, infinite and
// NaN places and angles: each draw gives the frame and the logo result of
// its outline filled and tested point by point, whether or not the quick
// test finds it off the frame.
TEST_F(ParticlesShapes, ShapesOffTheFrameDrawAndTestExactlyAsTheirOutlines)
{
    map([](int32_t, int32_t) { return 0xFF203040u; });
    const particles_frame f{frame(0), width(), height()};
    const float w = (float)width(), h = (float)height();
    const uint8_t colour[3] = {10, 200, 30};
    struct shape {
        bool coil;
        int32_t variant;
        float size, a, b, c;
    };
    // Without a turn a square's corners and a bar's (turned by the bar's
    // own 0.314) reach out along the axes as far as the bound allows.
    const shape shapes[] = {
        {false, 0, 3, 0, 0, 0},        {false, 0, 7.5f, 0.4f, 1.2f, 0.3f}, {false, 1, 15, 0.3141593f, 0, 0},
        {false, 1, 40, 5.5f, 3.1f, -2.2f}, {false, 0, 0.5f, 0.1f, 0.2f, 0.3f}, {false, 1, -6, 1, 2, 3},
        {false, 0, 10, 1.5707964f, 0, 0}, {true, 0, 6, 0.4f, 1.2f, 0.3f},     {true, 32, 10, 0, 0, 0},
        {true, 5, 3, 2.5f, 0.9f, -1.3f},  {true, 15, 12, 1.7f, 2.9f, 0.6f},  {true, 0, 10, 0, 1.5707964f, 0},
        {true, 7, 2, 0, 1.5707964f, 1.5707964f},
    };
    const float huge = 3e38f, inf = INFINITY, nan = NAN;
    int32_t quick = 0, full = 0, lit = 0;
    std::vector<uint32_t> want((size_t)width() * height());
    const std::vector<uint32_t> blank(want.size(), 0x01020304u);
    const size_t bytes = want.size() * sizeof want[0];
    auto check = [&](const shape& s, float x, float y, float a, int32_t level) {
        fill(frame(0), 0x01020304u);
        std::fill(want.begin(), want.end(), 0x01020304u);
        uint8_t logo[3] = {7, 8, 9}, want_logo[3] = {7, 8, 9};
        int32_t got = 0, want_hit = 0;
        bool off;
        if (s.coil) {
            off = particles_coil_off_frame(f, s.variant, x, y, s.size, a, s.b, s.c);
            got = particles_draw_coil_on(f, s.variant, x, y, 0, s.size, colour, 0, logo, a, s.b, s.c, level);
            vec2 pts[PARTICLES_COIL_POINTS];
            particles_coil_points(s.variant, x, y, s.size, a, s.b, s.c, pts);
            r3d_fill_polygon_on(want.data(), width(), height(), colour, pts, PARTICLES_COIL_POINTS, level);
        } else {
            off = particles_tile_off_frame(f, s.variant, x, y, s.size, a, s.b, s.c);
            got = particles_draw_tile_on(f, s.variant, x, y, 0, s.size, colour, 0, logo, a, s.b, s.c, level);
            vec2 pts[5];
            particles_tile_corners(s.variant, x, y, s.size, a, s.b, s.c, pts);
            r3d_fill_polygon_on(want.data(), width(), height(), colour, pts, 4, level);
            pts[4] = {(pts[0].x + pts[1].x + pts[2].x + pts[3].x) * 0.25f,
                      (pts[0].y + pts[1].y + pts[2].y + pts[3].y) * 0.25f};
            want_hit = 2.0f * s.size <= 30.0f;
            for (const vec2& p : pts) {
                const int32_t px = engine_trunc32(p.x), py = engine_trunc32(p.y);
                want_hit = want_hit && px >= 0 && py >= 0 && px < width() && py < height();
            }
            if (want_hit) {
                want_logo[0] = 0x20;
                want_logo[1] = 0x30;
                want_logo[2] = 0x40;
            }
        }
        (off ? quick : full)++;
        ASSERT_EQ(memcmp(frame(0), want.data(), bytes), 0) << s.coil << " " << s.variant << " " << s.size << " at " << x << ", " << y
                                    << " a " << a << " level " << level << (off ? " (quick)" : "");
        ASSERT_EQ(got, want_hit) << x << ", " << y;
        ASSERT_EQ(memcmp(logo, want_logo, 3), 0) << x << ", " << y;
        lit += memcmp(want.data(), blank.data(), bytes) != 0;
    };
    for (const shape& s : shapes) {
        const double pitch = (s.variant % 16 + 16) % 16 * 0.5 + 4.0;
        const float reach = (float)(std::fabs(2.0 * s.size) * (s.coil ? 1.0 : s.variant ? 1.25 : 1.0) +
                                    (s.coil ? pitch * 31 + 8 : 0.0));
        for (float d = -4.0f; d <= 6.0f; d += 0.25f) {
            // d past the shape's reach from each edge; the last column or
            // row counts as the edge on the right and at the bottom.
            const float edges[4][2] = {{-reach - d, h / 2}, {w + reach + d, h / 3},
                                       {w / 3, -reach - d}, {w / 2, h + reach + d}};
            for (int e = 0; e < 4; e++)
                check(s, edges[e][0], edges[e][1], s.a, (e % 2) ? 140 : 255);
        }
        const float places[][2] = {{huge, h / 2}, {-huge, h / 2}, {w / 2, huge}, {w / 2, -huge},
                                   {inf, h / 2},  {-inf, 5},      {w / 2, inf},  {5, -inf},
                                   {nan, h / 2},  {w / 2, nan},   {-2e9f, 3e9f}, {w / 2, h / 2}};
        for (const auto& p : places)
            check(s, p[0], p[1], s.a, 255);
        // Turns that are not numbers or not finite are left to the full draw.
        for (float a : {nan, inf, -inf, 1e30f})
            check(s, -reach - 20, h / 2, a, 255);
    }
    EXPECT_GT(quick, 600);
    EXPECT_GT(full, 600);
    EXPECT_GT(lit, 100);
}

}  // namespace
