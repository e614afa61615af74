// The mtadist source: the scroll and mirror of the source columns, the
// windows, the spectrum's terms, the gathered list, the picture choice and
// lines.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "app/engine_numeric.h"
#include "app/engine_state.h"
#include "gfx/imgcache.h"
#include "sources/pictures2/src_mtadist.h"
#include "tests/sources/source_extremes.h"
#include "tests/sources/source_harness.h"
#include "tests/sources/source_panel_check.h"

namespace {

// Column in red and blue (13 bits), row in green.
uint32_t at(int32_t x, int32_t y)
{
    // Red takes the low 8 bits of the column and blue the next 5, so column 300 is stored as red
    // 44 and blue 1. Green holds the low 8 bits of the row, so rows 256 apart look the same.
    return 0xFF000000u | (uint32_t)(x & 255) << 16 | (uint32_t)(y & 255) << 8 | (uint32_t)(x >> 8 & 31);
}

// Each rendered pixel tells which picture column and row it was read from: col() and row() undo
// the packing of at(), so the tests compare coordinates instead of colours.
struct MtadistTest : SourceTest {
    void SetUp() override
    {
        SourceTest::SetUp();
        track(&mtadist_pics);
        // The levels are shared by the whole program, so they are silenced here and again in
        // TearDown; otherwise a level set by one test would push columns in the next.
        memset(engine_spectrum(), 0, ENGINE_SPECTRUM_LEVELS * sizeof(float));
    }
    void TearDown() override
    {
        memset(engine_spectrum(), 0, ENGINE_SPECTRUM_LEVELS * sizeof(float));
        SourceTest::TearDown();
    }
    void begin(int32_t w, int32_t h)
    {
        // The picture goes into the cache before start(), because start() gathers the list; one
        // cached later is not found by name.
        cache_pic32("pics\\p.tga", w, h, at);
        start(src_mtadist_proc, "mtadist");
        place(src_mtadist_proc, 0);
    }
    mtadist_state* st() { return state<mtadist_state>(0); }
    int32_t col(int32_t x, int32_t y)
    {
        uint32_t p = pixel(0, x, y);
        return (int32_t)((p >> 16 & 255) | (p & 31) << 8);
    }
    int32_t row(int32_t x, int32_t y) { return (int32_t)(pixel(0, x, y) >> 8 & 255); }
};

TEST_F(MtadistTest, SilentSoundScrollsAPixelEvery25msMirroredAtTheEdge)
{
    begin(64, 48);
    for (int32_t t : {0, 250, 1000, 1600, 3100}) {
        engine_time_ms = t;
        render(src_mtadist_proc, 0);
        for (int32_t x = 0; x < width(); x++) {
            // The scroll wraps after 64 columns, then the edge mirrors: at 3100 ms it is 124 % 64
            // = 60, so column 3 reads 63, column 4 reads 127 - 64 = 63 again and column 5 reads
            // 62.
            int32_t v = x + t / 25 % 64;
            if (v >= 64)
                v = 127 - v;
            ASSERT_EQ(col(x, 20), v) << "column " << x << " at " << t;
        }
    }
}

TEST_F(MtadistTest, AtTimeZeroColumnZeroMagnifiesThirtyTwoMiddleRows)
{
    begin(64, 48);
    render(src_mtadist_proc, 0);
    // h = 32: from row 8, 32 rows over 48.
    uint32_t pos = 8u << 16, step = (32u << 16) / 48;
    for (int32_t y = 0; y < height(); y++, pos += step)
        ASSERT_EQ(row(0, y), (int32_t)(pos >> 16)) << y;
    // A taller picture adds its extra rows to every window, up to all but
    // its last row.
    src_pics_forget(&mtadist_pics);
    gfx_imgcache_clear();
    begin(64, 200);
    // With both swings at 0 the window depends on the heights alone: 200 - 48 = 152 rows from row
    // 24, the same in every column, so column 13 will do.
    load(src_mtadist_proc, 0, "time1_amp,0");
    load(src_mtadist_proc, 0, "time2_amp,0");
    render(src_mtadist_proc, 0);
    pos = ((200 - 152) / 2) << 16;
    step = (152u << 16) / 48;
    for (int32_t y = 0; y < height(); y++, pos += step)
        ASSERT_EQ(row(13, y), (int32_t)(pos >> 16)) << y;
}

TEST_F(MtadistTest, TheSecondOffsetChangesNothing)
{
    begin(100, 60);
    engine_time_ms = 777;
    render(src_mtadist_proc, 0);
    // The hash is taken with every other setting and the clock unchanged, so a difference could
    // come from div2_add alone.
    uint64_t before = hash(frame(0));
    load(src_mtadist_proc, 0, "div2_add,64");
    render(src_mtadist_proc, 0);
    EXPECT_EQ(hash(frame(0)), before);
    expect_hash("mtadist", "t777", frame(0));
}

TEST_F(MtadistTest, TheSpectrumPushesColumnsAndWindows)
{
    begin(64, 48);
    float* levels = engine_spectrum();
    for (int i = 0; i < ENGINE_SPECTRUM_LEVELS; i++)
        levels[i] = 1.0f;
    // Divisors 1024 + 10: every column reads level 0; the sideways push is 5.
    render(src_mtadist_proc, 0);
    // Stopping at column 50 keeps x + 5 at 54 or less, short of the mirror at 64.
    for (int32_t x = 0; x < 50; x++)
        ASSERT_EQ(col(x, 10), x + 5) << x;
    // The push is the level times hor_fft_mul, so a factor of 0 leaves the columns in place even
    // at full level.
    load(src_mtadist_proc, 0, "hor_fft_mul,0");
    render(src_mtadist_proc, 0);
    EXPECT_EQ(col(7, 10), 7);
    // Loud levels only past the first: divisor 1 reads level x.
    memset(levels, 0, ENGINE_SPECTRUM_LEVELS * sizeof(float));
    levels[3] = 2.0f;
    // With the offset and both multipliers at 0 the divisor is held at 1 instead of reaching 0.
    load(src_mtadist_proc, 0, "div1_add,0");
    load(src_mtadist_proc, 0, "div1_mul,0");
    load(src_mtadist_proc, 0, "div2_mul,0");
    load(src_mtadist_proc, 0, "hor_fft_mul,4");
    render(src_mtadist_proc, 0);
    EXPECT_EQ(col(2, 10), 2);
    // Column 3 reads level 3 and moves by 2.0 * 4 = 8, to 11; its neighbours read silent levels
    // and stay.
    EXPECT_EQ(col(3, 10), 11);
    EXPECT_EQ(col(4, 10), 4);
}

TEST_F(MtadistTest, ASmallDivisorAtTheWidestFrameReadsNoLevelPastTheTable)
{
    // The frame is sized first, since start() gathers only pictures at least as large as the
    // frame. Columns up to 8191 are also the most that at() can tell apart.
    size(8192, 16);
    begin(8192, 16);
    float* levels = engine_spectrum();
    // Only the last level is loud, so column 2047 alone moves, by 1.0 * 3. Were later columns held
    // to that last level instead of reading silence, 2048 would show 2051.
    levels[ENGINE_SPECTRUM_LEVELS - 1] = 1.0f;
    for (const char* l : {"div1_add,0", "div1_mul,0", "div2_mul,0", "hor_fft_mul,3"})
        load(src_mtadist_proc, 0, l);
    render(src_mtadist_proc, 0);
    EXPECT_EQ(col(2046, 8), 2046);
    EXPECT_EQ(col(2047, 8), 2050);
    EXPECT_EQ(col(2048, 8), 2048);
    EXPECT_EQ(col(8191, 8), 8191);
}

TEST_F(MtadistTest, OnlyPicturesOfRenderSizeOrLargerAreGathered)
{
    // The first two pictures each miss the 64 x 48 frame by a single pixel, one in width and one
    // in height.
    cache_pic32("pics\\narrow.tga", 63, 48, at);
    cache_pic32("pics\\low.tga", 64, 47, at);
    cache_pic32("pics\\fits.tga", 64, 48, at);
    cache_pic32("pics\\large.tga", 300, 100, at);
    // Together with the two that fit this makes 132 candidates, more than the list takes, so the
    // count must stop at its limit.
    for (int i = 0; i < 130; i++)
        cache_pic32("pics\\more" + std::to_string(i), 64, 48, at);
    start(src_mtadist_proc, "mtadist");
    ASSERT_EQ(src_pics_count(&mtadist_pics), MTADIST_PICS_MAX);
    // The list keeps the order of caching with the small ones left out, so the large picture is
    // number 1.
    EXPECT_EQ(mtadist_pics.pics[0]->width, 64);
    EXPECT_EQ(mtadist_pics.pics[1]->width, 300);
    // The large one: every column through the scroll, rows about its middle.
    place(src_mtadist_proc, 0);
    load(src_mtadist_proc, 0, "pic,pics\\large.tga");
    ASSERT_EQ(st()->pic, 1);
    engine_time_ms = 25 * 250;
    render(src_mtadist_proc, 0);
    EXPECT_EQ(col(0, 0), 250);
    // Column 63 + 250 = 313 lies past the 300 columns and mirrors to 599 - 313 = 286.
    EXPECT_EQ(col(63, 0), 300 - 1 - 13);
}

TEST_F(MtadistTest, PicLoadsByNameThenByNumberInRange)
{
    begin(64, 48);
    cache_pic32("pics\\late.tga", 64, 48, at);
    load(src_mtadist_proc, 0, "pic,-2");
    EXPECT_EQ(st()->pic, -2);
    // A refused value keeps the earlier choice. Number 1 is out of range because only picture 0
    // was gathered, and late.tga was cached after that.
    for (const char* v : {"-7", "500", "1", "pics\\late.tga", "nothing"}) {
        load(src_mtadist_proc, 0, std::string("pic,") + v);
        EXPECT_EQ(st()->pic, -2) << v;
    }
    load(src_mtadist_proc, 0, "pic,0");
    EXPECT_EQ(st()->pic, 0);
    load(src_mtadist_proc, 0, "pic,-4");
    EXPECT_EQ(st()->pic, -4);

    // Layer 2 shows through the distortion; the own layer, or no pictures
    // at all, clear the frame.
    layer_output(1, at);
    load(src_mtadist_proc, 0, "pic,-2");
    render(src_mtadist_proc, 0);
    EXPECT_EQ(col(5, 30), 5);
    load(src_mtadist_proc, 0, "pic,-1");
    // The frame is filled beforehand so that a cleared frame can be told from one left untouched.
    fill(frame(0), 0xFF445566);
    render(src_mtadist_proc, 0);
    EXPECT_EQ(pixel(0, 5, 5), 0u);
    src_pics_forget(&mtadist_pics);
    // This layer choice drew a moment ago; with the list empty the same choice clears the frame.
    load(src_mtadist_proc, 0, "pic,-2");
    fill(frame(0), 0xFF445566);
    render(src_mtadist_proc, 0);
    EXPECT_EQ(pixel(0, 5, 5), 0u);
}

TEST_F(MtadistTest, KeysStepOverTheLayersAndLinesRoundTrip)
{
    begin(64, 48);
    key(src_mtadist_proc, 0, 'Q');
    EXPECT_EQ(st()->pic, -1);
    key(src_mtadist_proc, 0, 'W');
    // The first W returns from -1 to picture 0; the second steps past the only picture and wraps
    // round to the lowest choice, -4.
    key(src_mtadist_proc, 0, 'W');
    EXPECT_EQ(st()->pic, -4);

    // Placing the layer again restores the defaults, so the lines below are the starting values.
    // The picture is saved by name, not by number.
    place(src_mtadist_proc, 0);
    std::vector<std::string> want = {"pic,pics\\p.tga", "div1_add,10",  "div1_mul,256",   "div2_add,0",
                                     "div2_mul,256",    "time1,4000",   "time1_mul,3",    "time1_amp,360",
                                     "time2,6000",      "time2_amp,360", "time2_fft_mul,5", "hor_shift_speed,25",
                                     "hor_fft_mul,5"};
    EXPECT_EQ(save(src_mtadist_proc, 0), want);
    // Unlike a bad picture choice, numbers out of range are taken and held to the nearest limit.
    for (const char* l : {"time1,0", "time2,-4", "time2_fft_mul,0", "hor_shift_speed,999", "div1_mul,5000"})
        load(src_mtadist_proc, 0, l);
    EXPECT_EQ(st()->time1, 1);
    EXPECT_EQ(st()->time2, 1);
    EXPECT_EQ(st()->time2_fft_mul, 1);
    EXPECT_EQ(st()->hor_shift_speed, 128);
    EXPECT_EQ(st()->div1_mul, 4096);
    std::vector<std::string> lines = save(src_mtadist_proc, 0);
    // A fresh layer fed the saved lines must save the same ones, which also takes the picture from
    // name to number and back.
    place(src_mtadist_proc, 1);
    for (const std::string& l : lines)
        load(src_mtadist_proc, 1, l);
    EXPECT_EQ(save(src_mtadist_proc, 1), lines);
}

TEST_F(MtadistTest, PanelsBindEveryControl)
{
    begin(64, 48);
    module_ctx ctx{};
    call(src_mtadist_proc, MOD_CMD_BUILD_GUI, -1, &ctx);
    // The controls bind to this shared block, not to the state of a placed layer.
    mtadist_state& b = mtadist_block;
    expect_panel(ctx, "BLACK",
                 {panel_background(),
                  panel_slider(1, 0, "d1a", 3, 0, 64, &b.div1_add),
                  panel_slider(5, 0, "d1m", 3, 0, 4096, &b.div1_mul),
                  panel_slider(9, 0, "d2a", 3, 0, 64, &b.div2_add),
                  panel_slider(13, 0, "d2m", 3, 0, 4096, &b.div2_mul),
                  panel_slider(17, 0, "t_1", 3, 1, 60000, &b.time1),
                  panel_slider(21, 0, "t1m", 3, 0, 64, &b.time1_mul),
                  panel_slider(25, 0, "t1a", 3, 0, 2048, &b.time1_amp),
                  panel_slider(29, 0, "t_2", 3, 1, 60000, &b.time2),
                  panel_slider(33, 0, "t2a", 3, 0, 2048, &b.time2_amp),
                  panel_slider(37, 0, "t2m", 3, 1, 30000, &b.time2_fft_mul),
                  panel_slider(1, 10, "h_s", 3, 1, 128, &b.hor_shift_speed),
                  panel_slider(5, 10, "hfm", 3, 0, 60000, &b.hor_fft_mul),
                  panel_number(20, 10, 0, &b.pic)});
}

// Every saved line at far-off values, all at once and one at a time: held
// to the ranges the columns take, ticked and rendered at both ends of the
// clock.
TEST_F(MtadistTest, LinesFarOffAreHeldWhereRead)
{
    begin(64, 48);
    const src_extremes_seen seen = src_play_extremes(*this, src_mtadist_proc, 0);
    // 60000 and 4096 are the upper ends of their sliders' ranges, and 1 is the lower end of the
    // scroll speed's.
    src_expect_held(seen, {{0, "time1", 60000}, {0, "div1_mul", 4096}, {1, "hor_shift_speed", 1}});
}

}  // namespace
