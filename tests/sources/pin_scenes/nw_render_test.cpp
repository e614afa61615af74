// The needlewood render on hand-made data: the list's counts and order, the
// growth scene's reveal and overlay, the crash flash, the shader of the
// spectrum scene, and the pin mesh's fills and lines drawn exactly as the
// drawing kernels draw them.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "app/engine_state.h"
#include "app/engine_trunc.h"
#include "app/glshader.h"
#include "gfx/gfx_geom.h"
#include "gfx/gfx_line.h"
#include "gfx/pix_ops.h"
#include "mixer/fader_maps.h"
#include "mixer/mixer.h"
#include "r3d/r3d_tri_flat.h"
#include "sources/pin_scenes/nw_draw.h"
#include "sources/pin_scenes/nw_frame.h"
#include "tests/sources/pin_scenes/nw_fixture.h"

namespace {

struct NeedlewoodRenderTest : NeedlewoodTest {
    glshader_state_rec saved_shaders{};
    void SetUp() override
    {
        NeedlewoodTest::SetUp();
        saved_shaders = glshader_state;
        memset(mixer_state.layer_reads, 0, sizeof mixer_state.layer_reads);
        place(src_needlewood_proc, 0);
        st()->scene_start = 0;
    }
    void TearDown() override
    {
        glshader_state = saved_shaders;
        memset(mixer_state.layer_reads, 0, sizeof mixer_state.layer_reads);
        NeedlewoodTest::TearDown();
    }
    void draw(int32_t now)
    {
        engine_time_ms = now;
        render(src_needlewood_proc, 0);
    }
    std::vector<uint32_t> black() const { return std::vector<uint32_t>((size_t)width() * (height() + 1), 0); }
    bool all_black(const uint32_t* f)
    {
        for (int32_t i = 0; i < width() * height(); i++)
            if (f[i] & 0xFFFFFF)
                return false;
        return true;
    }
    bool same(const uint32_t* a, const uint32_t* b)
    {
        return memcmp(a, b, (size_t)width() * height() * 4) == 0;
    }
    // The shaded lines of pins 0 .. count - 1 with every sample projected
    // and every piece between deep ends drawn.
    void shaded_by_every_sample(uint32_t* want, int32_t s, int32_t count, float focal, float depth_max)
    {
        for (int32_t i = 0; i < count; i++)
            for (int32_t k = 0; k < 3; k++) {
                const nw_pin &p = nw_pins[i], &n = nw_pins[nw_pins[i].near_id[k][s]];
                float pz = -1.0f;
                int32_t px = 0, py = 0;
                for (int32_t j = 0; j <= 10; j++) {
                    const float t = (float)j / 10.0f;
                    float x = p.view_x + (n.view_x - p.view_x) * t, y = p.view_y + (n.view_y - p.view_y) * t;
                    float z = p.view_z + (n.view_z - p.view_z) * t;
                    gfx_project(&x, &y, &z, focal);
                    const int32_t qx = engine_trunc32(x), qy = engine_trunc32(y);
                    if (z > 50.0f && pz > 50.0f) {
                        const int32_t g = engine_trunc32(255.0 - ((pz + z) * 0.5 * 240.0) / depth_max);
                        const uint8_t b = (uint8_t)std::clamp(g, 0, 255);
                        const uint8_t rgb[3] = {b, b, b};
                        gfx_line_aa(want, px, py, qx, qy, rgb, 255, 1);
                    }
                    px = qx, py = qy, pz = z;
                }
            }
    }
};

TEST_F(NeedlewoodRenderTest, TheListCountFollowsFacesAndLinks)
{
    struct {
        int32_t faces, links, count;
    } cases[] = {{0, 0, 2048}, {0, 1, 2304}, {1, 0, 2448}, {1, 1, 2704}};
    for (const auto& c : cases) {
        nw_state s{};
        s.faces_on = c.faces;
        s.links_on = c.links;
        for (int32_t scene : {0, 1, 2, 3}) {
            s.scene = scene;
            EXPECT_EQ(nw_list_count(&s), c.count);
        }
        s.scene = NW_SCENE_GROWTH;
        EXPECT_EQ(nw_list_count(&s), c.count + 1);
    }
}

TEST_F(NeedlewoodRenderTest, TheOverlayWithEverythingOnStaysOutsideTheSort)
{
    // Every pin and face at the origin: depth 14000, farther than the
    // overlay's 1000.
    load(src_needlewood_proc, 0, "scene,4");
    st()->links_on = 1;
    draw(5000);
    EXPECT_EQ(st()->draw_list[2704].kind, NW_DRAW_OVERLAY);
    for (int32_t i = 0; i < 2704; i++)
        ASSERT_NE(st()->draw_list[i].kind, NW_DRAW_OVERLAY) << i;
    EXPECT_EQ(st()->overlay_frames, 1);

    // Faces off: the overlay is written at place 2304, over face 256's
    // entry, and sorted in behind the pins, the other faces and the links
    // (all at 14000).
    place(src_needlewood_proc, 0);
    st()->scene_start = 0;
    load(src_needlewood_proc, 0, "scene,4");
    st()->faces_on = 0;
    st()->links_on = 1;
    draw(5000);
    EXPECT_EQ(st()->draw_list[2703].kind, NW_DRAW_OVERLAY);
    EXPECT_EQ(st()->draw_list[2703].key, 1000.0f);
    EXPECT_EQ(st()->draw_list[2702].kind, NW_DRAW_LINK);
    EXPECT_EQ(st()->overlay_frames, 0) << "beyond the 2305 entries visited";
}

TEST_F(NeedlewoodRenderTest, TheSortPutsNaNFirstThenFarToNearAndKeepsTiesInPlace)
{
    nw_draw_entry a{1.0f, 0, 0}, b{2.0f, 0, 0}, n{NAN, 0, 0}, n2{NAN, 1, 0};
    EXPECT_EQ(nw_depth_desc_cmp(&a, &b), 1);
    EXPECT_EQ(nw_depth_desc_cmp(&b, &a), -1);
    EXPECT_EQ(nw_depth_desc_cmp(&a, &a), 0);
    EXPECT_EQ(nw_depth_desc_cmp(&n, &b), -1);
    EXPECT_EQ(nw_depth_desc_cmp(&b, &n), 1);
    EXPECT_EQ(nw_depth_desc_cmp(&n, &n2), 0);

    load(src_needlewood_proc, 0, "scene,2");   // cam_z -520, no faces or links
    nw_pins[7].pos_x = NAN;
    nw_pins[9].pos_z = 100.0f;
    nw_pins[11].pos_z = -520.0f;   // depth exactly 0 becomes 0.0001
    draw(100);
    const nw_draw_entry* l = st()->draw_list;
    EXPECT_EQ(l[0].index, 7);
    EXPECT_EQ(l[1].index, 9);
    EXPECT_EQ(l[1].key, 620.0f);
    // The ties at 520: pins in order, then the faces.
    int32_t want = 0;
    for (int32_t i = 2; i < 2047; i++) {
        while (want == 7 || want == 9 || want == 11)
            want++;
        ASSERT_EQ(l[i].kind, NW_DRAW_PIN) << i;
        ASSERT_EQ(l[i].index, want++) << i;
    }
    for (int32_t f = 0; f < NW_FACES; f++) {
        ASSERT_EQ(l[2047 + f].kind, NW_DRAW_FACE);
        ASSERT_EQ(l[2047 + f].index, f);
    }
    EXPECT_EQ(l[2447].index, 11);
    EXPECT_EQ(l[2447].key, 0.0001f);
    EXPECT_EQ(st()->depth_min, 0.0001f);
    EXPECT_EQ(st()->depth_max, 620.0f);
}

TEST_F(NeedlewoodRenderTest, TheGrowthSceneRevealsThreeEntriesAMillisecond)
{
    struct {
        int32_t scene, count, now, start, want;
    } cases[] = {
        {4, 2705, 1000, 1000, 2705}, {4, 2705, 1901, 1000, 2},     {4, 2705, 1902, 1000, 0},
        {4, 2049, 0, 1000, 2049},    {4, 2049, INT32_MAX, INT32_MIN, 0}, {2, 2704, 0, 1000, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(nw_list_start(c.scene, c.count, c.now, c.start), c.want) << c.now;

    load(src_needlewood_proc, 0, "scene,4");
    draw(0);
    EXPECT_EQ(st()->overlay_frames, 0) << "nothing visited at the scene's start";
    draw(2448 / 3 + 1);
    EXPECT_EQ(st()->overlay_frames, 1);
}

TEST_F(NeedlewoodRenderTest, TheOverlayMixesFromTheTenthFrameAndMarksLayerTwo)
{
    uint32_t* layer = layer_output(2, [](int32_t x, int32_t y) { return (uint32_t)(x * 4) << 16 | (uint32_t)(y * 5) << 8 | 0x31u; });
    load(src_needlewood_proc, 0, "scene,4");
    // Everything behind the viewer: the overlay is the only thing drawn.
    st()->cam_z = 100.0f;
    for (int32_t k = 1; k <= 9; k++) {
        draw(1000 + k);
        ASSERT_TRUE(all_black(frame(0))) << k;
    }
    EXPECT_EQ(mixer_state.layer_reads[0][2], 1);
    EXPECT_EQ(st()->overlay_frames, 9);
    draw(1010);
    std::vector<uint32_t> want = black();
    pix_add_mix(want.data(), layer, 128, width() * height());
    EXPECT_TRUE(same(frame(0), want.data()));

    // No previous frame: nothing mixed, the frames still counted.
    layer_frames[LAYER_FRAME_SECOND + 2] = nullptr;
    draw(1011);
    EXPECT_TRUE(all_black(frame(0)));
    EXPECT_EQ(st()->overlay_frames, 11);

    // The tool slot renders too, and marks nothing.
    memset(mixer_state.layer_reads, 0, sizeof mixer_state.layer_reads);
    std::vector<uint32_t> tool = black();
    uint32_t* target = tool.data();
    tool[5] = 0xFFFFFF;
    module_ctx ctx{};
    ctx.slot = 5;
    ctx.instance = st();
    ctx.target = &target;
    engine_time_ms = 1012;
    src_needlewood_proc(MOD_CMD_RENDER, &ctx);
    EXPECT_TRUE(all_black(tool.data()));
    EXPECT_EQ(st()->overlay_frames, 12);
    for (int32_t s = 0; s < MIXER_LAYERS; s++)
        for (int32_t l = 0; l < MIXER_LAYERS; l++)
            EXPECT_EQ(mixer_state.layer_reads[s][l], 0);
}

TEST_F(NeedlewoodRenderTest, TheCrashFlashFadesOverThreeHundredMilliseconds)
{
    struct {
        int32_t now, level, on;
    } cases[] = {{1000, 255, 1}, {1150, 128, 1}, {1299, 1, 1}, {1300, 0, 0}, {900, 255, 1}, {1000000, 0, 0}};
    for (const auto& c : cases) {
        nw_state s{};
        s.crash_on = 1;
        s.crash_start = 1000;
        EXPECT_EQ(nw_crash_level(&s, c.now), c.level) << c.now;
        EXPECT_EQ(s.crash_on, c.on) << c.now;
    }
    nw_state off{};
    EXPECT_EQ(nw_crash_level(&off, 5), 0);
    // Through lines and frames: cleared by the frame at 300 ms, restarted
    // by a second "crash".
    engine_time_ms = 2000;
    load(src_needlewood_proc, 0, "crash");
    draw(2299);
    EXPECT_EQ(st()->crash_on, 1);
    draw(2300);
    EXPECT_EQ(st()->crash_on, 0);
    engine_time_ms = 2400;
    load(src_needlewood_proc, 0, "crash");
    EXPECT_EQ(st()->crash_start, 2400);
    EXPECT_EQ(nw_crash_level(st(), 2400), 255);
}

TEST_F(NeedlewoodRenderTest, OnlyTheSpectrumSceneMakesShaderOneCurrent)
{
    glshader_state.count = 2;
    for (int32_t s : {0, 1, 2, 4, 3}) {
        glshader_state.current = 0;
        load(src_needlewood_proc, 0, "scene," + std::to_string(s));
        draw(500);
        EXPECT_EQ(glshader_state.current, s == 3 ? 1 : 0) << s;
    }
}

// Hand-made pins for the mesh: pin p with neighbours a, b, c (scene s) at
// view depth z and the given screen points.
void put_pin(int32_t i, int32_t x, int32_t y, float z, int32_t s, int32_t a, int32_t b, int32_t c)
{
    nw_pin& p = nw_pins[i];
    p.screen_x = (float)x;
    p.screen_y = (float)y;
    p.view_x = (float)x;
    p.view_y = (float)y;
    p.view_z = z;
    p.near_id[0][s] = a;
    p.near_id[1][s] = b;
    p.near_id[2][s] = c;
}

// The triangle of three pins shrunk toward its whole-number centroid.
void want_fill(uint32_t* f, int32_t p, int32_t a, int32_t b, double shrink, uint8_t g)
{
    const int32_t xs[3] = {(int32_t)nw_pins[p].screen_x, (int32_t)nw_pins[a].screen_x, (int32_t)nw_pins[b].screen_x};
    const int32_t ys[3] = {(int32_t)nw_pins[p].screen_y, (int32_t)nw_pins[a].screen_y, (int32_t)nw_pins[b].screen_y};
    const int32_t mx = (xs[0] + xs[1] + xs[2]) / 3, my = (ys[0] + ys[1] + ys[2]) / 3;
    model3d_vertex v[3];
    model3d_face face;
    for (int32_t i = 0; i < 3; i++) {
        v[i].sx = (int32_t)(mx + (xs[i] - mx) * shrink);
        v[i].sy = (int32_t)(my + (ys[i] - my) * shrink);
        face.v[i] = &v[i];
    }
    const uint8_t rgb[3] = {g, g, g};
    r3d_tri_flat(f, 0, &face, rgb);
}

TEST_F(NeedlewoodRenderTest, MeshFillsShrinkAndAlternateAcrossPins)
{
    const uint8_t white[3] = {255, 255, 255};
    for (int32_t style : {1, 2}) {
        // Scene 0 at depth 40 (in front, too near for its shaded lines):
        // the fills alone; scene 2 at depth 400 with its white lines.
        for (int32_t s : {0, 2}) {
            SCOPED_TRACE(testing::Message() << "style " << style << " scene " << s);
            nw_clear_data();
            const float z = s == 0 ? 40.0f : 400.0f;
            put_pin(0, 10, 5, z, s, 1, 2, 3);
            put_pin(1, 30, 5, z, s, 0, 0, 0);
            put_pin(2, 30, 25, z, s, 0, 0, 0);
            put_pin(3, 10, 25, z, s, 0, 0, 0);
            put_pin(4, 40, 30, z, s, 1, 2, 3);
            nw_state state{};
            state.scene = s;
            state.fill_style = style;
            state.focal = 512.0f;
            state.depth_max = 400.0f;
            std::vector<uint32_t> got = black(), want = black();
            // fill_level 0: the fills take the crash flash level.
            nw_fill_toggle = 1;
            nw_draw_pin(got.data(), 0, 0, 200, &state);
            nw_draw_pin(got.data(), 0, 4, 200, &state);
            EXPECT_EQ(nw_fill_toggle, 1);
            const double shrink = s == 0 ? 0.9 : 0.97;
            // Pin by pin, fills first, then the lines.
            for (int32_t p : {0, 4}) {
                want_fill(want.data(), p, 1, 2, shrink, 200);
                if (style == 1)
                    want_fill(want.data(), p, 2, 3, shrink, 200);
                if (s == 2)
                    for (int32_t n : {1, 2, 3})
                        gfx_line_aa(want.data(), (int32_t)nw_pins[p].screen_x, (int32_t)nw_pins[p].screen_y,
                                    (int32_t)nw_pins[n].screen_x, (int32_t)nw_pins[n].screen_y, white, 255, 0);
            }
            EXPECT_TRUE(same(got.data(), want.data()));
        }
    }
    // Deep pins at fill_level 255: grey trunc(min(255, 200000 / 768) x 255
    // / 256) = 254. The alternation runs on across pins: pin 0 fills its
    // first triangle and skips its second; pin 5, entered with the toggle
    // at 0, skips its first and fills its second.
    nw_clear_data();
    const float deep = 100000.0f;
    put_pin(0, 10, 5, deep, 2, 1, 2, 3);
    put_pin(1, 30, 5, deep, 2, 0, 0, 0);
    put_pin(2, 30, 25, deep, 2, 0, 0, 0);
    put_pin(3, 10, 25, deep, 2, 0, 0, 0);
    put_pin(5, 50, 40, deep, 2, 1, 2, 3);
    nw_state state{};
    state.scene = 2;
    state.fill_style = 2;
    state.fill_level = 255;
    state.focal = 512.0f;
    state.depth_max = deep;
    nw_fill_toggle = 1;
    std::vector<uint32_t> got = black();
    nw_draw_pin(got.data(), 0, 0, 0, &state);
    EXPECT_EQ(nw_fill_toggle, 1);
    nw_fill_toggle = 0;
    nw_draw_pin(got.data(), 0, 5, 0, &state);
    EXPECT_EQ(nw_fill_toggle, 0);
    std::vector<uint32_t> want = black();
    for (int32_t p : {0, 5}) {
        if (p == 0)
            want_fill(want.data(), 0, 1, 2, 0.97, 254);
        else
            want_fill(want.data(), 5, 2, 3, 0.97, 254);
        for (int32_t n : {1, 2, 3})
            gfx_line_aa(want.data(), (int32_t)nw_pins[p].screen_x, (int32_t)nw_pins[p].screen_y,
                        (int32_t)nw_pins[n].screen_x, (int32_t)nw_pins[n].screen_y, white, 255, 0);
    }
    EXPECT_TRUE(same(got.data(), want.data()));
}

TEST_F(NeedlewoodRenderTest, APinBehindTheViewerHasNoFillsAndOnlyDeepLinePieces)
{
    for (int32_t s : {0, 1, 2, 3}) {
        SCOPED_TRACE(s);
        nw_clear_data();
        put_pin(0, 0, 0, -100.0f, s, 1, 1, 1);
        put_pin(1, 0, 0, 400.0f, s, 0, 0, 0);
        nw_pins[1].view_x = 3.0f;
        nw_pins[1].view_y = 2.0f;
        nw_pins[1].screen_x = 40.0f;
        nw_pins[1].screen_y = 10.0f;
        nw_state state{};
        state.scene = s;
        state.fill_style = 1;
        state.fill_level = 255;
        state.focal = 512.0f;
        state.depth_max = 400.0f;
        nw_fill_toggle = 1;
        std::vector<uint32_t> got = black(), want = black();
        nw_draw_pin(got.data(), 0, 0, 0, &state);
        if (s <= 1) {
            // Depth -100 + 500 t: the pieces from t = 0.4 on (deeper than 50).
            for (int32_t k = 0; k < 3; k++) {
                float pz = -1.0f;
                int32_t px = 0, py = 0;
                for (int32_t i = 0; i <= 10; i++) {
                    const float t = (float)i / 10.0f;
                    float x = 0.0f + 3.0f * t, y = 0.0f + 2.0f * t, z = -100.0f + 500.0f * t;
                    gfx_project(&x, &y, &z, 512.0f);
                    if (z > 50.0f && pz > 50.0f) {
                        const uint8_t g = (uint8_t)(255.0 - ((pz + z) * 0.5 * 240.0) / 400.0);
                        const uint8_t rgb[3] = {g, g, g};
                        gfx_line_aa(want.data(), px, py, (int32_t)x, (int32_t)y, rgb, 255, 1);
                    }
                    px = (int32_t)x, py = (int32_t)y, pz = z;
                }
            }
            EXPECT_FALSE(all_black(want.data())) << "the deep pieces reach the frame";
        }
        EXPECT_TRUE(same(got.data(), want.data()));
    }
}

// The shaded lines of scenes 0 and 1 against every sample projected and
// every piece between deep ends drawn: pins behind the viewer, at and just
// past the nearest depth of 50, not numbers, far off the frame, and a depth
// range wide enough to clip the grey.
TEST_F(NeedlewoodRenderTest, ShadedLinesDrawWhatProjectingEverySampleDraws)
{
    const float nan = std::nanf(""), inf = INFINITY;
    struct pin_case {
        float x, y, z;
    };
    const pin_case pins[] = {
        {3, 2, 400},      {-40, 30, 90},     {60, -20, 52},    {5, 5, 50},       {-7, 9, std::nextafter(50.0f, 99.0f)},
        {0, 0, -100},     {20, -10, 0},      {1, 1, 0.0001f},  {2, -3, nan},     {nan, 4, 300},
        {9e6f, 10, 200},  {-3e7f, -9e5f, 70}, {4, 3e38f, 1e4f}, {8, 8, inf},      {-12, 6, -inf},
        {30, 40, 1e6f},   {0.5f, -0.5f, 51}, {-25, -18, 120},  {16, 12, 49.99f}, {-60, 44, 3000},
    };
    const int32_t count = (int32_t)(sizeof pins / sizeof pins[0]);
    int32_t lit = 0;
    for (int32_t s : {0, 1})
        for (float depth_max : {400.0f, 1.0f}) {
            SCOPED_TRACE(testing::Message() << "scene " << s << " depth_max " << depth_max);
            nw_clear_data();
            for (int32_t i = 0; i < count; i++) {
                put_pin(i, 0, 0, pins[i].z, s, (i + 1) % count, (i + 7) % count, (i + 13) % count);
                nw_pins[i].view_x = pins[i].x;
                nw_pins[i].view_y = pins[i].y;
            }
            nw_state state{};
            state.scene = s;
            state.focal = 512.0f;
            state.depth_max = depth_max;
            std::vector<uint32_t> got = black(), want = black();
            for (int32_t i = 0; i < count; i++)
                nw_draw_pin(got.data(), 0, i, 0, &state);
            shaded_by_every_sample(want.data(), s, count, 512.0f, depth_max);
            EXPECT_TRUE(same(got.data(), want.data()));
            for (int32_t i = 0; i < width() * height(); i++)
                lit += (want[i] & 0xFFFFFF) != 0;
        }
    EXPECT_GT(lit, 200) << "the deep pieces reach the frame";
}

// Lines whose ends both lie past one side of the frame are left out whole:
// pins seen just inside, on and just past every edge and corner, and far
// off, at depths from just past 50 on, with either sign of focal length;
// the frame must be what walking every sample draws.
TEST_F(NeedlewoodRenderTest, ShadedLinesPastAnEdgeDrawWhatEverySampleDraws)
{
    const float w = (float)width(), h = (float)height();
    const float xs[] = {-300.0f, -2.0f, -1.001f, -1.0f, -0.999f, -0.5f, 0.0f, 0.5f, 5.0f,
                        w - 1.0f, w - 0.5f, w, w + 0.001f, w + 1.0f, w + 2.0f, w + 300.0f};
    const float ys[] = {-300.0f, -2.0f, -1.001f, -1.0f, -0.5f, 0.0f, 7.0f,
                        h - 1.0f, h - 0.5f, h, h + 0.001f, h + 2.0f, h + 300.0f};
    const float zs[] = {std::nextafter(50.0f, 99.0f), 50.5f, 64.0f, 333.0f, 2500.0f, 1e5f};
    const int32_t count = 600;
    uint32_t seed = 4919;
    auto next = [&seed](uint32_t n) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 8) % n;
    };
    int32_t lit = 0;
    for (float focal : {512.0f, -300.0f})
        for (int32_t s : {0, 1}) {
            SCOPED_TRACE(testing::Message() << "scene " << s << " focal " << focal);
            nw_clear_data();
            for (int32_t i = 0; i < count; i++) {
                // Neighbours near in the list: their ends often share a side.
                const int32_t a = (i + 1 + (int32_t)next(5)) % count, b = (i + 1 + (int32_t)next(40)) % count;
                const float z = zs[next(6)];
                put_pin(i, 0, 0, z, s, a, b, (int32_t)next(count));
                // The view place whose projection lands on the chosen point.
                const float sx = xs[next(16)], sy = ys[next(13)];
                nw_pins[i].view_x = (sx - (float)(width() >> 1)) * z / focal;
                nw_pins[i].view_y = ((float)(height() >> 1) - sy) * z / focal;
            }
            nw_state state{};
            state.scene = s;
            state.focal = focal;
            state.depth_max = 3000.0f;
            std::vector<uint32_t> got = black(), want = black();
            for (int32_t i = 0; i < count; i++)
                nw_draw_pin(got.data(), 0, i, 0, &state);
            shaded_by_every_sample(want.data(), s, count, focal, 3000.0f);
            EXPECT_TRUE(same(got.data(), want.data()));
            for (int32_t i = 0; i < width() * height(); i++)
                lit += (want[i] & 0xFFFFFF) != 0;
        }
    EXPECT_GT(lit, 1000);
}

TEST_F(NeedlewoodRenderTest, ThePrepassFillsNearBlackBetweenPinsInFront)
{
    nw_clear_data();
    put_pin(0, 10, 5, 400.0f, 2, 1, 2, 3);
    put_pin(1, 30, 5, 400.0f, 2, 0, 0, 0);
    put_pin(2, 30, 25, 400.0f, 2, 0, 0, 0);
    put_pin(3, 10, 25, -5.0f, 2, 0, 0, 0);
    nw_state state{};
    state.scene = 2;
    std::vector<uint32_t> got = black(), want = black();
    nw_draw_mesh_prepass(got.data(), 0, 0, &state);
    want_fill(want.data(), 0, 1, 2, 1.0, 2);
    EXPECT_TRUE(same(got.data(), want.data()));
    EXPECT_FALSE(all_black(want.data()));
}

// The plane's pins on a 64 x 32 grid that fills the small frame, each
// joined to its right, lower and diagonal neighbours: the same lines in two
// slots, rendered one after the other and on two threads at once, give the
// same settling frames.
TEST_F(NeedlewoodRenderTest, TwoSlotsOnTwoThreadsDrawTheSameFrames)
{
    const int32_t s = NW_SCENE_PLANE;
    for (int32_t i = 0; i < NW_PINS; i++) {
        const int32_t gx = i % 64, gy = i / 64;
        nw_pin& p = nw_pins[i];
        p.home_x[s] = (float)(gx - 32) * 0.9f;
        p.home_y[s] = (float)(gy - 16) * 1.4f;
        p.near_id[0][s] = gx < 63 ? i + 1 : i - 1;
        p.near_id[1][s] = gy < 31 ? i + 64 : i - 64;
        p.near_id[2][s] = gx < 63 && gy < 31 ? i + 65 : 0;
    }
    const std::vector<std::string> lines[2] = {{"scene,2", "fade_time,700"}, {"scene,2", "fade_time,700"}};
    const two_slot_hashes h = render_two_slots(src_needlewood_proc, lines, 20);
    ASSERT_EQ(h.alone[0].size(), 12u);
    EXPECT_EQ(h.alone[0], h.alone[1]);
    EXPECT_EQ(h.together[0], h.alone[0]);
    EXPECT_EQ(h.together[1], h.alone[1]);
    for (int32_t i = 1; i < 12; i++)
        EXPECT_NE(h.alone[0][i], h.alone[0][i - 1]) << i;
}

}  // namespace
