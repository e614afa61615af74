// The copper source: the window and its clamps, the bars' thickness,
// opacity and colours, the background switches, the end fades, the lines
// and their bounds, and the panel. Frames are checked by their bytes where
// the rule is simple and by golden hashes ("copper" suite) otherwise.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/engine_state.h"
#include "gfx/coltab.h"
#include "sources/generative/src_copper.h"
#include "tests/sources/source_extremes.h"
#include "tests/sources/source_harness.h"
#include "tests/sources/source_panel_check.h"

namespace {

struct CopperTest : SourceTest {
    copper_state* st(int32_t slot) { return state<copper_state>(slot); }
    // Rows of the frame with any lit pixel.
    int32_t lit_rows(int32_t slot)
    {
        int32_t n = 0;
        for (int32_t y = 0; y < height(); y++) {
            bool lit = false;
            for (int32_t x = 0; x < width(); x++)
                lit |= (pixel(slot, x, y) & 0xFFFFFF) != 0;
            n += lit;
        }
        return n;
    }
};

TEST_F(CopperTest, DefaultsAndTheirLines)
{
    size(640, 360);
    place(src_copper_proc, 0);
    const copper_state& d = *st(0);
    EXPECT_EQ(d.bar_cnt, 5);
    EXPECT_EQ(d.alfa, 128);
    EXPECT_EQ(d.erase, 1);
    EXPECT_EQ(d.dir_h, 1);
    EXPECT_EQ(d.levels, 255);
    EXPECT_EQ(d.w, 640);
    EXPECT_EQ(d.h, 360);
    const std::vector<std::string> lines = save(src_copper_proc, 0);
    const std::vector<std::string> want = {
        "bar_cnt,5",   "bar_size,32", "time2,10000", "amp2,8",       "time1,5000",  "mul1,500",   "alfa,128",
        "alfa_time,2000", "alfa_amp,0", "levels,255", "dir_h,1",     "dir_v,0",     "shade,0",    "shade_size,64",
        "keep_bg,0",   "clear_bg,0",  "erase,1",     "time_ds,0",    "x,0",         "sx,5000",    "ax,0",
        "y,0",         "sy,5000",     "ay,0",        "w,640",        "sw,5000",     "aw,0",       "h,360",
        "sh,5000",     "ah,0",        "col_r,128",   "col_rs,5000",  "col_ra,32",   "col_rm,500", "col_g,128",
        "col_gs,6000", "col_ga,32",   "col_gm,500",  "col_b,128",    "col_bs,7000", "col_ba,32",  "col_bm,500"};
    EXPECT_EQ(lines, want);
    // The defaults draw five bars over the cleared frame.
    fill(frame(0), 0x336699);
    engine_time_ms = 1234;
    render(src_copper_proc, 0);
    expect_hash("copper", "defaults_1234", frame(0));
}

struct bounds_case {
    const char* line;
    int32_t copper_state::*field;
    int32_t want;
};

TEST_F(CopperTest, LoadedValuesKeepTheirBounds)
{
    size(64, 48);
    place(src_copper_proc, 0);
    const bounds_case cases[] = {
        {"bar_cnt,20000", &copper_state::bar_cnt, 32}, {"bar_cnt,-3", &copper_state::bar_cnt, 0},
        {"time1,0", &copper_state::time1, 1},          {"col_bs,0", &copper_state::col_bs, 1},
        {"alfa_time,0", &copper_state::alfa_time, 1},  {"sh,25000", &copper_state::sh, 20000},
        {"w,5000", &copper_state::w, 64},              {"h,5000", &copper_state::h, 48},
        {"levels,300", &copper_state::levels, 255},    {"bar_size,20001", &copper_state::bar_size, 128},
        {"amp2,500", &copper_state::amp2, 64},
        {"mul1,0", &copper_state::mul1, 0},
    };
    for (const bounds_case& c : cases) {
        load(src_copper_proc, 0, c.line);
        EXPECT_EQ(st(0)->*c.field, c.want) << c.line;
    }
    load(src_copper_proc, 0, "dir_v,258");
    EXPECT_EQ(st(0)->dir_v, 2) << "the low 8 bits of the clamped value";
    load(src_copper_proc, 0, "shade,20001");
    EXPECT_EQ(st(0)->shade, (uint8_t)(20000 & 255));
    load(src_copper_proc, 0, "keep_bg,7");
    EXPECT_EQ(st(0)->keep_bg, 1);
    copper_state before = *st(0);
    load(src_copper_proc, 0, "red,5");
    EXPECT_EQ(0, memcmp(&before, st(0), sizeof before));
    // 32 bars of period 1 draw.
    engine_time_ms = 777;
    render(src_copper_proc, 0);
    expect_hash("copper", "bars32_time1_1", frame(0));
}

TEST_F(CopperTest, ThicknessAndOpacity)
{
    size(64, 120);
    place(src_copper_proc, 0);
    st(0)->bar_cnt = 1;
    // The thickness swings between 24 and 40 rows; the edge rows of level 0
    // stay black.
    for (int32_t t : {2500, 7500}) {
        engine_time_ms = t;
        render(src_copper_proc, 0);
        EXPECT_EQ(lit_rows(0), t == 2500 ? 39 : 23) << t;
    }
    // At opacity 128 the middle line is the bar's colour itself.
    uint8_t rgb[3];
    copper_colour(st(0), engine_time_ms, 0, rgb);
    const uint32_t colour = (uint32_t)rgb[0] << 16 | (uint32_t)rgb[1] << 8 | rgb[2];
    int32_t found = 0;
    for (int32_t y = 0; y < height(); y++)
        found += (pixel(0, 10, y) & 0xFFFFFF) == colour;
    EXPECT_EQ(found, 1);
}

TEST_F(CopperTest, WindowClamps)
{
    size(64, 48);
    place(src_copper_proc, 0);
    copper_state s = *st(0);
    s.x = 20000;
    copper_window w = copper_window_at(&s, 0, 64, 48);
    EXPECT_EQ(w.x, 63);
    EXPECT_EQ(w.w, 1);
    s = *st(0);
    s.y = 40;
    s.h = 30;
    s.ay = 100;  // wave(sy) is 1 at t = 1250
    w = copper_window_at(&s, 1250, 64, 48);
    EXPECT_EQ(w.y, 47);
    EXPECT_EQ(w.h, 1);
    s.aw = 1000;
    s.sw = 4;
    w = copper_window_at(&s, 3, 64, 48);  // wave -1
    EXPECT_EQ(w.x, 0);
    EXPECT_EQ(w.w, 0);
}

TEST_F(CopperTest, EraseOnlyWithoutBars)
{
    size(64, 48);
    place(src_copper_proc, 0);
    st(0)->bar_cnt = 0;
    st(0)->x = 10;
    st(0)->y = 5;
    st(0)->w = 20;
    st(0)->h = 10;
    fill(frame(0), 0x445566);
    render(src_copper_proc, 0);
    for (int32_t y = 0; y < 48; y++)
        for (int32_t x = 0; x < 64; x++) {
            const bool inside = x >= 10 && x < 30 && y >= 5 && y < 15;
            ASSERT_EQ(pixel(0, x, y), inside ? 0u : 0x445566u) << x << "," << y;
        }
    // A window of no height erases nothing; the bars swing about its row.
    st(0)->bar_cnt = 1;
    st(0)->h = 0;
    fill(frame(0), 0x445566);
    engine_time_ms = 0;
    render(src_copper_proc, 0);
    expect_hash("copper", "height0", frame(0));
    int32_t kept = 0;
    for (int32_t x = 0; x < 64; x++)
        kept += pixel(0, x, 47) == 0x445566u;
    EXPECT_EQ(kept, 64) << "rows far from the bar keep the frame";
    // The window held at the last column.
    st(0)->x = 20000;
    st(0)->h = 48;
    st(0)->y = 0;
    render(src_copper_proc, 0);
    expect_hash("copper", "x_past_frame", frame(0));
    for (int32_t y = 0; y < 48; y++)
        ASSERT_EQ(pixel(0, 62, y), 0x445566u);
}

TEST_F(CopperTest, Backgrounds)
{
    size(64, 48);
    place(src_copper_proc, 0);
    st(0)->dir_h = 0;
    struct bg_case {
        int32_t levels;
        uint8_t clear;
        uint32_t want;
    };
    for (bg_case c : {bg_case{255, 0, 0x80C040u}, bg_case{128, 0, 0x406020u}, bg_case{128, 1, 0u},
                      bg_case{255, 1, 0u}}) {
        st(0)->levels = c.levels;
        st(0)->clear_bg = c.clear;
        fill(frame(0), 0x80C040);
        render(src_copper_proc, 0);
        for (int32_t i = 0; i < 64 * 48; i++)
            ASSERT_EQ(frame(0)[i] & 0xFFFFFF, c.want) << c.levels << " " << (int)c.clear;
    }
}

TEST_F(CopperTest, ColoursHeldAt255)
{
    copper_state s{};
    s.col_r = 250;
    s.col_ra = 40;
    s.col_rs = 4000;
    s.col_g = 0;
    s.col_ga = 0;
    s.col_gs = 1;
    s.col_b = 100;
    s.col_ba = 20;
    s.col_bs = 4000;
    s.col_bm = 1000;
    uint8_t rgb[3];
    copper_colour(&s, 1000, 0, rgb);  // top of the red wave
    EXPECT_EQ(rgb[0], 255);
    EXPECT_EQ(rgb[1], 0);
    EXPECT_EQ(rgb[2], 120);
    copper_colour(&s, 3000, 0, rgb);  // bottom
    EXPECT_EQ(rgb[0], 250);
    copper_colour(&s, 1000, 1, rgb);  // bar 1 is 1000 ms behind in blue
    EXPECT_EQ(rgb[2], 110);
}

TEST_F(CopperTest, ShadeAndVerticalBars)
{
    size(64, 48);
    place(src_copper_proc, 0);
    st(0)->shade = 1;
    engine_time_ms = 3210;
    // Lines of 64 pixels, fades of 32 x 2 pixels: no middle, the fades overlap.
    render(src_copper_proc, 0);
    expect_hash("copper", "shade_overlap", frame(0));
    // The second fade starts back at the line's start: its brightest piece
    // lies over the first fade's darkest, so the first column is lit.
    bool lit_first = false;
    for (int32_t y = 0; y < 48; y++)
        lit_first |= (pixel(0, 0, y) & 0xFFFFFF) != 0;
    EXPECT_TRUE(lit_first);
    st(0)->shade_size = 32;
    st(0)->dir_v = 1;
    st(0)->bar_cnt = 32;
    render(src_copper_proc, 0);
    expect_hash("copper", "shade_both", frame(0));
}

TEST_F(CopperTest, KeptBackgroundIsTheSourcesOwn)
{
    size(64, 48);
    place(src_copper_proc, 0);
    st(0)->keep_bg = 1;
    st(0)->erase = 0;
    st(0)->levels = 200;
    fill(keep_frames[0], 0);
    std::vector<uint32_t> frames_kept[3];
    for (int32_t k = 0; k < 3; k++) {
        // The posteffects write their scratch frame and the layer between frames.
        fill(fx_frames[0], 0xFF00FF);
        fill(frame(0), 0x00FF00);
        engine_time_ms = 100 + 400 * k;
        render(src_copper_proc, 0);
        frames_kept[k].assign(frame(0), frame(0) + 64 * 48);
        EXPECT_EQ(0, memcmp(keep_frames[0], frame(0), 64 * 48 * 4));
    }
    // The same three frames drawn over each other without the switch.
    st(0)->keep_bg = 0;
    fill(frame(0), 0);
    for (int32_t k = 0; k < 3; k++) {
        engine_time_ms = 100 + 400 * k;
        render(src_copper_proc, 0);
        EXPECT_EQ(0, memcmp(frames_kept[k].data(), frame(0), 64 * 48 * 4)) << k;
    }
    // A slot without a kept frame draws without it.
    copper_state s = *st(0);
    s.keep_bg = 1;
    s.dir_h = 0;
    fill(frame(1), 0x00FF00);
    copper_render(&s, 4, frame(1));
    EXPECT_EQ(pixel(1, 0, 0) & 0xFFFFFF, (uint32_t)(0xFF * 200 / 256) << 8);
}

TEST_F(CopperTest, TimeDistortionLeavesAnEqualFrameAtAmountZero)
{
    size(64, 48);
    place(src_copper_proc, 0);
    engine_time_ms = 500;
    render(src_copper_proc, 0);
    const uint64_t plain = hash(frame(0));
    st(0)->time_ds = 1;
    render(src_copper_proc, 0);
    EXPECT_EQ(hash(frame(0)), plain);
}

TEST_F(CopperTest, TheSlotSpeedChangesNothing)
{
    size(64, 48);
    place(src_copper_proc, 0);
    engine_time_ms = 900;
    tick(src_copper_proc, 0, 1);
    render(src_copper_proc, 0);
    const uint64_t a = hash(frame(0));
    tick(src_copper_proc, 0, 200);
    render(src_copper_proc, 0);
    EXPECT_EQ(hash(frame(0)), a);
}

TEST_F(CopperTest, PanelAsBuilt)
{
    size(640, 360);
    module_ctx ctx{};
    call(src_copper_proc, MOD_CMD_BUILD_GUI, -1, &ctx);
    copper_state& b = copper_block;
    std::vector<panel_row> rows = {
        panel_background(),
        panel_slider(1, 0, "cnt", 4, 1, 32, &b.bar_cnt),
        panel_slider(6, 0, "size", 4, 1, 128, &b.bar_size),
        panel_slider(11, 0, "stim", 4, 1, 20000, &b.time2),
        panel_slider(16, 0, "samp", 4, 1, 64, &b.amp2),
        panel_slider(21, 0, "tpos", 4, 1, 20000, &b.time1),
        panel_slider(26, 0, "tadd", 4, 1, 2048, &b.mul1),
        panel_slider(31, 0, "alfa", 4, 0, 128, &b.alfa),
        panel_slider(36, 0, "at", 2, 1, 20000, &b.alfa_time),
        panel_slider(39, 0, "aa", 2, 0, 128, &b.alfa_amp),
        panel_slider(43, 0, "lvl", 3, 0, 255, &b.levels),
        panel_slider(1, 10, "x", 1, 0, 1280, &b.x),
        panel_slider(2, 10, "y", 1, 0, 720, &b.y),
        panel_slider(3, 10, "w", 1, 0, 640, &b.w),
        panel_slider(4, 10, "h", 1, 0, 360, &b.h),
        panel_slider(6, 10, "x", 1, 1, 20000, &b.sx),
        panel_slider(7, 10, "x", 1, 0, 640, &b.ax),
        panel_slider(8, 10, "y", 1, 1, 20000, &b.sy),
        panel_slider(9, 10, "y", 1, 0, 480, &b.ay),
        panel_slider(10, 10, "w", 1, 1, 20000, &b.sw),
        panel_slider(11, 10, "w", 1, 0, 640, &b.aw),
        panel_slider(12, 10, "h", 1, 1, 20000, &b.sh),
        panel_slider(13, 10, "h", 1, 0, 480, &b.ah),
    };
    int32_t* colour[3][4] = {{&b.col_r, &b.col_rs, &b.col_ra, &b.col_rm},
                             {&b.col_g, &b.col_gs, &b.col_ga, &b.col_gm},
                             {&b.col_b, &b.col_bs, &b.col_ba, &b.col_bm}};
    const char* names[3] = {"R", "G", "B"};
    for (int c = 0; c < 3; c++) {
        rows.push_back(panel_slider(15 + 5 * c, 10, names[c], 1, 0, 255, colour[c][0]));
        rows.push_back(panel_slider(16 + 5 * c, 10, "t", 1, 1, 20000, colour[c][1]));
        rows.push_back(panel_slider(17 + 5 * c, 10, "a", 1, 0, 255, colour[c][2]));
        rows.push_back(panel_slider(18 + 5 * c, 10, "m", 1, 0, 3000, colour[c][3]));
    }
    rows.push_back(panel_slider(30, 10, "ss", 2, 32, 256, &b.shade_size));
    rows.push_back(panel_toggle(35, 10, "keep bg", &b.keep_bg));
    rows.push_back(panel_toggle(35, 12, "clear bg", &b.clear_bg));
    rows.push_back(panel_toggle(35, 14, "erase", &b.erase));
    rows.push_back(panel_toggle(35, 16, "time ds", &b.time_ds));
    rows.push_back(panel_toggle(35, 18, "hor", &b.dir_h));
    rows.push_back(panel_toggle(35, 19, "ver", &b.dir_v));
    rows.push_back(panel_toggle(35, 21, "shade", &b.shade));
    expect_panel(ctx, "JV-COPPER", rows, 1);
}

// Every saved line at far-off values, all at once and one at a time, with
// the kept and dimmed background and shaded bars both ways: held to the
// ranges the bars and the window take, ticked and rendered at both ends of
// the clock.
TEST_F(CopperTest, LinesFarOffAreHeldWhereRead)
{
    const src_extremes_seen seen =
        src_play_extremes(*this, src_copper_proc, 0, {"keep_bg,1", "levels,100", "shade,1", "dir_v,1"});
    src_expect_held(seen, {{0, "bar_cnt", COPPER_BARS}, {0, "w", (double)width()}, {0, "sx", 20000}, {1, "time1", 1}});
}

}  // namespace
