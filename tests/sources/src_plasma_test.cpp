// The plasma source: the tables' shapes, the drifting windows, the ramp, the
// frame drawn from the instance's settings, its lines, panel and the rebuilds
// it asks for.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "app/engine_state.h"
#include "sources/generative/src_plasma.h"
#include "tests/sources/source_extremes.h"
#include "tests/sources/source_harness.h"
#include "tests/sources/source_panel_check.h"

namespace {

struct PlasmaTest : SourceTest {
    void SetUp() override
    {
        SourceTest::SetUp();
        start(src_plasma_proc, "plasma");
        memset(&plasma_block, 0, sizeof plasma_block);
    }
    void TearDown() override
    {
        // Later tests start from the start-up shapes.
        plasma_init_tables();
        memset(&plasma_block, 0, sizeof plasma_block);
        SourceTest::TearDown();
    }
    plasma_state* st(int32_t slot) { return state<plasma_state>(slot); }
    // The frame as the tables, the ramp and the windows give it.
    std::vector<uint32_t> expected(const plasma_state* s)
    {
        uint32_t ramp[257];
        plasma_ramp(s, ramp);
        const plasma_windows o = plasma_offsets(s, engine_time_ms, width(), height());
        const uint8_t* t1 = (const uint8_t*)plasma_table1.pixels;
        const uint8_t* t2 = (const uint8_t*)plasma_table2.pixels;
        std::vector<uint32_t> f((size_t)width() * height());
        auto wrap = [](int64_t v) { return (int32_t)(((v % 1920) + 1920) % 1920); };
        for (int32_t y = 0; y < height(); y++)
            for (int32_t x = 0; x < width(); x++)
                f[(size_t)y * width() + x] = ramp[t1[(size_t)wrap(y + o.y1) * 1920 + wrap(x + o.x1)] +
                                                  t2[(size_t)wrap(y + o.y2) * 1920 + wrap(x + o.x2)]];
        return f;
    }
    void expect_frame(int32_t slot)
    {
        const std::vector<uint32_t> want = expected(st(slot));
        EXPECT_EQ(0, memcmp(frame(slot), want.data(), want.size() * 4));
    }
};

TEST_F(PlasmaTest, TablesHoldTheFourSines)
{
    const uint8_t* t1 = (const uint8_t*)plasma_table1.pixels;
    ASSERT_NE(t1, nullptr);
    ASSERT_EQ(plasma_table1.width, 1920);
    ASSERT_EQ(plasma_table1.height, 1920);
    // The start-up shape of table 1 at a few entries (the column angles are
    // single-precision sums of two lanes, the row angles of one).
    struct at {
        int32_t x, y;
    };
    for (at a : {at{0, 0}, at{1, 0}, at{6, 3}, at{1919, 1919}, at{777, 1234}}) {
        float c1 = 1.5207959f + (float)(a.x & 1) * 0.02f, c2 = 3.141593f + (float)(a.x & 1) * 0.011f;
        for (int32_t k = 0; k < a.x / 2; k++) {
            c1 += 0.02f + 0.02f;
            c2 += 0.011f + 0.011f;
        }
        float r1 = 0.785398f, r2 = 4.86239f;
        for (int32_t k = 0; k < a.y; k++) {
            r1 += 0.009f;
            r2 += 0.019f;
        }
        const double v =
            64.0 + 16 * sin((double)c1) + 16 * sin((double)c2) + 16 * (double)sinf(r1) + 16 * (double)sinf(r2);
        EXPECT_EQ(t1[(size_t)a.y * 1920 + a.x], (uint8_t)(int32_t)v) << a.x << "," << a.y;
    }
    uint8_t lo = 255, hi = 0;
    for (size_t i = 0; i < (size_t)1920 * 1920; i++) {
        lo = std::min(lo, t1[i]);
        hi = std::max(hi, t1[i]);
    }
    EXPECT_LE(hi, 128);
    EXPECT_GE(hi, 100);
    EXPECT_LE(lo, 20);
}

struct offsets_case {
    int32_t w, h, t;
    int32_t period;  // all four periods
    plasma_windows want;
};

TEST_F(PlasmaTest, WindowsSwingInsideTheirTables)
{
    place(src_plasma_proc, 0);
    const offsets_case cases[] = {
        // 1920 x 1080: columns fixed at 0, rows 420..840 about 630.
        {1920, 1080, 0, 4000, {0, 840, 0, 630}},
        {1920, 1080, 1000, 4000, {0, 630, 0, 840}},
        {1920, 1080, 2000, 4000, {0, 420, 0, 630}},
        // 1280 x 720: columns 320..640 about 480, rows 600..1200 about 900.
        {1280, 720, 0, 4000, {480, 1200, 640, 900}},
        {1280, 720, 1000, 4000, {640, 900, 480, 1200}},
        // Just short of three quarters: the cosines lie a hair below 0.
        {1280, 720, 3000, 4000, {320, 899, 479, 600}},
    };
    for (const offsets_case& c : cases) {
        plasma_state s = *st(0);
        s.plasma1_tx = s.plasma1_ty = s.plasma2_tx = s.plasma2_ty = c.period;
        const plasma_windows o = plasma_offsets(&s, c.t, c.w, c.h);
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h) + " t " + std::to_string(c.t));
        EXPECT_EQ(o.x1, c.want.x1);
        EXPECT_EQ(o.y1, c.want.y1);
        EXPECT_EQ(o.x2, c.want.x2);
        EXPECT_EQ(o.y2, c.want.y2);
    }
}

TEST_F(PlasmaTest, RampRunsBetweenItsColours)
{
    plasma_state s{};
    uint32_t ramp[257];
    // Black to white: entry i is grey i - 1 (entry 0 black).
    s.ramp_to[0] = s.ramp_to[1] = s.ramp_to[2] = 255;
    plasma_ramp(&s, ramp);
    EXPECT_EQ(ramp[0], 0u);
    for (uint32_t i = 1; i < 256; i++)
        EXPECT_EQ(ramp[i], (i - 1) * 0x010101u) << i;
    EXPECT_EQ(ramp[256], ramp[255]);
    // One colour at both ends: one flat frame.
    s = {};
    s.ramp_from[0] = s.ramp_to[0] = 10;
    s.ramp_from[1] = s.ramp_to[1] = 20;
    s.ramp_from[2] = s.ramp_to[2] = 30;
    s.plasma1_tx = s.plasma1_ty = s.plasma2_tx = s.plasma2_ty = 3000;
    plasma_render(&s, frame(0));
    for (size_t i = 0; i < (size_t)width() * height(); i++)
        ASSERT_EQ(frame(0)[i], 0x1E140Au) << i;
    // Blue rising, red falling.
    s.ramp_from[0] = 0;
    s.ramp_to[0] = 255;
    s.ramp_from[2] = 200;
    s.ramp_to[2] = 0;
    plasma_ramp(&s, ramp);
    EXPECT_EQ(ramp[128], (uint32_t)(100 << 16 | 20 << 8 | 127));
}

TEST_F(PlasmaTest, EachSlotDrawsItsOwnSettings)
{
    engine_time_ms = 1234;
    place(src_plasma_proc, 0);
    place(src_plasma_proc, 1);
    st(1)->ramp_to[2] = 0;
    st(1)->plasma1_tx = 777;
    st(1)->plasma2_ty = 2222;
    render(src_plasma_proc, 0);
    render(src_plasma_proc, 1);
    expect_frame(0);
    expect_frame(1);
    EXPECT_NE(hash(frame(0)), hash(frame(1)));
    // The static block, which only the panel fills, does not draw.
    plasma_block.ramp_to[1] = 0;
    const uint64_t before = hash(frame(0));
    render(src_plasma_proc, 0);
    EXPECT_EQ(hash(frame(0)), before);
}

TEST_F(PlasmaTest, TheSlotSpeedChangesNothing)
{
    place(src_plasma_proc, 0);
    engine_time_ms = 700;
    tick(src_plasma_proc, 0, 1);
    render(src_plasma_proc, 0);
    const uint64_t slow = hash(frame(0));
    tick(src_plasma_proc, 0, 255);
    render(src_plasma_proc, 0);
    EXPECT_EQ(hash(frame(0)), slow);
    engine_time_ms = 900;
    render(src_plasma_proc, 0);
    EXPECT_NE(hash(frame(0)), slow) << "the engine time moves it";
}

TEST_F(PlasmaTest, FullSumsAndMissingTables)
{
    place(src_plasma_proc, 0);
    // Every byte 128: sums of 256 take entry 255.
    memset(plasma_table1.pixels, 128, (size_t)1920 * 1920);
    memset(plasma_table2.pixels, 128, (size_t)1920 * 1920);
    render(src_plasma_proc, 0);
    for (size_t i = 0; i < (size_t)width() * height(); i++)
        ASSERT_EQ(frame(0)[i], 0xFEFEFEu) << i;
    // Without a table the frame is cleared.
    void* kept = plasma_table2.pixels;
    plasma_table2.pixels = nullptr;
    fill(frame(0), 0x123456);
    render(src_plasma_proc, 0);
    plasma_table2.pixels = kept;
    for (size_t i = 0; i < (size_t)width() * height(); i++)
        ASSERT_EQ(frame(0)[i], 0u) << i;
}

TEST_F(PlasmaTest, FramesLargerThanTheTablesWrap)
{
    size(2560, 1440);
    place(src_plasma_proc, 0);
    for (int32_t t : {0, 2700}) {
        engine_time_ms = t;
        render(src_plasma_proc, 0);
        expect_frame(0);
    }
}

TEST_F(PlasmaTest, LinesSaveAndLoad)
{
    place(src_plasma_proc, 0);
    std::vector<std::string> lines = save(src_plasma_proc, 0);
    ASSERT_EQ(lines.size(), 20u);
    EXPECT_EQ(lines[0], "plasma1_s1x,1.570796");
    EXPECT_EQ(lines[4], "plasma1_p1x,0.016000");
    EXPECT_EQ(lines[8], "plasma2_s1x,2.094395");
    EXPECT_EQ(lines[16], "plasma1_tx,3000");
    EXPECT_EQ(lines[19], "plasma2_ty,5000");
    const plasma_state placed = *st(0);
    // A new shape is stored; the table keeps its shape until "gen1".
    std::vector<uint8_t> table((uint8_t*)plasma_table1.pixels, (uint8_t*)plasma_table1.pixels + 1920 * 1920);
    load(src_plasma_proc, 0, "plasma1_p1x,0.5");
    EXPECT_EQ(st(0)->shape1.p1x, 0.5f);
    tick(src_plasma_proc, 0, 20);
    EXPECT_EQ(0, memcmp(table.data(), plasma_table1.pixels, table.size()));
    // Periods load at least the panel's 200; floats as read within their
    // bounds, NaN as the lowest.
    load(src_plasma_proc, 0, "plasma1_tx,0");
    EXPECT_EQ(st(0)->plasma1_tx, 200);
    load(src_plasma_proc, 0, "plasma2_ty,-7");
    EXPECT_EQ(st(0)->plasma2_ty, 200);
    load(src_plasma_proc, 0, "plasma2_s2y,123.5");
    EXPECT_EQ(st(0)->shape2.s2y, 123.5f);
    load(src_plasma_proc, 0, "plasma2_p1y,nan");
    EXPECT_EQ(st(0)->shape2.p1y, (float)-PLASMA_STEP_MAX);
    // Other keys change nothing.
    plasma_state before = *st(0);
    load(src_plasma_proc, 0, "red,5");
    load(src_plasma_proc, 0, "plasma3_tx,5");
    EXPECT_EQ(0, memcmp(&before, st(0), sizeof before));
    EXPECT_EQ(placed.ramp_to[0], 255);
    // Such shapes build and draw.
    st(0)->regen2 = 1;
    tick(src_plasma_proc, 0, 20);
    render(src_plasma_proc, 0);
    expect_frame(0);
}

TEST_F(PlasmaTest, DefaultsKeepTheRampStartAndTheFlags)
{
    plasma_block.ramp_from[1] = 77;
    plasma_block.regen2 = 1;
    module_ctx ctx{};
    call(src_plasma_proc, MOD_CMD_RESET, -1, &ctx);
    EXPECT_EQ(ctx.state_block, &plasma_block);
    EXPECT_EQ(ctx.state_size, (int32_t)sizeof(plasma_state));
    EXPECT_EQ(plasma_block.ramp_from[1], 77);
    EXPECT_EQ(plasma_block.regen2, 1);
    EXPECT_EQ(plasma_block.ramp_to[2], 255);
    EXPECT_EQ(plasma_block.plasma2_tx, 2000);
    EXPECT_EQ(plasma_block.shape2.s2x, 3.72336912f);
    EXPECT_EQ(plasma_block.shape1.p1y, 0.0013f);
}

TEST_F(PlasmaTest, GenBuildsTheTablesOnTheTick)
{
    place(src_plasma_proc, 0);
    // The links set the static block's flags.
    plasma_gen_click(1);
    plasma_gen_click(5);
    EXPECT_EQ(plasma_block.regen1, 0);
    EXPECT_EQ(plasma_block.regen2, 1);
    plasma_gen_click(0);
    EXPECT_EQ(plasma_block.regen1, 1);
    // The hook carries them into the slot's instance; its tick builds both
    // from the instance's shapes, and clears its flags.
    st(0)->regen1 = st(0)->regen2 = 1;
    st(0)->shape2.p2y = 0.3f;
    tick(src_plasma_proc, 0, 20);
    EXPECT_EQ(st(0)->regen1 + st(0)->regen2, 0);
    std::vector<uint8_t> want(1920 * 1920);
    plasma_table_build(want.data(), &st(0)->shape1);
    EXPECT_EQ(0, memcmp(want.data(), plasma_table1.pixels, want.size()));
    plasma_table_build(want.data(), &st(0)->shape2);
    EXPECT_EQ(0, memcmp(want.data(), plasma_table2.pixels, want.size()));
    // A render only reads them.
    std::vector<uint8_t> kept((uint8_t*)plasma_table1.pixels, (uint8_t*)plasma_table1.pixels + want.size());
    st(0)->regen1 = 1;
    render(src_plasma_proc, 0);
    EXPECT_EQ(st(0)->regen1, 1);
    EXPECT_EQ(0, memcmp(kept.data(), plasma_table1.pixels, kept.size()));
}

TEST_F(PlasmaTest, PanelAsBuilt)
{
    module_ctx ctx{};
    call(src_plasma_proc, MOD_CMD_BUILD_GUI, -1, &ctx);
    plasma_state& b = plasma_block;
    std::vector<panel_row> rows = {
        panel_background(),
        panel_palette(1, 1, &b.ramp_from[2], &b.ramp_from[1], &b.ramp_from[0]),
        panel_palette(10, 1, &b.ramp_to[2], &b.ramp_to[1], &b.ramp_to[0]),
        panel_slider(1, 10, "tx", 2, 200, 20000, &b.plasma1_tx),
        panel_slider(4, 10, "ty", 2, 200, 20000, &b.plasma1_ty),
        panel_slider(10, 10, "tx", 2, 200, 20000, &b.plasma2_tx),
        panel_slider(14, 10, "ty", 2, 200, 20000, &b.plasma2_ty),
    };
    const char* labels[] = {"s1x", "s2x", "s1y", "s2y", "p1x", "p2x", "p1y", "p2y"};
    for (int t = 0; t < 2; t++) {
        float* f = t == 0 ? &b.shape1.s1x : &b.shape2.s1x;
        for (int k = 0; k < 8; k++) {
            const bool s = k < 4;
            static std::string text[16];
            text[t * 8 + k] = std::string("#02#~169~") + labels[k];
            rows.push_back(panel_float(t == 0 ? 18 : 28, 1 + k, text[t * 8 + k].c_str(), s ? 0.1f : 0.001f,
                                       s ? 6.2831855f : 1.0f, s ? 0.01f : 0.001f, f + k));
        }
    }
    panel_row links = panel_links(18, 10, "#09#~133~gen1~134~,#09#~133~gen2~134~", plasma_gen_click);
    links.second_col = 6;
    rows.push_back(links);
    expect_panel(ctx, "BLACK", rows, 1);
}

// Every saved line at far-off values, all at once and one at a time, with
// both tables built from the loaded shapes: start angles held to 64 turns,
// steps to a turn, periods to an hour, ticked and rendered at both ends of
// the clock.
TEST_F(PlasmaTest, LinesFarOffAreHeldWhereRead)
{
    const src_extremes_seen seen = src_play_extremes(*this, src_plasma_proc, 0);
    src_expect_held(seen, {{0, "plasma1_s1x", SRC_RADIANS_HI}, {0, "plasma2_p2y", PLASMA_STEP_MAX},
                           {0, "plasma1_tx", SRC_MS_HI}, {7, "plasma2_s2x", -SRC_RADIANS_HI}});
    // Both tables built from each far-off shape, then drawn at both ends of
    // the clock.
    place(src_plasma_proc, 0);
    const std::vector<std::string> defaults = save(src_plasma_proc, 0);
    for (const std::string& text : src_extreme_texts()) {
        place(src_plasma_proc, 0);
        for (const std::string& l : src_extreme_lines(defaults, text))
            load(src_plasma_proc, 0, l);
        st(0)->regen1 = st(0)->regen2 = 1;
        for (int32_t t : {INT32_MIN, INT32_MAX}) {
            engine_time_ms = t;
            tick(src_plasma_proc, 0, 20);
            render(src_plasma_proc, 0);
        }
    }
    engine_time_ms = 0;
}

}  // namespace
