// The spectrum source's frames: the brightness lines of mode 1, the bar
// patterns and the right-neighbour pass of mode 0, the reshaped model of
// mode 4, the modes that draw nothing, the bounds at small and large
// render sizes, and two slots drawn on two threads.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <thread>

#include "platform/plat_rand.h"
#include "tests/sources/view3d/spectrum_fixture.h"

namespace {

struct SpectrumDraw : SpectrumTest {
    void SetUp() override
    {
        SpectrumTest::SetUp();
        size(640, 480);
    }
    // A bar spectrum: levels from 0.0001 to 0.0097 (bars of 5 to 49 pixels
    // at the default gain).
    static void bars_spectrum()
    {
        for (int i = 0; i < 1024; i++)
            levels()[i] = 0.0001f * (float)(1 + (i * 7919) % 97);
    }
    uint8_t byte(int32_t x, int32_t y, int k) { return (uint8_t)(pixel(0, x, y) >> (8 * k)); }
};

// ---- mode 1 ----

TEST_F(SpectrumDraw, LinesWriteTheBrightnessOfTheirBins)
{
    begin();
    const float lv[] = {1.0f / 256, 0.01f, 0.016384f, 0.0f, 1.0f, -1.0f};
    for (int i = 0; i < 6; i++)
        levels()[i] = lv[i];
    press('2');
    mouse(10, 0);
    fill(frame(0), 0x11223344u);
    draw();
    // mouse_y 0: row 0 is the crossing (bin 0), rows 1, 2, 3 .. show bins 0, 1, 2 ..
    const uint8_t want[] = {125, 125, 200, 255, 0, 255, 0};
    for (int r = 0; r < 7; r++) {
        SCOPED_TRACE(r);
        EXPECT_EQ(pixel(0, 10, r), 0x11000000u | want[r] * 0x010101u);
    }
    EXPECT_EQ(pixel(0, 9, 1), 0x11223344u);
    EXPECT_EQ(pixel(0, 11, 1), 0x11223344u);
    // Green off, row line on: only blue and red change, the row from the
    // mouse column outward.
    press('K');
    press('W');
    mouse(100, 50);
    fill(frame(0), 0x11223344u);
    draw();
    EXPECT_EQ(pixel(0, 99, 50), 0x117D337Du);    // bin 0
    EXPECT_EQ(pixel(0, 101, 50), 0x117D337Du);   // bin 0
    EXPECT_EQ(pixel(0, 98, 50), 0x11C833C8u);    // bin 1
    EXPECT_EQ(pixel(0, 103, 50), 0x11FF33FFu);   // bin 2
    EXPECT_EQ(pixel(0, 100, 52), 0x11C833C8u);   // the column's bin 1
    EXPECT_EQ(pixel(0, 100, 49), 0x117D337Du);
    EXPECT_EQ(pixel(0, 100, 50), 0x117D337Du);   // the crossing: bin 0
}

TEST_F(SpectrumDraw, LinesStayInTheLayoutTheFrameAndTheLevelTable)
{
    begin();
    for (int i = 0; i < 1024; i++)
        levels()[i] = 0.01f;
    press('2');
    press('W');
    // 1920 x 1080, mouse in the far corner: the column is past 640 and the
    // row past 480, so nothing is written.
    size(1920, 1080);
    mouse(1919, 1079);
    fill(frame(0), 0x01020304u);
    draw();
    for (size_t i = 0; i < (size_t)1920 * 1080; i++)
        ASSERT_EQ(frame(0)[i], 0x01020304u) << i;
    // Column 600, mouse row 1079: rows 0 .. 54 would read bins 1078 .. 1024
    // and keep their pixels; row 55 reads bin 1023.
    mouse(600, 1079);
    draw();
    EXPECT_EQ(frame(0)[640 * 54 + 600], 0x01020304u);
    EXPECT_EQ(frame(0)[640 * 55 + 600], 0x01C8C8C8u);
    EXPECT_EQ(frame(0)[640 * 479 + 600], 0x01C8C8C8u);
    // 320 x 240: pixel 640 r + c only inside the frame's 76,800 pixels, so
    // the column stops at row 119 and a row at 200 writes nothing.
    size(320, 240);
    mouse(300, 200);
    fill(frame(0), 0);
    draw();
    int64_t n = 0;
    for (size_t i = 0; i < (size_t)320 * 240; i++)
        n += frame(0)[i] != 0;
    EXPECT_EQ(n, 120);
    EXPECT_NE(frame(0)[640 * 119 + 300], 0u);
}

TEST_F(SpectrumDraw, ModesThatDrawNothingLeaveTheLayerEvenWithClear)
{
    bars_spectrum();
    begin();
    press('C');
    ASSERT_EQ(st()->clear, 1);
    for (uint8_t k : {'3', '4', '6', '7'}) {
        press(k);
        fill(frame(0), 0x80402010u);
        draw();
        EXPECT_EQ(lit(), 640 * 480) << k;
        EXPECT_EQ(pixel(0, 320, 240), 0x80402010u) << k;
        EXPECT_EQ(pixel(0, 3, 477), 0x80402010u) << k;
    }
}

// ---- mode 0 ----

TEST_F(SpectrumDraw, SilentBarsShowTheAxisAndThePassWhitensRightNeighbours)
{
    begin();
    draw();
    // bar_gain 500, every level 0: horizontal bars of length 0 set their base
    // points on rows 239 and 240 (columns 0 .. 638, the line's last column
    // kept off); the pass whitens columns 1 .. 639 of both rows.
    for (int32_t y = 0; y < 480; y++)
        for (int32_t x = 0; x < 640; x++) {
            uint32_t want = 0;
            if (y == 239 || y == 240)
                want = x == 0 ? 0x00FEFEFEu : 0x00FFFFFFu;
            ASSERT_EQ(pixel(0, x, y), want) << x << ", " << y;
        }
    // bar_gain 0 with a loud spectrum: the same axis.
    bars_spectrum();
    knob(0, -10);
    ASSERT_EQ(st()->bar_gain, 0);
    const uint64_t silent = hash(frame(0));
    fill(frame(0), 0);
    draw();
    EXPECT_EQ(hash(frame(0)), silent);
}

TEST_F(SpectrumDraw, EachPatternAloneAndAllSevenMatchTheirGoldens)
{
    bars_spectrum();
    begin();
    press('C');   // clear: each letter picks its pattern alone
    mouse(300, 220);
    st()->angle = 0.4f;
    const uint8_t keys[] = {'Q', 'W', 'A', 'S', 'E', 'R', 'T'};
    std::vector<uint64_t> seen;
    for (int i = 0; i < 7; i++) {
        press(keys[i]);
        ASSERT_EQ(st()->patterns, 1 << i);
        fill(frame(0), 0x00808080u);
        draw();
        char name[32];
        snprintf(name, sizeof name, "pattern_%02x", 1 << i);
        expect_hash("spectrum_bars", name, frame(0));
        seen.push_back(hash(frame(0)));
        EXPECT_GT(lit(), 2000) << name;
    }
    for (int i = 0; i < 7; i++)
        for (int j = 0; j < i; j++)
            EXPECT_NE(seen[i], seen[j]) << i << " " << j;
    st()->patterns = 0x7F;
    draw();
    expect_hash("spectrum_bars", "pattern_7f", frame(0));
    // The two rotated patterns turn with the angle.
    st()->patterns = SPECTRUM_BARS_ROTATED | SPECTRUM_BARS_ROTATED_NORMAL;
    draw();
    const uint64_t at = hash(frame(0));
    tick(src_spectrum_proc, 0, 100);
    draw();
    EXPECT_NE(hash(frame(0)), at);
}

TEST_F(SpectrumDraw, LoudBarsStopAtTheFramesBoundSharedByThePatterns)
{
    // A frame 4000 rows tall, every level lifted to about 1 at the largest
    // gain: each upright bar runs from the centre row to the frame's edge,
    // 2000 and 1999 points, 7998 for the four bars of an index. The
    // horizontal pattern alone would draw 640 indices (5.1 million points);
    // the bound holds it to the first 500, columns 150 to 1149, whole.
    // Drawn with the vertical pattern, it has half the bound: the first 250
    // indices, columns 400 to 899, and the vertical one (1.2 million points)
    // is drawn whole within the other half. Rows away from the vertical
    // bars' rows (1520 to 2479) and the right-neighbour pass's first 307,200
    // pixels.
    size(1300, 4000);
    begin();
    for (int i = 0; i < 1024; i++)
        levels()[i] = 0.0001f * (float)(1 + (i * 7919) % 97);
    st()->level_floor = -1.0f;
    st()->bar_gain = SPECTRUM_BAR_GAIN_MAX;
    st()->clear = 1;
    mouse(650, 2000);
    const struct {
        uint8_t patterns;
        int32_t first, last;  // the lit columns
        int32_t vertical_row;  // a row of the vertical bars, lit across the frame, or -1
    } cases[] = {
        {SPECTRUM_BARS_HORIZONTAL, 150, 1149, -1},
        {SPECTRUM_BARS_HORIZONTAL | SPECTRUM_BARS_VERTICAL, 400, 899, 2000 + 479},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.patterns);
        st()->patterns = c.patterns;
        draw();
        for (int32_t y : {300, 1000, 1519, 2480, 3000, 3998}) {
            int32_t first = -1, last = -1;
            int64_t n = 0;
            for (int32_t x = 0; x < 1300; x++) {
                if (pixel(0, x, y) & 0xFFFFFFu) {
                    n++;
                    if (first < 0)
                        first = x;
                    last = x;
                }
            }
            EXPECT_EQ(n, last - first + 1) << "no gaps in row " << y;
            EXPECT_EQ(first, c.first) << y;
            EXPECT_EQ(last, c.last) << y;
        }
        if (c.vertical_row >= 0) {
            for (int32_t x = 1; x < 1299; x++)
                ASSERT_NE(pixel(0, x, c.vertical_row) & 0xFFFFFFu, 0u) << x;
        }
    }
}

TEST_F(SpectrumDraw, WithoutPatternsThePassGrowsLitAreasAPixelAFrame)
{
    begin();
    st()->patterns = 0;
    frame(0)[640 * 50 + 100] = 0x000000FFu;
    // An alpha-only pixel counts as lit.
    frame(0)[640 * 70 + 10] = 0x01000000u;
    // Column 639 is never tested, column 0 never whitened.
    frame(0)[640 * 5 + 639] = 0x00FFFFFFu;
    draw();
    EXPECT_EQ(pixel(0, 101, 50), 0x00FFFFFFu);
    EXPECT_EQ(pixel(0, 102, 50), 0u);
    EXPECT_EQ(pixel(0, 11, 70), 0x00FFFFFFu);
    EXPECT_EQ(pixel(0, 0, 6), 0u);
    draw();
    EXPECT_EQ(pixel(0, 100, 50), 0x000000FFu);
    EXPECT_EQ(pixel(0, 102, 50), 0x00FFFFFFu);
    EXPECT_EQ(pixel(0, 103, 50), 0u);
    EXPECT_EQ(lit(), 3 + 2 + 1);
}

TEST_F(SpectrumDraw, RandomPatterns)
{
    bars_spectrum();
    begin();
    press('P');
    // Without clear: any of the 128 combinations, drawn over the frame.
    crt_srand(5);
    const int pick = crt_rand() % 128;
    crt_srand(5);
    fill(frame(0), 0x00808080u);
    draw();
    EXPECT_EQ(st()->patterns, pick);
    // Drawn over, not cleared: on a grey frame the pass whitens every pixel
    // right of column 0, where the grey the lines miss stays.
    int32_t grey = 0;
    for (int32_t y = 0; y < 480; y++)
        grey += pixel(0, 0, y) == 0x00808080u;
    EXPECT_GT(grey, 200);
    EXPECT_EQ(pixel(0, 600, 20), 0x00FFFFFFu);
    // With clear, a seed whose first pick is bit 0x80: a cleared frame.
    st()->clear = 1;
    uint32_t seed = 1;
    for (;; seed++) {
        crt_srand(seed);
        if (crt_rand() % 8 == 7)
            break;
    }
    crt_srand(seed);
    fill(frame(0), 0x00808080u);
    draw();
    EXPECT_EQ(st()->patterns, 0x80);
    EXPECT_EQ(lit(), 0);
    // The next pick is a single pattern.
    draw();
    EXPECT_EQ(__builtin_popcount(st()->patterns), 1);
}

// ---- mode 4 ----

// Five points at heights 0, 10, 0, -102.5 and 0 with two faces, and what
// the source reads of it.
struct SpectrumObject : SpectrumDraw {
    void SetUp() override
    {
        SpectrumDraw::SetUp();
        put_model("sphere.3d", {{4, 0, 0}, {4, 10, 0}, {0, 0, 4}, {3, -102.5f, 1}, {-4, 0, 0}}, {{0, 1, 2}, {2, 3, 4}});
        put_model("geosph.3d", {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {{0, 1, 2}});
        put_model("pyramid.3d", {{2, 0, 0}, {0, 2, 0}, {0, 0, 2}}, {{0, 1, 2}});
        pack_models();
        begin();
        press('5');
    }
    model3d_vertex& w(int32_t k, int32_t pair = SPECTRUM_SPHERE)
    {
        static model3d_vertex none;
        model3d& m = spectrum_models[pair].work;
        if (m.object_count < 1 || k >= m.objects[0].vertex_count) {
            ADD_FAILURE() << "no vertex " << k << " in pair " << pair;
            return none;
        }
        return m.objects[0].vertices[k];
    }
};

TEST_F(SpectrumObject, HeightsReadTheirFiveBins)
{
    struct {
        uint8_t mirror, invert;
        float y;
        int32_t h;
    } cases[] = {
        {0, 0, 0.0f, 410},   {0, 0, -102.5f, 0},  {0, 0, 1.0f, 414},   {0, 0, 142.0f, 978},
        {0, 0, 200.0f, 979}, {0, 0, -200.0f, -20}, {1, 0, 0.0f, 0},     {1, 0, 5.0f, 20},
        {1, 0, -5.0f, 20},   {1, 0, 300.0f, 979},  {1, 1, 0.0f, 410},   {1, 1, 10.0f, 370},
        {1, 1, -10.0f, 370}, {0, 1, 0.0f, 410},    {0, 1, 10.0f, 370},  {0, 1, -10.0f, 450},
        {1, 1, 500.0f, -20}, {0, 1, -300.0f, 979},
    };
    spectrum_state s{};
    for (const auto& c : cases) {
        s.mirror_bins = c.mirror;
        s.invert_bins = c.invert;
        EXPECT_EQ(spectrum_height_index(&s, c.y), c.h) << (int)c.mirror << (int)c.invert << " " << c.y;
    }
}

TEST_F(SpectrumObject, LevelsScaleOrTurnTheVertices)
{
    // The table's smallest level is 0.5, its largest 1.0 in bins 450..454
    // (height 0); 490..494 (height 10) and 40..44 (height -102.5) hold the
    // smallest.
    for (int i = 0; i < 1024; i++)
        levels()[i] = 0.5f;
    for (int i = 450; i < 455; i++)
        levels()[i] = 1.0f;
    draw();
    EXPECT_FLOAT_EQ(w(0).x, 12.0f);   // L = deform_gain = 3
    EXPECT_EQ(w(1).x, 0.0f);          // L = 0: onto the axis
    EXPECT_EQ(w(1).z, 0.0f);
    EXPECT_FLOAT_EQ(w(2).z, 12.0f);
    EXPECT_EQ(w(3).x, 0.0f);
    EXPECT_EQ(w(1).y, 10.0f);         // heights stay
    // With twist, L = 0 keeps x and z and L = 3 turns by 3 radians.
    press('T');
    draw();
    EXPECT_EQ(w(1).x, 4.0f);
    EXPECT_EQ(w(1).z, 0.0f);
    EXPECT_FLOAT_EQ(w(0).x, 4.0f * std::cos(3.0f));
    EXPECT_FLOAT_EQ(w(0).z, 4.0f * std::sin(3.0f));
    // Equal levels leave the vertices as the last frame left them.
    for (int i = 0; i < 1024; i++)
        levels()[i] = 0.25f;
    press('T');
    w(0).x = 77.0f;
    draw();
    EXPECT_EQ(w(0).x, 77.0f);
    EXPECT_EQ(w(1).x, 4.0f);
    // Equal levels above 1: every vertex gets L = deform_gain.
    for (int i = 0; i < 1024; i++)
        levels()[i] = 2.0f;
    draw();
    for (int k = 0; k < 5; k++)
        EXPECT_FLOAT_EQ(w(k).x, 3.0f * spectrum_models[SPECTRUM_SPHERE].base.objects[0].vertices[k].x) << k;
}

TEST_F(SpectrumObject, PyramidBeforeGeosphereBeforeSphere)
{
    spectrum_state s{};
    EXPECT_EQ(spectrum_chosen_pair(&s), &spectrum_models[SPECTRUM_SPHERE]);
    s.geosphere = 1;
    EXPECT_EQ(spectrum_chosen_pair(&s), &spectrum_models[SPECTRUM_GEOSPHERE]);
    s.pyramid = 1;
    EXPECT_EQ(spectrum_chosen_pair(&s), &spectrum_models[SPECTRUM_PYRAMID]);
    press('O');
    press('P');
    for (int i = 0; i < 1024; i++)
        levels()[i] = (float)(i % 2);
    draw();
    EXPECT_NE(w(0, SPECTRUM_PYRAMID).x, 2.0f);
    EXPECT_EQ(w(0, SPECTRUM_GEOSPHERE).x, 1.0f);
    EXPECT_EQ(w(0, SPECTRUM_SPHERE).x, 4.0f);
}

TEST_F(SpectrumObject, TheMouseTurnsTheObjectAndMovesTheClipPlanes)
{
    press('R');
    struct {
        int32_t x;
        float sin_z;
    } turns[] = {{320, 0.0f}, {0, 1.0f}, {640, -1.0f}};
    for (const auto& t : turns) {
        mouse(t.x, 240);
        draw();
        const r3d_mat4& m = spectrum_models[SPECTRUM_SPHERE].work.objects[0].matrix;
        EXPECT_NEAR(m.m[0][1], t.sin_z, 1e-6f) << t.x;
        EXPECT_EQ(m.m[3][2], -175.0f);
    }
    press('R');
    press('X');
    mouse(320, 0);
    draw();
    const r3d_mat4& m = spectrum_models[SPECTRUM_SPHERE].work.objects[0].matrix;
    EXPECT_NEAR(m.m[1][1], -1.0f, 1e-6f);
    EXPECT_NEAR(m.m[0][1], 0.0f, 1e-6f);
    EXPECT_EQ(r3d_near_dist[0], 50);
    EXPECT_EQ(r3d_far_dist[0], 500);
    press('H');
    mouse(320, 240);
    draw();
    EXPECT_EQ(r3d_near_dist[0], 250);
    EXPECT_EQ(r3d_far_dist[0], 530);
    EXPECT_EQ(r3d_face_cb[0], spectrum_face_outline);
    EXPECT_EQ(spectrum_outline_opacity[0], 16);
}

// Slots 4 and 5 have no face callback channel: their draw leaves no
// outlines, where slot 0's draws them.
TEST_F(SpectrumObject, OnlyTheCallbackChannelsDrawOutlines)
{
    for (int32_t channel : {4, 5}) {
        fill(frame(0), 0);
        spectrum_draw_object(st(), channel, frame(0));
        EXPECT_EQ(lit(), 0) << channel;
    }
    fill(frame(0), 0);
    spectrum_draw_object(st(), 0, frame(0));
    EXPECT_GT(lit(), 50);
    EXPECT_EQ(spectrum_outline_opacity[0], 16);
}

TEST_F(SpectrumObject, AMissingModelOnlyClears)
{
    spectrum_models_clear();
    fill(frame(0), 0x00405060u);
    draw();
    EXPECT_EQ(pixel(0, 10, 10), 0x00405060u);
    press('C');
    draw();
    EXPECT_EQ(lit(), 0);
}

TEST_F(SpectrumDraw, TheGeosphereMatchesItsGoldenPicture)
{
    program_pack();
    bars_spectrum();
    begin();
    press('5');
    press('O');
    press('R');
    press('X');
    mouse(280, 200);
    knob(1, 100, 1);   // outline opacity 116
    draw();
    EXPECT_GT(lit(), 10000);
    expect_golden("spectrum_geosphere", frame(0));
}

// ---- bounds and threads ----

TEST_F(SpectrumDraw, EveryModeStaysInTheFrameWithTheMouseInTheFarCorner)
{
    bars_spectrum();
    program_pack();
    begin();
    for (auto [w, h] : {std::pair{320, 240}, std::pair{1920, 1080}}) {
        size(w, h);
        for (uint8_t k : {'1', '2', '5'}) {
            SCOPED_TRACE(std::to_string(w) + " mode key " + std::string(1, (char)k));
            press(k);
            for (uint8_t t : {'P', 'W', 'H', 'R', 'X', 'M', 'S', 'T', 'E', 'A'})
                press(t);
            mouse(w - 1, h - 1);
            draw();
            draw();
            mouse(0, 0);
            draw();
            // A centre as far out as the record holds.
            mouse(INT32_MAX, INT32_MIN);
            draw();
            mouse(INT32_MIN, INT32_MAX);
            draw();
            for (uint8_t t : {'P', 'W', 'H', 'R', 'X', 'M', 'S', 'T', 'E', 'A'})
                press(t);
        }
    }
}

TEST_F(SpectrumDraw, TwoSlotsOnTwoWorkersDrawAsOneAfterTheOther)
{
    bars_spectrum();
    program_pack();
    start(src_spectrum_proc, "spectrum");
    const std::vector<std::string> none[2];
    two_slot_hashes h = render_two_slots(src_spectrum_proc, none, 20);
    for (int s = 0; s < 2; s++)
        EXPECT_EQ(h.alone[s], h.together[s]) << s;
    // Both slots in mode 4 reshape the one work copy of the sphere, one
    // turning it and one scaling it.
    std::vector<uint64_t> out[2][2];
    for (bool at_once : {false, true}) {
        for (int s = 0; s < 2; s++) {
            place(src_spectrum_proc, s);
            press('5', s);
            press('C', s);
            if (s == 1)
                press('T', s);
        }
        for (int i = 0; i < 6; i++) {
            levels()[100 + 50 * i] = 0.5f;
            std::thread t[2];
            for (int s = 0; s < 2; s++) {
                auto one = [&, s] { render(src_spectrum_proc, s); };
                if (at_once)
                    t[s] = std::thread(one);
                else
                    one();
            }
            for (auto& x : t)
                if (x.joinable())
                    x.join();
            for (int s = 0; s < 2; s++)
                out[at_once][s].push_back(hash(frame(s)));
        }
        bars_spectrum();
    }
    for (int s = 0; s < 2; s++)
        EXPECT_EQ(out[0][s], out[1][s]) << s;
    EXPECT_NE(out[0][0], out[0][1]);
}

}  // namespace
