// The picwave source: the wave pass's sampling and walk, the weight, the
// overlay lines, keys and lines.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/engine_state.h"
#include "gfx/imgcache.h"
#include "sources/pictures1/src_picwave.h"
#include "tests/sources/source_extremes.h"
#include "tests/sources/source_harness.h"
#include "tests/sources/source_panel_check.h"

namespace {

const uint32_t kBlue = 0xFF0000FF;

uint32_t coded(int32_t x, int32_t y)
{
    return 0xFF000000u | (uint32_t)(x & 255) << 16 | (uint32_t)(y & 255) << 8 | 0x80;
}

struct PicwaveTest : SourceTest {
    void SetUp() override
    {
        SourceTest::SetUp();
        track(&picwave_pics);
    }
    // Pictures A (list entry 0) and B (entry 1) of the given sizes, start-up
    // and slot 0 placed.
    void begin(int32_t aw, int32_t ah, int32_t bw, int32_t bh)
    {
        if (aw > 0) {
            cache_pic32("pics\\a.tga", aw, ah, coded);
            cache_pic32("pics\\b.tga", bw, bh, coded);
        }
        start(src_picwave_proc, "picwave");
        place(src_picwave_proc, 0);
        if (aw > 0)
            load(src_picwave_proc, 0, "pic2,pics\\b.tga");
    }
    picwave_state* st() { return state<picwave_state>(0); }
    int32_t changed(uint32_t was)
    {
        int32_t n = 0;
        for (int32_t i = 0; i < width() * height(); i++)
            n += frame(0)[i] != was;
        return n;
    }
};

TEST_F(PicwaveTest, APictureBNoTallerThanTheFrameIsSampledAtTheRowDrawn)
{
    begin(64, 48, 64, 48);
    EXPECT_EQ(st()->pic2, 1);
    // No sway, and B at full weight: every drawn pixel is B's at its place.
    load(src_picwave_proc, 0, "v9,0");
    load(src_picwave_proc, 0, "v5,64");
    load(src_picwave_proc, 0, "keep_bg,0");
    st()->cros = 255;
    for (int32_t t : {0, 1234, 5678}) {
        engine_time_ms = t;
        fill(frame(0), kBlue);
        render(src_picwave_proc, 0);
        int32_t drawn = 0;
        for (int32_t y = 0; y < height(); y++)
            for (int32_t x = 0; x < width(); x++) {
                if (pixel(0, x, y) == kBlue)
                    continue;
                drawn++;
                ASSERT_EQ(pixel(0, x, y), coded(x, y)) << x << "," << y << " at " << t;
            }
        EXPECT_GT(drawn, width() * height() / 4) << t;
    }
}

TEST_F(PicwaveTest, ANarrowPictureALeavesTheColumnsPastItsWidth)
{
    begin(24, 48, 64, 48);
    load(src_picwave_proc, 0, "v9,0");
    fill(frame(0), kBlue);
    fill(keep_frames[0], kBlue);
    engine_time_ms = 300;
    render(src_picwave_proc, 0);
    int32_t inside = 0;
    for (int32_t y = 0; y < height(); y++)
        for (int32_t x = 0; x < width(); x++) {
            if (x >= 24)
                ASSERT_EQ(pixel(0, x, y), kBlue) << x << "," << y;
            else
                inside += pixel(0, x, y) != kBlue;
        }
    EXPECT_GT(inside, 0);
}

TEST_F(PicwaveTest, TheWeightSpansUpTo254WithoutCrossAndIsHeldAt255WithIt)
{
    begin(0, 0, 0, 0);
    picwave_state s = *st();
    for (int32_t cros : {0, 128}) {
        s.cros = cros;
        int32_t lo = 255, hi = 0, at_top = 0;
        for (int64_t t = 0; t < 2000; t += 3)
            for (int32_t a = 0; a < 48; a += 5) {
                int32_t m = picwave_weight(&s, t, a);
                lo = std::min(lo, m);
                hi = std::max(hi, m);
                at_top += m == 255;
            }
        if (cros == 0) {
            EXPECT_LE(lo, 3);
            EXPECT_GE(hi, 250);
            EXPECT_LE(hi, 254);
        } else {
            EXPECT_GE(lo, 128);
            EXPECT_GT(at_top, 0);
        }
    }
}

TEST_F(PicwaveTest, OverlayLinesHangHalfAHopBelowTheirRows)
{
    // No pictures: the recorded places stay 0 and the lines stand upright
    // at their base columns.
    begin(0, 0, 0, 0);
    load(src_picwave_proc, 0, "overlay,1");
    load(src_picwave_proc, 0, "v13,3");
    load(src_picwave_proc, 0, "keep_bg,0");
    EXPECT_EQ(st()->v11, 16);
    fill(frame(0), 0);
    render(src_picwave_proc, 0);
    for (int32_t y = 0; y < height(); y++)
        for (int32_t x = 0; x < width(); x++) {
            bool on = x % 3 == 0 && x < 48 && y >= 8 && y <= 40;
            ASSERT_EQ(pixel(0, x, y) != 0, on) << x << "," << y;
        }
    // An offset left of the frame starts each line anew at every point.
    load(src_picwave_proc, 0, "v10,-100");
    fill(frame(0), 0);
    render(src_picwave_proc, 0);
    EXPECT_EQ(changed(0), 0);
    // No hop, no lines.
    load(src_picwave_proc, 0, "v10,0");
    load(src_picwave_proc, 0, "v11,0");
    render(src_picwave_proc, 0);
    EXPECT_EQ(changed(0), 0);
}

TEST_F(PicwaveTest, AStalledWalkStillEnds)
{
    begin(16, 48, 16, 48);
    // The step wave's lag equals its period: every step has the phase of
    // the first, whose sine at 3 ms is -1.
    load(src_picwave_proc, 0, "v2,4");
    load(src_picwave_proc, 0, "v4,4");
    load(src_picwave_proc, 0, "v9,0");
    engine_time_ms = 3;
    fill(frame(0), kBlue);
    fill(keep_frames[0], kBlue);
    render(src_picwave_proc, 0);
    // A column a step: the first 16 columns drawn on every row.
    for (int32_t y = 0; y < height(); y++)
        for (int32_t x = 0; x < 16; x++)
            ASSERT_NE(pixel(0, x, y), kBlue) << x << "," << y;
    expect_hash("picwave", "stalled", frame(0));
}

// The stalled walk over a picture A 16384 columns wide swayed wholly off
// the frame: every segment only steps and counts its off-frame work, and
// the walk stops once the frame's allowance is taken. Row 0 takes 16383
// segments and every later row 16384, so the allowance ends with the one
// segment of row 64: frames of 64, 65 and 66 rows around it. A row the walk
// reached records its place, one it did not keeps 0.
TEST_F(PicwaveTest, AWalkStopsAtItsAllowance)
{
    EXPECT_EQ(picwave_work_allowance(64, 48), PICWAVE_WORK_MAX);
    EXPECT_EQ(picwave_work_allowance(1920, 1080), PICWAVE_WORK_MAX);
    EXPECT_EQ(picwave_work_allowance(3840, 2160), (int64_t)PICWAVE_WORK_FRAMES * 3840 * 2160);
    const int64_t segments = PICWAVE_WORK_MAX / PICWAVE_SEGMENT_OFF_WORK;
    ASSERT_EQ((segments - 16383) % 16384, 1);
    const int32_t rows_reached = (int32_t)((segments - 16383) / 16384) + 1 + 1;
    ASSERT_EQ(rows_reached, 65);
    struct allowance_case {
        int32_t rows;
        int32_t reached;
    };
    for (const allowance_case& c : {allowance_case{64, 64}, allowance_case{65, 65}, allowance_case{66, 65}}) {
        SCOPED_TRACE(c.rows);
        size(64, c.rows);
        begin(16384, c.rows, 64, c.rows);
        // The step wave stalled; the sway at its trough, 100000 to the left.
        for (const char* l : {"v2,4", "v4,4", "v6,4", "v9,100000"})
            load(src_picwave_proc, 0, l);
        engine_time_ms = 3;
        fill(frame(0), kBlue);
        fill(keep_frames[0], kBlue);
        render(src_picwave_proc, 0);
        EXPECT_EQ(changed(kBlue), 0);
        for (int32_t y = 0; y < height(); y++)
            EXPECT_EQ(st()->row_x[y] != 0, y < c.reached) << y;
        src_pics_forget(&picwave_pics);
        gfx_imgcache_clear();
    }
}

TEST_F(PicwaveTest, TheWaveMatchesItsGoldenWithOverlay)
{
    begin(96, 80, 80, 96);
    load(src_picwave_proc, 0, "overlay,1");
    load(src_picwave_proc, 0, "v9,20");
    load(src_picwave_proc, 0, "v11,8");
    for (int32_t t = 0; t < 5; t++) {
        engine_time_ms = 700 * t;
        render(src_picwave_proc, 0);
    }
    expect_golden("picwave_overlay", frame(0));
}

// The segments' sines kept per slot against sines worked out each time:
// slot 0 keeps them, slot 1 does not, frame by frame; times jump, lags pass
// zero, periods change between frames and remainders clash in the table.
struct sines_case {
    const char* name;
    int32_t w, h, a_w, a_h, b_w, b_h;
    std::vector<std::string> lines;
    std::vector<std::pair<int32_t, std::string>> events;   // lines loaded before frame i
};

struct PicwaveSines : PicwaveTest, ::testing::WithParamInterface<sines_case> {};

const sines_case sines_cases[] = {
    {"defaults with the overlay", 64, 48, 64, 48, 64, 48, {"overlay,1"}, {}},
    {"lags passing zero", 64, 48, 96, 80, 80, 96, {"v2,997", "v3,1301", "v5,64"}, {}},
    {"remainders clashing in the table", 67, 45, 64, 48, 70, 90,
     {"v2,4096", "v3,8192", "v4,99999", "v7,65537", "v8,40961", "v5,64"}, {}},
    {"a period of one", 64, 48, 64, 48, 64, 48, {"v4,1", "v7,1", "v8,1", "v2,1"}, {}},
    {"periods changed between frames", 61, 47, 64, 48, 64, 100, {"v9,30"},
     {{3, "v4,777"}, {5, "v7,1234"}, {6, "v8,333"}, {9, "v4,10000"}, {11, "v2,13"}}},
};

uint32_t mottled(int32_t x, int32_t y)
{
    uint32_t v = (uint32_t)x * 2654435761u ^ (uint32_t)y * 40503u;
    return v ^ v >> 13;
}

TEST_P(PicwaveSines, KeptSinesDrawWhatWorkedOutSinesDraw)
{
    const sines_case& c = GetParam();
    size(c.w, c.h);
    cache_pic32("pics\\a.tga", c.a_w, c.a_h, mottled);
    cache_pic32("pics\\b.tga", c.b_w, c.b_h, [](int32_t x, int32_t y) { return mottled(y, x + 5); });
    start(src_picwave_proc, "picwave");
    for (int32_t slot : {0, 1}) {
        place(src_picwave_proc, slot);
        load(src_picwave_proc, slot, "pic2,pics\\b.tga");
        for (const std::string& l : c.lines)
            load(src_picwave_proc, slot, l);
    }
    const size_t n = (size_t)c.w * c.h;
    const int32_t times[] = {0, 20, 40, 5000, 5020, -700, -680, 123457, 123477, 99, 119, 2000000, 2000020, 60, 80};
    for (int32_t i = 0; i < (int32_t)(sizeof times / sizeof times[0]); i++) {
        for (const auto& [at, l] : c.events)
            if (at == i)
                for (int32_t slot : {0, 1})
                    load(src_picwave_proc, slot, l);
        engine_time_ms = times[i];
        for (int32_t slot : {0, 1}) {
            picwave_sines_kept = slot == 0;
            render(src_picwave_proc, slot);
        }
        picwave_sines_kept = 1;
        ASSERT_EQ(std::vector<uint32_t>(frame(0), frame(0) + n), std::vector<uint32_t>(frame(1), frame(1) + n))
            << c.name << " frame " << i;
        ASSERT_EQ(std::vector<uint32_t>(keep_frames[0], keep_frames[0] + n),
                  std::vector<uint32_t>(keep_frames[1], keep_frames[1] + n))
            << c.name << " frame " << i;
        ASSERT_EQ(0, memcmp(state<picwave_state>(0)->row_x, state<picwave_state>(1)->row_x,
                            sizeof state<picwave_state>(0)->row_x))
            << c.name << " frame " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, PicwaveSines, ::testing::ValuesIn(sines_cases),
                         [](const ::testing::TestParamInfo<sines_case>& i) { return "case" + std::to_string(i.index); });

TEST_F(PicwaveTest, KeysAndALayerChoice)
{
    begin(64, 48, 64, 48);
    key(src_picwave_proc, 0, 'Z');
    EXPECT_EQ(st()->pic1, -1);
    EXPECT_EQ(st()->pic2, -1);
    key(src_picwave_proc, 0, 'S');
    EXPECT_EQ(st()->pic2, 0);
    key(src_picwave_proc, 0, 'A');
    key(src_picwave_proc, 0, 'A');
    EXPECT_EQ(st()->pic2, -2);
    key(src_picwave_proc, 0, 'X');
    EXPECT_EQ(st()->pic1, 0);
    EXPECT_EQ(st()->pic2, 0);
    load(src_picwave_proc, 0, "pic1,-3");
    load(src_picwave_proc, 0, "pic2,-3");
    // Layer 3 through the wave, without its alpha.
    layer_output(2, [](int32_t x, int32_t y) { return coded(x, y) & 0x00FFFFFF; });
    load(src_picwave_proc, 0, "v9,0");
    st()->cros = 255;
    fill(frame(0), kBlue);
    fill(keep_frames[0], kBlue);
    render(src_picwave_proc, 0);
    EXPECT_GT(changed(kBlue), 0);
    for (int32_t i = 0; i < width() * height(); i++)
        if (frame(0)[i] != kBlue) {
            ASSERT_EQ(frame(0)[i] & 0xFFFFFF, coded(i % width(), i / width()) & 0xFFFFFF) << i;
        }
}

TEST_F(PicwaveTest, SavedLinesLoadBackWhileCrossStays)
{
    begin(64, 48, 64, 48);
    const std::vector<std::string> lines = {
        "pic1,-2", "pic2,pics\\a.tga", "v1,100", "v2,2", "v3,3", "v4,400", "v5,500", "v6,600",
        "v7,700", "v8,800", "v9,9", "v10,-10", "v11,11", "v12,12", "v13,13", "keep_bg,0", "overlay,1",
        "col_r,1", "col_g,2", "col_b,3"};
    st()->cros = 77;
    for (const std::string& l : lines)
        load(src_picwave_proc, 0, l);
    EXPECT_EQ(save(src_picwave_proc, 0), lines);
    EXPECT_EQ(st()->cros, 77);

    struct {
        const char* line;
        int32_t picwave_state::*field;
        int32_t want;
    } cases[] = {
        {"v13,200", &picwave_state::v13, 128}, {"v1,0", &picwave_state::v1, 1},
        {"v2,0", &picwave_state::v2, 1},       {"v4,0", &picwave_state::v4, 1},
        {"v5,10", &picwave_state::v5, 64},     {"v6,0", &picwave_state::v6, 1},
        {"v7,0", &picwave_state::v7, 1},       {"v8,-8", &picwave_state::v8, 1},
        {"v3,0", &picwave_state::v3, 0},       {"v10,-5000", &picwave_state::v10, -2000},
        {"v11,99", &picwave_state::v11, 64},   {"cros,5", &picwave_state::cros, 77},
    };
    for (auto c : cases) {
        load(src_picwave_proc, 0, c.line);
        EXPECT_EQ(st()->*c.field, c.want) << c.line;
    }
}

TEST_F(PicwaveTest, PanelsBindEveryControlAndTheirActions)
{
    begin(64, 48, 64, 48);
    module_ctx ctx{};
    call(src_picwave_proc, MOD_CMD_BUILD_GUI, -1, &ctx);
    picwave_state& b = picwave_block;
    expect_panel(ctx, "PICWAVE",
                 {panel_background(),
                  panel_slider(1, 0, "v1", 4, 1, 5000, &b.v1),
                  panel_slider(6, 0, "v2", 4, 1, 50, &b.v2),
                  panel_slider(11, 0, "v3", 4, 0, 255, &b.v3),
                  panel_slider(16, 0, "v4", 4, 1, 20000, &b.v4),
                  panel_slider(21, 0, "v5", 4, 64, 2048, &b.v5),
                  panel_slider(26, 0, "v6", 4, 1, 20000, &b.v6),
                  panel_slider(31, 0, "v7", 4, 1, 20000, &b.v7),
                  panel_slider(36, 0, "v8", 4, 1, 20000, &b.v8),
                  panel_slider(41, 0, "v9", 4, 0, 400, &b.v9),
                  panel_slider(6, 12, "cros", 4, 0, 255, &b.cros),
                  panel_slider(26, 12, "shft", 4, -2000, 2000, &b.v10),
                  panel_slider(31, 12, "hop", 4, 0, 64, &b.v11),
                  panel_slider(36, 12, "alfa", 4, 0, 255, &b.v12),
                  panel_slider(41, 12, "xmul", 4, 0, 255, &b.v13),
                  panel_toggle(1, 10, "keep bg", &b.keep_bg),
                  panel_toggle(1, 11, "overlay", &b.overlay),
                  panel_links(20, 10, "prev,next", picwave_pic1_step),
                  panel_number(30, 10, 1, &b.pic1),
                  panel_links(20, 11, "prev,next", picwave_pic2_step),
                  panel_number(30, 11, 1, &b.pic2),
                  panel_button(43, 21, "col", picwave_take_colour)});
    // The links step through the list only, the keys over the layers too.
    b.pic1 = 1;
    picwave_pic1_step(1);
    EXPECT_EQ(b.pic1, 0);
    picwave_pic1_step(0);
    EXPECT_EQ(b.pic1, 1);
    b.pic2 = -1;
    picwave_pic2_step(1);
    EXPECT_EQ(b.pic2, 0);
    expect_colour_button(picwave_take_colour, &b.col_r, &b.col_g, &b.col_b);
}

// Every saved line at far-off values, all at once and one at a time, with
// the overlay and the kept frame: held to the ranges the waves take, ticked
// and rendered at both ends of the clock.
TEST_F(PicwaveTest, LinesFarOffAreHeldWhereRead)
{
    begin(64, 48, 64, 48);
    const src_extremes_seen seen = src_play_extremes(*this, src_picwave_proc, 0, {"overlay,1", "keep_bg,1"});
    src_expect_held(seen, {{0, "v10", 2000}, {0, "v5", 100000}, {1, "v10", -2000}, {1, "v5", 64}});
}

}  // namespace
