// The strings source: its history and figures, the lines it loads, the
// shader it selects, the five strings and the single string with its spikes
// at fixed times, its panel and two slots rendering at once.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/app_shell.h"
#include "app/engine_numeric.h"
#include "app/engine_state.h"
#include "app/glshader.h"
#include "platform/plat_rand.h"
#include "sources/generative/src_strings.h"
#include "tests/sources/source_extremes.h"
#include "tests/sources/source_harness.h"
#include "tests/sources/source_panel_check.h"

namespace {

// Runs the strings source through the shared harness at three depths: the history and figure
// functions on a local state, the lines loaded into a slot, and whole frames compared as hashes. A
// frame depends on the engine time, the slot's state and the spectrum, so the fixture silences the
// spectrum and afterwards puts it back together with the shader state and the gpu flag, which are
// globals too. Frame tests call setup with a start time and lines, then render_at with a later
// time; the difference between the two drives the single string's spikes.
struct StringsTest : SourceTest {
    std::vector<float> saved_spectrum;
    glshader_state_rec saved_shaders{};
    uint8_t saved_gpu = 0;
    void SetUp() override
    {
        SourceTest::SetUp();
        float* s = engine_spectrum();
        saved_spectrum.assign(s, s + ENGINE_SPECTRUM_LEVELS);
        std::fill(s, s + ENGINE_SPECTRUM_LEVELS, 0.0f);
        saved_shaders = glshader_state;
        saved_gpu = app_arg_gpu;
    }
    void TearDown() override
    {
        memcpy(engine_spectrum(), saved_spectrum.data(), ENGINE_SPECTRUM_LEVELS * sizeof(float));
        glshader_state = saved_shaders;
        app_arg_gpu = saved_gpu;
        SourceTest::TearDown();
    }
    strings_state* st(int32_t slot = 0) { return state<strings_state>(slot); }
    // Placed at engine time at, with the lines loaded.
    void setup(int32_t at, const std::vector<std::string>& lines)
    {
        // The clock is set first because placing stamps type_time from it, and so does a "type"
        // line. After setup(0, ...) a render_at(1600) therefore sees 1600 ms elapsed.
        engine_time_ms = at;
        place(src_strings_proc, 0);
        for (const std::string& l : lines)
            load(src_strings_proc, 0, l);
    }
    uint64_t render_at(int32_t t)
    {
        engine_time_ms = t;
        render(src_strings_proc, 0);
        return hash(frame(0));
    }
};

TEST_F(StringsTest, ResetClearsTheBlockAndStampsTheTime)
{
    engine_time_ms = 4321;
    place(src_strings_proc, 0);
    const strings_state* s = st();
    EXPECT_EQ(s->type, 0);
    EXPECT_EQ(s->fade, 0);
    EXPECT_EQ(s->type_time, 4321);
    for (const auto& row : s->history)
        for (float v : row)
            EXPECT_EQ(v, 0.0f);
}

TEST_F(StringsTest, LinesLoadAsRead)
{
    // What the slot must hold after the line. A "type" line restamps type_time even when the
    // number stays 5, while a "fade" line leaves the stamp at 100. Keys match whatever their case
    // and surrounding blanks, digits are read up to the first other character, and a missing or
    // unreadable number counts as 0.
    struct line_case {
        const char* line;
        int32_t type, fade, type_time;
    };
    // Each from type 5, fade 6, type_time 100, loaded at 900.
    const line_case cases[] = {
        {"type,-3", -3, 6, 900},        {"type,0", 0, 6, 900},          {"type,x", 0, 6, 900},
        {"type,5", 5, 6, 900},          {" TYPE , +77abc", 77, 6, 900}, {"fade,1", 5, 1, 100},
        {"fade,-2000000000", 5, -2000000000, 100}, {"fade", 5, 0, 100}, {"speed,3", 5, 6, 100},
        {"typex,1", 5, 6, 100},
        // Over-long keys and values leave the instance alone.
        {"typeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeee,1", 5, 6, 100},
    };
    place(src_strings_proc, 0);
    for (const line_case& c : cases) {
        SCOPED_TRACE(c.line);
        st()->type = 5;
        st()->fade = 6;
        st()->type_time = 100;
        engine_time_ms = 900;
        load(src_strings_proc, 0, c.line);
        EXPECT_EQ(st()->type, c.type);
        EXPECT_EQ(st()->fade, c.fade);
        EXPECT_EQ(st()->type_time, c.type_time);
    }
    st()->type = 5;
    load(src_strings_proc, 0, "type,1" + std::string(200, '1'));
    EXPECT_EQ(st()->type, 5);
    EXPECT_TRUE(save(src_strings_proc, 0).empty()) << "nothing is saved";
}

TEST_F(StringsTest, FiveRowsTakeFourBandsEachUnsmoothed)
{
    strings_state s{};
    float spec[20];
    for (int b = 0; b < 20; b++)
        spec[b] = 0.01f * (float)(b + 1);
    // Each update pushes a row's older levels back by four. After both calls row 2 holds spec[9]
    // at index 1 as 0.59, the first call's spec[9] at index 5 as 0.10, and zeros at 8 to 11.
    strings_update_history(&s, spec);
    for (int b = 0; b < 20; b++)
        spec[b] = 0.5f + 0.01f * (float)b;
    strings_update_history(&s, spec);
    for (int r = 0; r < STRINGS_ROWS; r++)
        for (int b = 0; b < 4; b++) {
            EXPECT_EQ(s.history[r][b], 0.5f + 0.01f * (float)(4 * r + b));
            EXPECT_EQ(s.history[r][4 + b], 0.01f * (float)(4 * r + b + 1));
            EXPECT_EQ(s.history[r][8 + b], 0.0f);
        }
}

TEST_F(StringsTest, SingleStringSmoothsRowZeroOnly)
{
    strings_state s{};
    s.type = 1;
    s.history[1][0] = 7.0f;
    float spec[20] = {};
    for (int b = 0; b < 8; b++)
        spec[b] = 1.0f;
    strings_update_history(&s, spec);
    strings_update_history(&s, spec);
    for (int b = 0; b < 8; b++) {
        // A level is 0.3 of the new band plus 0.7 of the one stored before it. With the band held
        // at 1.0 the first update gives 0.3 and the second 0.3 + 0.7 x 0.3 = 0.51; by then the
        // first has moved back by eight. The mix is done in double and rounded to float once per
        // update, as the exact comparison requires.
        const float first = (float)(0.3 * 1.0 + 0.7 * 0.0);
        EXPECT_EQ(s.history[0][8 + b], first);
        EXPECT_EQ(s.history[0][b], (float)(0.3 * 1.0 + 0.7 * first));
    }
    EXPECT_EQ(s.history[0][16], 0.0f);
    EXPECT_EQ(s.history[1][0], 7.0f) << "rows 1 to 4 keep what they held";
}

// With no levels the chain shows the resting geometry. chain[0] is point P(0), chain[1] is P(1),
// and from there an even index 2i is the midpoint of P(i) and P(i + 1), so 95 segments end at
// index 190. On the five strings y advances 10 a point from -100, which puts the last entry
// halfway between 850 and 860.
TEST_F(StringsTest, SilentFiguresAreStraight)
{
    strings_state s{};
    strings_setup_figures(&s);
    for (int r = 0; r < STRINGS_ROWS; r++) {
        const strings_figure& f = s.figures[r];
        EXPECT_EQ(f.segments, 95.0f);
        for (const auto& q : f.chain)
            EXPECT_EQ(q[0], (float)(50 * r - 100)) << "figure " << r;
        EXPECT_EQ(f.chain[0][1], -100.0f);
        EXPECT_EQ(f.chain[0][2], 60.0f);
        EXPECT_EQ(f.chain[190][1], (float)((950 + 960) * 0.5f - 100.0f));
    }
    // A negative type is the single string too. Its x advances 5 a point from -30: P(1) is -25,
    // P(2) is -20, and their midpoint -22.5 stands at index 2.
    s.type = -1;
    strings_setup_figures(&s);
    const strings_figure& f = s.figures[0];
    EXPECT_EQ(f.chain[0][0], -30.0f);
    EXPECT_EQ(f.chain[0][1], -7.0f);
    EXPECT_EQ(f.chain[0][2], 10.0f);
    EXPECT_EQ(f.chain[1][0], -25.0f);
    EXPECT_EQ(f.chain[2][0], -22.5f);
    EXPECT_EQ(f.chain[190][2], (float)((10 + 3 * 95 + 10 + 3 * 96) * 0.5f));
}

TEST_F(StringsTest, SwingGrowsWithTheLevel)
{
    float values[STRINGS_HISTORY] = {};
    values[0] = 0.5f;
    strings_figure f{};
    // At rest P(0) is at 0, -100 and P(1) at 0, -90. A level of 0.5 carries P(0) by 30 on both
    // axes, to 30, -70, and P(1) by 30 in x alone.
    strings_build_figure(&f, 0.0f, 0.0f, values, 0.3f, false);
    // P(0) and P(1) share values[0] for x; y moves only at P(0).
    EXPECT_FLOAT_EQ(f.chain[0][0], 30.0f);
    EXPECT_FLOAT_EQ(f.chain[0][1], -70.0f);
    EXPECT_FLOAT_EQ(f.chain[1][0], 30.0f);
    EXPECT_FLOAT_EQ(f.chain[1][1], -90.0f);
}

TEST_F(StringsTest, TypeZeroSelectsTheShaderEveryFrame)
{
    size(64, 48);
    glshader_state.count = 6;
    setup(0, {});
    for (uint8_t gpu : {1, 0, 1}) {
        // Reset before each frame, so the number found afterwards was chosen by that very frame: 2
        // with the gpu flag, 4 without. Going 1, 0, 1 shows that the flag is read anew each time.
        glshader_state.current = 0;
        app_arg_gpu = gpu;
        render_at(20);
        EXPECT_EQ(glshader_state.current, gpu ? 2 : 4);
    }
    load(src_strings_proc, 0, "type,1");
    glshader_state.current = 0;
    render_at(40);
    EXPECT_EQ(glshader_state.current, 0) << "the single string leaves the shader alone";
}

TEST_F(StringsTest, SilentGoldenFrames)
{
    for (auto [w, h] : {std::pair{64, 48}, std::pair{1920, 1080}}) {
        size(w, h);
        const std::string at = std::to_string(w) + "x" + std::to_string(h);
        setup(0, {});
        render_at(500);
        if (w == 64)
            expect_golden("strings_five", frame(0));
        expect_hash("strings", "five_" + at, frame(0));
        setup(0, {"type,1"});
        render_at(400);
        if (w == 64)
            expect_golden("strings_single", frame(0));
        expect_hash("strings", "single_" + at, frame(0));
        setup(0, {"type,1", "fade,1"});
        // Spikes grow one unit in 160 ms (50 units in 8 s), so this frame has them at 10 units.
        render_at(1600);
        expect_hash("strings", "single_fade_" + at, frame(0));
    }
}

TEST_F(StringsTest, SpikesRepeatAndFollowTheWipeOrTheClock)
{
    size(64, 48);
    setup(0, {"type,1"});
    // The same time and history: the same spikes whatever the generator did.
    const uint64_t a = render_at(3000);
    crt_srand(99);
    crt_rand();
    EXPECT_EQ(render_at(3000), a);
    // The field depends only on the time: move type_time to move the wipe.
    auto at_elapsed = [&](int32_t elapsed, int32_t fade) {
        st()->type_time = 3000 - elapsed;
        st()->fade = fade;
        return render_at(3000);
    };
    // Wipe at -100: only the spikes at the near end, far left of the frame.
    const uint64_t early = at_elapsed(0, 0);
    // The wipe runs 3 units a ms from -100: -100 + 3 x 800 = 2300.
    const uint64_t all = at_elapsed(800, 0);  // wipe at 2300: right of every base
    EXPECT_NE(early, all);
    EXPECT_EQ(at_elapsed(800, 1), all) << "800 ms grow a spike to 5 units";
    EXPECT_EQ(at_elapsed(1000, 0), all) << "the wipe's spikes do not grow";
    // With fade set the length follows the clock instead: none at 0 ms, and 5 units the other way
    // at -800 ms.
    const uint64_t flat = at_elapsed(0, 1);
    const uint64_t back = at_elapsed(-800, 1);
    EXPECT_NE(flat, all);
    EXPECT_NE(back, all);
    EXPECT_NE(back, flat);
    // Far past 32-bit products the wipe still covers everything.
    st()->type_time = INT32_MIN;
    st()->fade = 0;
    // The elapsed time is now 4294967295 ms, more than a signed 32-bit number holds even before it
    // is multiplied. No hash is taken; the render has to finish.
    engine_time_ms = INT32_MAX;
    render(src_strings_proc, 0);
}

// Growing spikes stop growing 8 s (50 units) after the "type" line, and
// as long before it when the clock went back: later frames repeat the one
// at the bound, earlier ones still change.
TEST_F(StringsTest, SpikesStopGrowingAtTheBound)
{
    size(160, 120);
    setup(0, {"type,1", "fade,1"});
    auto at_elapsed = [&](int64_t elapsed) {
        // elapsed is 64-bit because some cases put type_time at the ends of int32_t, and the
        // distance from 3000 can then exceed 32 bits: 3000 - INT32_MIN is 2147486648.
        st()->type_time = (int32_t)(3000 - elapsed);
        return render_at(3000);
    };
    const uint64_t bound = at_elapsed(STRINGS_GROWTH_MS), back = at_elapsed(-STRINGS_GROWTH_MS);
    EXPECT_NE(bound, back);
    struct Case {
        int64_t elapsed;
        bool same;  // the frame at the bound (or at minus the bound)
    };
    const Case cases[] = {
        {STRINGS_GROWTH_MS - 160, false}, {STRINGS_GROWTH_MS - 1, false},    {STRINGS_GROWTH_MS + 1, true},
        {STRINGS_GROWTH_MS + 160, true},  {3600000, true},                   {(int64_t)3000 - INT32_MIN, true},
        {-STRINGS_GROWTH_MS + 160, false}, {-STRINGS_GROWTH_MS - 1, true},   {(int64_t)3000 - INT32_MAX, true},
    };
    for (const Case& c : cases) {
        const uint64_t h = at_elapsed(c.elapsed);
        EXPECT_EQ(h == (c.elapsed < 0 ? back : bound), c.same) << c.elapsed;
    }
    EXPECT_EQ(strings_growth_ms(INT64_MAX), STRINGS_GROWTH_MS);
    EXPECT_EQ(strings_growth_ms(INT64_MIN), -STRINGS_GROWTH_MS);
    EXPECT_EQ(strings_growth_ms(-123), -123);
}

TEST_F(StringsTest, PanelHoldsTheBackgroundOnly)
{
    module_ctx ctx{};
    call(src_strings_proc, MOD_CMD_BUILD_GUI, -1, &ctx);
    expect_panel(ctx, "BLACK", {panel_background()}, 1);
}

TEST_F(StringsTest, ThreadTwoSlotsRenderAsTheyDoAlone)
{
    size(160, 120);
    glshader_state.count = 6;
    // A ramp of levels instead of silence bends the strings, so a history mixed up between the
    // slots would change a hash.
    float* s = engine_spectrum();
    for (int b = 0; b < 20; b++)
        s[b] = 0.05f * (float)b;
    start(src_strings_proc, "strings");
    const std::vector<std::string> five[2] = {{"type,0"}, {"type,0"}};
    two_slot_hashes h = render_two_slots(src_strings_proc, five, 20);
    for (int k = 0; k < 2; k++)
        EXPECT_EQ(h.together[k], h.alone[k]) << "slot " << k;
    EXPECT_EQ(h.alone[0], h.alone[1]) << "the same lines draw the same strings";
    const std::vector<std::string> mixed[2] = {{"type,0"}, {"type,1"}};
    h = render_two_slots(src_strings_proc, mixed, 20);
    for (int k = 0; k < 2; k++)
        EXPECT_EQ(h.together[k], h.alone[k]) << "slot " << k;
    EXPECT_NE(h.alone[0], h.alone[1]);
}

// It saves no lines; its two lines only choose (0 or not): with the single
// string and growing spikes chosen by far-off values, both render at both
// ends of the clock.
TEST_F(StringsTest, LinesFarOffAreHeldWhereRead)
{
    float* s = engine_spectrum();
    for (int32_t i = 0; i < ENGINE_SPECTRUM_LEVELS; i++)
        s[i] = (float)(i % 7) / 7.0f;
    for (const char* type : {"type,2147483647", "type,-2147483648", "type,0"}) {
        // The types at both int32_t ends pick the single string and 0 picks the five; the fade of
        // INT32_MIN counts as set, so the spikes grow.
        const src_extremes_seen seen =
            src_play_extremes(*this, src_strings_proc, 0, {type, "fade,-2147483648"});
        for (const std::vector<std::string>& saved : seen.saved)
            EXPECT_TRUE(saved.empty());
    }
}

}  // namespace
