// The vexlogo render: white ground, the fly-in over 5.12 s, the rest
// picture, the levels by size, the drawing order, the nearest-point search
// and times far out of range.
#include <climits>
#include <cmath>
#include <string>

#include "app/engine_state.h"
#include "tests/sources/client_logo/vexlogo_fixture.h"

namespace {

struct VexlogoRender : VexlogoTest {
    std::vector<uint32_t> draw(int64_t elapsed)
    {
        std::vector<uint32_t> f((size_t)width() * (height() + 1), 0x12345678u);
        vexlogo_draw(f.data(), elapsed);
        f.resize((size_t)width() * height());
        return f;
    }
    static bool white(const std::vector<uint32_t>& f)
    {
        for (uint32_t v : f)
            if (v != VEX_WHITE)
                return false;
        return true;
    }
    // A point that lands at (x, y) on screen with the size given, at depth z.
    vexlogo_point at(int32_t x, int32_t y, float size, float z, uint8_t r, uint8_t g, uint8_t b)
    {
        vexlogo_point p{};
        p.x = (float)(x - width() / 2) * z / VEXLOGO_FOCAL;
        p.y = (float)(height() / 2 - y) * z / VEXLOGO_FOCAL;
        p.z = z;
        p.radius = size * z / VEXLOGO_FOCAL;
        p.r = r;
        p.g = g;
        p.b = b;
        return p;
    }
    void build_logo()
    {
        vexlogo_build_points(mask(ring_and_bar), mask(colour_of));
        ASSERT_GT(vexlogo_point_count, 50);
    }
};

TEST_F(VexlogoRender, NoPointsGivePlainWhite)
{
    EXPECT_TRUE(white(draw(6000)));
    EXPECT_TRUE(white(draw(0)));
    vexlogo_build_points(mask([](int32_t, int32_t) { return VEX_WHITE; }), mask(colour_of));
    EXPECT_EQ(vexlogo_point_count, 0);
    EXPECT_TRUE(white(draw(6000)));
}

TEST_F(VexlogoRender, TheFirstStepAndTimesBeforeTheStartAreWhite)
{
    build_logo();
    for (int64_t t : std::vector<int64_t>{0, 4, -1, -10000, (int64_t)INT32_MIN - INT32_MAX})
        EXPECT_TRUE(white(draw(t))) << t;
    // The first steps still lie behind the viewer; mid-flight they show.
    EXPECT_TRUE(white(draw(5)));
    EXPECT_FALSE(white(draw(2500)));
    EXPECT_EQ(vexlogo_step(4), 0);
    EXPECT_EQ(vexlogo_step(5), 1);
    EXPECT_EQ(vexlogo_step(-10000), 0);
    EXPECT_EQ(vexlogo_step(5119), 1023);
    EXPECT_EQ(vexlogo_step(5120), 1024);
    EXPECT_EQ(vexlogo_step(INT32_MAX), 1024);
    EXPECT_EQ(vexlogo_step((int64_t)INT32_MAX - INT32_MIN), 1024);
}

// From 5120 ms on the picture stands still: the golden rest picture.
TEST_F(VexlogoRender, FromTheLastStepEveryFrameIsTheRestPicture)
{
    build_logo();
    std::vector<uint32_t> rest = draw(5120);
    for (int64_t t : std::vector<int64_t>{5121, 6000, 100000, INT32_MAX})
        ASSERT_EQ(draw(t), rest) << t;
    EXPECT_FALSE(white(rest));
    EXPECT_NE(draw(5115), rest);
    EXPECT_NE(draw(1000), draw(1500));
    expect_golden("vexlogo_rest", rest.data());
    expect_hash("vexlogo", "fly_1000", draw(1000).data());
}

TEST_F(VexlogoRender, LevelsFollowTheProjectedSize)
{
    struct {
        float d;
        int32_t level;
    } cases[] = {{0.0f, 255}, {127.9f, 255}, {128.0f, 254}, {200.5f, 108}, {254.0f, 2},
                 {255.0f, 0}, {255.5f, 0},   {256.0f, -1},  {300.0f, -1}, {NAN, -1}};
    for (const auto& c : cases)
        EXPECT_EQ(vexlogo_level(c.d), c.level) << c.d;
    // A disc of size 255.5 is drawn at level 0, which only dims the white by
    // the mixing's rounding; one of 256 is not drawn at all.
    for (float s : {255.5f, 256.0f}) {
        const vexlogo_point p = at(80, 45, s, 400, 0, 0, 0);
        vexlogo_scene_set(&p, 1);
        std::vector<uint32_t> f = draw(6000);
        EXPECT_EQ(white(f), s == 256.0f) << s;
        for (uint32_t v : f)
            ASSERT_GE(v & 0xFF, 0xFCu) << s;
    }
    const vexlogo_point p = at(80, 45, 10, 400, 0, 0, 0);
    vexlogo_scene_set(&p, 1);
    std::vector<uint32_t> f = draw(6000);
    EXPECT_EQ(f[45 * 160 + 80] & 0xFFFFFF, 0u);
}

// The point with the larger initial z is drawn first, whichever number it
// has; equal depths keep their numbers' order.
TEST_F(VexlogoRender, DeeperPointsAreDrawnFirst)
{
    for (int swap = 0; swap < 2; swap++) {
        vexlogo_point p[2] = {at(80, 45, 12, 500, 255, 0, 0), at(84, 45, 12, 300, 0, 0, 255)};
        if (swap)
            std::swap(p[0], p[1]);
        vexlogo_scene_set(p, 2);
        std::vector<uint32_t> f = draw(6000);
        EXPECT_EQ(f[45 * 160 + 82] & 0xFFFF00, 0u) << swap;   // blue (anti-aliased: 253)
        EXPECT_GE(f[45 * 160 + 82] & 0xFF, 250u) << swap;
    }
    vexlogo_point same[4] = {at(10, 10, 3, 300, 1, 1, 1), at(20, 10, 3, 700, 1, 1, 1), at(30, 10, 3, 300, 1, 1, 1),
                             at(40, 10, 3, 300, 1, 1, 1)};
    vexlogo_scene_set(same, 4);
    EXPECT_EQ(std::vector<int32_t>(vexlogo_order, vexlogo_order + 4), (std::vector<int32_t>{1, 0, 2, 3}));
    int32_t a = 0, b = 2, c = 1;
    EXPECT_EQ(vexlogo_point_depth_cmp(&a, &b), 0);
    EXPECT_EQ(vexlogo_point_depth_cmp(&c, &a), -1);
    EXPECT_EQ(vexlogo_point_depth_cmp(&a, &c), 1);
}

TEST_F(VexlogoRender, TheEntryDrawsTheInstanceAtItsOwnTime)
{
    build_logo();
    engine_time_ms = INT32_MAX;
    place(src_vexlogo_proc, 0);
    engine_time_ms = 1000;
    place(src_vexlogo_proc, 1);
    engine_time_ms = 2000;
    render(src_vexlogo_proc, 0);   // set back before its start: white
    render(src_vexlogo_proc, 1);
    std::vector<uint32_t> f0(frame(0), frame(0) + 160 * 90), f1(frame(1), frame(1) + 160 * 90);
    EXPECT_TRUE(white(f0));
    EXPECT_EQ(f1, draw(1000));
    EXPECT_EQ(vexlogo_elapsed, 1000.0f);
    engine_time_ms = INT32_MIN;
    render(src_vexlogo_proc, 1);
    EXPECT_TRUE(white(std::vector<uint32_t>(frame(1), frame(1) + 160 * 90)));
}

TEST_F(VexlogoRender, NearestPointSkipsBoundsAndTies)
{
    EXPECT_EQ(vexlogo_nearest_point(-1, 0, 0, 0, 1000), -1);   // no points
    // Screen places at rest: (20, 20), (30, 20), (20, 20) again, (60, 50).
    vexlogo_point p[4] = {at(20, 20, 3, 300, 0, 0, 0), at(30, 20, 3, 300, 0, 0, 0), at(20, 20, 3, 400, 0, 0, 0),
                          at(60, 50, 3, 300, 0, 0, 0)};
    vexlogo_scene_set(p, 4);
    draw(6000);
    // The render put them there (up to rounding); the search reads exact places.
    const float places[4][2] = {{20, 20}, {30, 20}, {20, 20}, {60, 50}};
    for (int32_t i = 0; i < 4; i++) {
        EXPECT_NEAR(vexlogo_points[i].sx, places[i][0], 1e-3);
        EXPECT_NEAR(vexlogo_points[i].sy, places[i][1], 1e-3);
        vexlogo_points[i].sx = places[i][0];
        vexlogo_points[i].sy = places[i][1];
    }
    struct {
        int32_t skip;
        float x, y;
        int32_t lo, hi, want;
    } cases[] = {
        {-1, 20, 21, 0, 100, 0},    // tie of 0 and 2: the first
        {0, 20, 21, 0, 100, 2},     // 0 left out
        {2, 20, 21, 0, 100, 0},
        {4, 20, 21, 0, 100, 0},     // skip at the count: all
        {99, 20, 21, 0, 100, 0},
        {-5, 29, 20, 0, 100, 1},
        {-1, 20, 20, 0, 100, 1},    // distance 0 with min 0: not chosen
        {-1, 20, 20, 10, 100, 3},   // exactly min away: not chosen
        {-1, 20, 20, 0, 10, -1},    // exactly max away: not chosen
        {-1, 20, 20, 0, 11, 1},
        {-1, 60, 50, -1, 1, 3},
        {1, 30, 20, 0, 100, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(vexlogo_nearest_point(c.skip, c.x, c.y, c.lo, c.hi), c.want)
            << c.skip << " " << c.x << "," << c.y << " " << c.lo << ".." << c.hi;
}

}  // namespace
