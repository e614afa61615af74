// The vexlogo walk ribbon (window, colours, hand-over to the logo, the
// triangles of each quad, the pair limit) and the logo tiles, with golden
// frames of both.
#include <cmath>
#include <memory>

#include "app/engine_trunc.h"
#include "gfx/gfx_geom.h"
#include "gfx/sprite.h"
#include "r3d/r3d_tri_blend_color.h"
#include "r3d/r3d_tri_blend_picture.h"
#include "sources/client_logo/vexlogo_ribbon.h"
#include "sources/client_logo/vexlogo_tiles.h"
#include "tests/sources/client_logo/vexlogo_fixture.h"
#include "tests/sources/client_logo/vexlogo_mesh.h"

namespace {

// Colour pairs: run r of 9 pixels starts with (B 10r, G 0, R 200) and ends
// with (B 250, G 0, R 20r); the pixels between are grey.
uint32_t colours_of(int32_t x, int32_t y)
{
    const int32_t i = y * 11 + x, r = i / 9;
    if (i % 9 == 0)
        return 0xFF000000u | 200u << 16 | (uint32_t)(10 * r);
    if (i % 9 == 8)
        return 0xFF000000u | (uint32_t)(20 * r) << 16 | 250u;
    return 0xFF808080u;
}

struct VexlogoRibbon : VexlogoTest {
    void SetUp() override
    {
        VexlogoTest::SetUp();
        vexlogo_pic_colors = *make_pic32(11, 9, colours_of);
        vexlogo_pic_logo = *make_pic32(width(), height(), [](int32_t, int32_t) { return 0xFF00FF00u; });
        vexlogo_elapsed = 0;
    }
    void TearDown() override
    {
        // The harness owns the pictures.
        vexlogo_pic_colors = {};
        vexlogo_pic_logo = {};
        VexlogoTest::TearDown();
    }
    // A strip of n points from x -40 to 40 at depth z.
    std::unique_ptr<vex_mesh> strip(int32_t n, float z)
    {
        auto m = std::make_unique<vex_mesh>(n, vex_strip_faces(n));
        for (int32_t i = 0; i < n; i++)
            m->at(i, -40.0f + 80.0f * (float)i / (float)(n - 1), i % 2 ? 20.0f : -20.0f, z);
        return m;
    }
    std::vector<uint32_t> ribbon(const model3d_object* o, int32_t walk_number, float spread, float position,
                                 float window, int32_t entries = 64)
    {
        std::vector<int32_t> w;
        for (int32_t i = 0; i < entries; i++)
            w.push_back(i % o->face_count);
        std::vector<uint32_t> f((size_t)width() * (height() + 1), 0);
        vexlogo_draw_walk_ribbon(f.data(), walk_number, 2, o, w.data(), entries, 99, spread, position, window);
        f.resize((size_t)width() * height());
        return f;
    }
    // The triangle as the ribbon fills it.
    static void fill(uint32_t* f, const float* a, const float* b, const float* c, const uint8_t* colour,
                     int32_t level)
    {
        model3d_vertex v[3];
        model3d_face face;
        const float* p[3] = {a, b, c};
        for (int k = 0; k < 3; k++) {
            float x = p[k][0], y = p[k][1], z = p[k][2];
            gfx_project(&x, &y, &z, 4096.0f);
            v[k].sx = (int32_t)x;
            v[k].sy = (int32_t)y;
            face.v[k] = &v[k];
        }
        r3d_tri_blend_color(f, 2, &face, colour, level);
    }
};

TEST_F(VexlogoRibbon, AWindowHoldingNoneOrOneSampleDrawsNothing)
{
    auto m = strip(70, 3000);
    EXPECT_FALSE(vex_blank(ribbon(&m->o, 0, 1.0f, 0.5f, 20.0f)));
    for (float window : {0.0f, 0.01f, 0.05f}) {
        vexlogo_polygon p;
        const std::vector<int32_t> w = vex_run(0, 64);
        vexlogo_walk_polygon(&p, &m->o, w.data(), 64);
        std::vector<vexlogo_edge_pair> pairs(8);
        EXPECT_LE(vexlogo_ribbon_pairs(&p, 0.5f, window, pairs.data(), 8), 1) << window;
        EXPECT_TRUE(vex_blank(ribbon(&m->o, 0, 1.0f, 0.5f, window))) << window;
    }
    // A window of no number takes every sample and draws only what the
    // fillers' range test lets through: nothing, and nothing out of bounds.
    ribbon(&m->o, 0, 1.0f, 0.5f, NAN);
    EXPECT_TRUE(vex_blank(ribbon(&m->o, 0, 1.0f, 0.5f, 20.0f, 2)));
}

TEST_F(VexlogoRibbon, PositionsZeroAndOnePutTheWindowAtTheCurvesEnds)
{
    auto m = strip(70, 3000);
    const std::vector<int32_t> w = vex_run(0, 64);
    vexlogo_polygon p;
    vexlogo_walk_polygon(&p, &m->o, w.data(), 64);
    ASSERT_EQ(p.segments, 61);
    std::vector<vexlogo_edge_pair> pairs(VEXLOGO_RIBBON_PAIRS);
    // The samples of the window, counted as the ribbon steps.
    auto samples = [&](float from, float to, float* first) {
        int32_t n = 0;
        for (float u = 0; u < (float)p.segments; u += p.step)
            if (!(u < from || u > to) && n++ == 0)
                *first = u;
        return n;
    };
    float first = -1;
    int32_t n = vexlogo_ribbon_pairs(&p, 0.0f, 10.0f, pairs.data(), VEXLOGO_RIBBON_PAIRS);
    EXPECT_EQ(n, samples(0.0f, 10.0f, &first));
    EXPECT_EQ(first, 0.0f);
    // The pivot is the first sample: both edge points on it.
    for (int k = 0; k < 3; k++) {
        EXPECT_EQ(pairs[0].a[k], p.p[0][k]);
        EXPECT_EQ(pairs[0].b[k], p.p[0][k]);
    }
    n = vexlogo_ribbon_pairs(&p, 1.0f, 10.0f, pairs.data(), VEXLOGO_RIBBON_PAIRS);
    EXPECT_EQ(n, samples(51.0f, 61.0f, &first));
    EXPECT_GE(first, 51.0f);
    float q[3];
    vexlogo_polygon_at(&p, first, q);
    for (int k = 0; k < 3; k++)
        EXPECT_EQ(pairs[0].a[k], q[k]);
    // The last pair lies by the curve's end.
    EXPECT_NEAR(pairs[n - 1].a[0], p.p[p.count - 1][0], 2.0f);
}

TEST_F(VexlogoRibbon, AllColourBefore1200MsAllPictureFrom2700)
{
    EXPECT_EQ(vexlogo_ribbon_limit(100, 0), 100);
    EXPECT_EQ(vexlogo_ribbon_limit(100, 1200), 100);
    EXPECT_EQ(vexlogo_ribbon_limit(100, 1950), 50);
    EXPECT_EQ(vexlogo_ribbon_limit(100, 2700), 0);
    EXPECT_LT(vexlogo_ribbon_limit(100, 9000), 0);
    auto m = strip(70, 3000);
    auto green = [](const std::vector<uint32_t>& f, bool all) {
        int32_t lit = 0, with = 0;
        for (uint32_t v : f)
            if (v) {
                lit++;
                with += (v & 0xFF00u) != 0 && (v & 0xFF00FFu) == 0;
            }
        return lit > 0 && (all ? with == lit : with == 0);
    };
    vexlogo_elapsed = 1200;
    EXPECT_TRUE(green(ribbon(&m->o, 3, 1.0f, 0.5f, 20.0f), false));
    vexlogo_elapsed = 2700;
    EXPECT_TRUE(green(ribbon(&m->o, 3, 1.0f, 0.5f, 20.0f), true));
    // A logo that cannot be read as a frame leaves the colour to the end.
    vexlogo_pic_logo.width = width() - 1;
    EXPECT_EQ(vexlogo_ribbon_limit(100, 9000), 100);
    EXPECT_TRUE(green(ribbon(&m->o, 3, 1.0f, 0.5f, 20.0f), false));
    vexlogo_pic_logo.width = width();
    vexlogo_pic_logo.kind = PIC_8BIT;
    EXPECT_EQ(vexlogo_ribbon_limit(100, 9000), 100);
}

TEST_F(VexlogoRibbon, ColoursComeInElevenPairs)
{
    uint8_t a[3], b[3], c[3], d[3];
    vexlogo_ribbon_colours(0, a, b);
    EXPECT_EQ(std::vector<uint8_t>(a, a + 3), (std::vector<uint8_t>{0, 0, 200}));
    EXPECT_EQ(std::vector<uint8_t>(b, b + 3), (std::vector<uint8_t>{250, 0, 0}));
    vexlogo_ribbon_colours(11, c, d);
    EXPECT_EQ(memcmp(a, c, 3), 0);
    EXPECT_EQ(memcmp(b, d, 3), 0);
    vexlogo_ribbon_colours(4, a, b);
    EXPECT_EQ(std::vector<uint8_t>(a, a + 3), (std::vector<uint8_t>{40, 0, 200}));
    EXPECT_EQ(std::vector<uint8_t>(b, b + 3), (std::vector<uint8_t>{250, 0, 80}));
    // Negative numbers count back from 11.
    vexlogo_ribbon_colours(-1, c, d);
    vexlogo_ribbon_colours(10, a, b);
    EXPECT_EQ(memcmp(a, c, 3), 0);
    vexlogo_ribbon_colours(INT32_MIN, c, d);
    vexlogo_ribbon_colours(INT32_MIN % 11 + 11, a, b);
    EXPECT_EQ(memcmp(a, c, 3), 0);
    // Fewer than 99 pixels, or not 32-bit: both black.
    for (auto [w, h, kind] : std::vector<std::tuple<int32_t, int32_t, uint8_t>>{
             {11, 8, PIC_32BIT}, {98, 1, PIC_32BIT}, {11, 9, PIC_8BIT}, {0, 9, PIC_32BIT}}) {
        picture keep = vexlogo_pic_colors;
        vexlogo_pic_colors.width = w;
        vexlogo_pic_colors.height = h;
        vexlogo_pic_colors.kind = kind;
        vexlogo_ribbon_colours(4, a, b);
        EXPECT_EQ(std::vector<uint8_t>(a, a + 3), (std::vector<uint8_t>{0, 0, 0})) << w << "x" << h;
        EXPECT_EQ(std::vector<uint8_t>(b, b + 3), (std::vector<uint8_t>{0, 0, 0}));
        vexlogo_pic_colors = keep;
    }
}

// Four entries make one segment; a window of 0.15 holds the samples 0 and
// 0.1: one quad, filled as the single triangle (A0, A1, B1). With 0.25,
// two quads: the second also gets (A1, B1, B2).
TEST_F(VexlogoRibbon, TheFirstQuadIsOneTriangle)
{
    // A 400 x 300 frame; the segment runs some 270 pixels to the right.
    size(400, 300);
    vexlogo_pic_colors = *make_pic32(11, 9, colours_of);
    vex_mesh m(4, {{0, 1, 2}, {1, 2, 3}});
    m.at(0, -13, 0, 300);
    m.at(1, 0, 8, 300);
    m.at(2, 13, 0, 300);
    m.at(3, 13, 8, 300);
    const int32_t w[4] = {0, 1, 2, 3};
    vexlogo_polygon p;
    vexlogo_walk_polygon(&p, &m.o, w, 4);
    ASSERT_EQ(p.segments, 1);
    ASSERT_EQ(p.step, 0.05f);
    for (float window : {0.09f, 0.12f}) {
        std::vector<vexlogo_edge_pair> e(8);
        const int32_t n = vexlogo_ribbon_pairs(&p, 0.0f, window, e.data(), 8);
        ASSERT_EQ(n, window < 0.1f ? 2 : 3) << window;
        uint8_t first[3], last[3];
        vexlogo_ribbon_colours(5, first, last);
        std::vector<uint32_t> want((size_t)width() * (height() + 1), 0);
        const int32_t quads = n - 1;
        for (int32_t k = 0; k < quads; k++) {
            const int32_t level =
                std::min(255, (int32_t)((e[k].a[2] + e[k + 1].a[2] + e[k].b[2] + e[k + 1].b[2]) * 0.125f));
            uint8_t c[3];
            for (int i = 0; i < 3; i++)
                c[i] = (uint8_t)(first[i] + ((int32_t)(255.0 * (last[i] - first[i]) * k / quads) >> 8));
            fill(want.data(), e[k].a, e[k + 1].a, e[k + 1].b, c, level);
            if (k >= 1)
                fill(want.data(), e[k].a, e[k].b, e[k + 1].b, c, level);
        }
        want.resize((size_t)width() * height());
        std::vector<uint32_t> got((size_t)width() * (height() + 1), 0);
        vexlogo_draw_walk_ribbon(got.data(), 5, 2, &m.o, w, 4, 0, 0.0f, 0.0f, window);
        got.resize((size_t)width() * height());
        EXPECT_FALSE(vex_blank(got)) << window;
        EXPECT_EQ(got, want) << window;
    }
}

TEST_F(VexlogoRibbon, PairsPastTheRoomAreDroppedWithALogLine)
{
    auto m = strip(70, 3000);
    const std::vector<int32_t> w = vex_run(0, 64);
    vexlogo_polygon p;
    vexlogo_walk_polygon(&p, &m->o, w.data(), 64);
    std::vector<vexlogo_edge_pair> pairs(4);
    testing::internal::CaptureStderr();
    EXPECT_EQ(vexlogo_ribbon_pairs(&p, 0.0f, 1.0f, pairs.data(), 3), 3);
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("off 3 cnt"), std::string::npos) << log;
    // A polygon of 129 points gives far fewer samples than the ribbon's room.
    EXPECT_LT(63 / 0.05 + 1, VEXLOGO_RIBBON_PAIRS);
}

TEST_F(VexlogoRibbon, GoldenRibbon)
{
    size(160, 90);
    vexlogo_pic_logo = *make_pic32(width(), height(), [](int32_t x, int32_t y) {
        return 0xFF000000u | (uint32_t)(x * 3) << 16 | (uint32_t)(y * 5) << 8 | 0x30u;
    });
    auto m = strip(70, 900);
    vexlogo_elapsed = 1900;
    std::vector<uint32_t> f = ribbon(&m->o, 7, 3.0f, 0.4f, 30.0f);
    EXPECT_FALSE(vex_blank(f));
    expect_golden("vexlogo_ribbon", f.data());
}

struct VexlogoTiles : VexlogoTest {
    void SetUp() override
    {
        VexlogoTest::SetUp();
        size(200, 150);
        // The logo: bands of colour, alpha rising to the right.
        vexlogo_pic_logo = *make_pic32(230, 170, [](int32_t x, int32_t y) {
            return (uint32_t)std::min(255, x + 40) << 24 | (uint32_t)(y * 7 & 255) << 16 | 0x6000u |
                   (uint32_t)(x * 5 & 255);
        });
    }
    void TearDown() override
    {
        vexlogo_pic_logo = {};
        VexlogoTest::TearDown();
    }
    std::vector<uint32_t> tiles(int32_t level)
    {
        std::vector<uint32_t> f((size_t)width() * (height() + 1), 0xFF203040u);
        crt_srand((uint32_t)level * 7 + 1);
        vexlogo_draw_tiles(f.data(), level);
        f.resize((size_t)width() * height());
        return f;
    }
};

TEST_F(VexlogoTiles, LevelOneDrawsNothing)
{
    const std::vector<uint32_t> ground((size_t)width() * height(), 0xFF203040u);
    // At 2 a tile may reach opacity 0, which shows nothing either.
    for (int32_t level : {2, 1, 0, -5, INT32_MIN})
        EXPECT_EQ(tiles(level), ground) << level;
    EXPECT_NE(tiles(100), ground);
}

TEST_F(VexlogoTiles, From511EveryTileIsInPlaceAtFullOpacity)
{
    std::vector<uint32_t> want((size_t)width() * (height() + 1), 0xFF203040u);
    gfx_blit_sprite(want.data(), 0, 0, -1, -1, &vexlogo_pic_logo, 0, 0, 1, 0, 255);
    want.resize((size_t)width() * height());
    for (int32_t level : {511, 700, 768, 5000, INT32_MAX})
        EXPECT_EQ(tiles(level), want) << level;
    EXPECT_NE(tiles(300), want);
}

TEST_F(VexlogoTiles, EqualLevelsGiveEqualFrames)
{
    for (int32_t level : {3, 120, 300, 450}) {
        std::vector<uint32_t> a = tiles(level);
        crt_srand(12345);
        EXPECT_EQ(tiles(level), a) << level;
    }
}

// Tiles past the frame's and the picture's edges are clipped by the blit
// (the frame here is smaller than one row of the grid and the picture).
TEST_F(VexlogoTiles, GoldenTilesAtLevel300)
{
    std::vector<uint32_t> f = tiles(300);
    expect_golden("vexlogo_tiles", f.data());
    size(64, 48);
    vexlogo_pic_logo = *make_pic32(40, 30, [](int32_t, int32_t) { return 0xFFFFFFFFu; });
    tiles(300);
    tiles(511);
}

}  // namespace
