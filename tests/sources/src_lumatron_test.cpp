// The lumatron source: luminance cut-outs of two render-size pictures at
// drifting places, the kept frame, keys and lines.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/engine_state.h"
#include "gfx/gfx_clip.h"
#include "gfx/imgcache.h"
#include "sources/pictures2/src_lumatron.h"
#include "tests/log_capture.h"
#include "tests/sources/source_panel_check.h"
#include "tests/sources/source_extremes.h"
#include "tests/sources/source_harness.h"

namespace {

// A picture with every luminance from 0 up, no pixel of luminance 0 but at
// the top-left corner.
uint32_t ramp(int32_t x, int32_t y)
{
    return 0x40000000u | (uint32_t)(x * 4) << 16 | (uint32_t)(y * 5) << 8 | (uint32_t)(x + y);
}
// No pixel of luminance 0.
uint32_t bright(int32_t x, int32_t y)
{
    return 0x00000000u | (uint32_t)(200 - y) << 16 | (uint32_t)(100 + x) << 8 | 90;
}

int32_t luma(uint32_t p)
{
    int32_t b = p & 255, g = p >> 8 & 255, r = p >> 16 & 255;
    return (28 * b + 151 * g) / 256 + 76 * r / 256;
}

struct LumatronTest : SourceTest {
    void SetUp() override
    {
        SourceTest::SetUp();
        track(&lumatron_pics);
    }
    // Pictures 0, 1 and 2 (ramp, bright, ramp again), start-up and slot 0.
    void begin()
    {
        cache_pic32("pics\\ramp.tga", width(), height(), ramp);
        cache_pic32("pics\\bright.tga", width(), height(), bright);
        cache_pic32("pics\\ramp2.tga", width(), height(), ramp);
        start(src_lumatron_proc, "lumatron");
        place(src_lumatron_proc, 0);
    }
    lumatron_state* st() { return state<lumatron_state>(0); }
    void tick(uint8_t elapsed)
    {
        module_ctx ctx{};
        ctx.arg = elapsed;
        call(src_lumatron_proc, MOD_CMD_TICK, 0, &ctx);
    }
    void draw()
    {
        fill(frame(0), 0x5A5A5A5A);
        render(src_lumatron_proc, 0);
    }
    // Picture 0 drawn whole at (dx, 0), nothing else.
    void expect_ramp_at(int32_t dx)
    {
        for (int32_t y = 0; y < height(); y++)
            for (int32_t x = 0; x < width(); x++) {
                uint32_t want = x >= dx && x - dx < width() ? ramp(x - dx, y) & 0xFFFFFF : 0;
                ASSERT_EQ(pixel(0, x, y), want) << x << "," << y << " at " << dx;
            }
    }
    void expect_all(uint32_t value)
    {
        for (int32_t i = 0; i < width() * height(); i++)
            ASSERT_EQ(frame(0)[i], value) << i;
    }
};

TEST_F(LumatronTest, TheDefaultsDrawNothingVisible)
{
    begin();
    EXPECT_EQ(st()->pic1, 0);
    EXPECT_EQ(st()->keep_bg, 1);
    // Both ranges 0 .. 0: the ramp's black corner only, black on black.
    fill(keep_frames[0], 0x00FFFFFF);
    draw();
    expect_all(0);
    // An empty range draws nothing either.
    st()->lo1 = 200;
    st()->hi1 = 100;
    draw();
    expect_all(0);
}

TEST_F(LumatronTest, TheFullRangeDrawsTheWholePictureSlidingAndWrappingOnce)
{
    begin();
    st()->hi1 = 255;
    // The second picture's range is empty.
    st()->lo2 = 1;
    draw();
    expect_ramp_at(0);
    // One pixel a millisecond, to the right.
    st()->vx1 = 1;
    tick(5);
    EXPECT_EQ(st()->x1, 5);
    draw();
    expect_ramp_at(5);
    tick(58);
    draw();
    expect_ramp_at(63);
    // Its corner passes W: back at 0.
    tick(1);
    EXPECT_EQ(st()->x1, 0);
    draw();
    expect_ramp_at(0);
    // A step larger than W is wrapped once and leaves it off the frame.
    st()->vx1 = 32;
    tick(10);
    EXPECT_EQ(st()->x1, 320 - 64);
    draw();
    expect_all(0);
    // Leftwards and upwards: below 0, one W or H is added.
    st()->x1 = 0;
    st()->vx1 = -3;
    st()->vy1 = -2;
    tick(4);
    EXPECT_EQ(st()->x1, 52);
    EXPECT_EQ(st()->y1, 40);
}

TEST_F(LumatronTest, OnlyPixelsInTheRangeAreDrawnTheSecondOverTheFirst)
{
    begin();
    st()->pic1 = 0;
    st()->pic2 = 1;
    st()->lo1 = 40;
    st()->hi1 = 90;
    st()->lo2 = 150;
    st()->hi2 = 160;
    st()->x2 = 10;
    st()->y2 = 20;
    draw();
    int32_t from2 = 0;
    for (int32_t y = 0; y < height(); y++)
        for (int32_t x = 0; x < width(); x++) {
            uint32_t want = 0;
            uint32_t a = ramp(x, y);
            if (luma(a) >= 40 && luma(a) <= 90)
                want = a & 0xFFFFFF;
            if (x >= 10 && y >= 20) {
                uint32_t b = bright(x - 10, y - 20);
                if (luma(b) >= 150 && luma(b) <= 160) {
                    want = b & 0xFFFFFF;
                    from2++;
                }
            }
            ASSERT_EQ(pixel(0, x, y), want) << x << "," << y;
        }
    EXPECT_GT(from2, 20);
    // The slot's scratch frame holds the second picture's luminance as
    // bytes, its second scratch frame the keyed second picture.
    const uint8_t* l = (const uint8_t*)fx_frames[0];
    for (int32_t i = 0; i < width() * height(); i++) {
        uint32_t b = bright(i % width(), i / width());
        ASSERT_EQ(l[i], luma(b)) << i;
        ASSERT_EQ(tmp_frames[0][i], luma(b) >= 150 && luma(b) <= 160 ? b | 0xFF000000u : 0u) << i;
    }
}

// Bytes of every value without a pattern the vector lanes could line up with.
uint32_t noisy(int32_t x, int32_t y)
{
    uint32_t v = (uint32_t)x * 73856093u ^ (uint32_t)y * 19349663u;
    v ^= v >> 13;
    v *= 0x5bd1e995u;
    return v ^ v >> 15;
}

// The row pass against the whole-frame passes: the same frame, luminance
// and keyed picture, for places inside, across and off every edge, ranges
// full, narrow, single, empty and reversed, a width that leaves vector
// tails, a clip window, one picture as both and another layer's frame.
TEST_F(LumatronTest, TheRowPassDrawsWhatTheWholeFramePassesDraw)
{
    const struct {
        int32_t x1, y1, x2, y2;
    } places[] = {{0, 0, 0, 0},     {10, 20, -5, -7},  {-60, 47, 63, -47},   {64, 0, 0, 48},
                  {-64, -48, 3, 2}, {-100, 200, -200, 100}, {5, -3, -9, 30}, {61, 36, -61, -37}};
    const struct {
        int32_t lo1, hi1, lo2, hi2;
    } ranges[] = {{0, 255, 0, 255}, {40, 90, 150, 160}, {200, 100, 0, 0}, {0, 0, 255, 255}, {30, 220, 10, 120}};
    const int32_t sizes[][2] = {{64, 48}, {61, 37}};
    const int32_t clips[][2] = {{0, 0}, {5, 3}};
    const int32_t choices[][2] = {{0, 1}, {1, 1}, {-2, 0}};
    for (auto sz : sizes) {
        size(sz[0], sz[1]);
        gfx_imgcache_clear();
        src_pics_forget(&lumatron_pics);
        cache_pic32("pics\\noisy.tga", width(), height(), noisy);
        cache_pic32("pics\\ramp.tga", width(), height(), ramp);
        start(src_lumatron_proc, "lumatron");
        place(src_lumatron_proc, 0);
        layer_output(1, [](int32_t x, int32_t y) { return noisy(y, x); });
        for (auto clip : clips)
            for (auto ch : choices)
                for (auto pl : places)
                    for (auto rg : ranges) {
                        gfx_clip_x0 = clip[0];
                        gfx_clip_y0 = clip[1];
                        *st() = lumatron_state{};
                        st()->pic1 = ch[0];
                        st()->pic2 = ch[1];
                        st()->x1 = pl.x1, st()->y1 = pl.y1, st()->x2 = pl.x2, st()->y2 = pl.y2;
                        st()->lo1 = rg.lo1, st()->hi1 = rg.hi1, st()->lo2 = rg.lo2, st()->hi2 = rg.hi2;
                        // Every other place keeps its frame: the row pass then
                        // fills the kept frame on the way.
                        st()->keep_bg = (uint8_t)((&pl - places) & 1);
                        std::vector<uint32_t> out[2][4];
                        for (int run = 0; run < 2; run++) {
                            lumatron_row_pass = (uint8_t)(run == 0);
                            fill(fx_frames[0], 0x11223344);
                            fill(tmp_frames[0], 0x55667788);
                            fill(keep_frames[0], 0x99AABBCC);
                            draw();
                            for (int f = 0; f < 4; f++) {
                                const uint32_t* p = f == 0   ? frame(0)
                                                    : f == 1 ? fx_frames[0]
                                                    : f == 2 ? tmp_frames[0]
                                                             : keep_frames[0];
                                out[run][f].assign(p, p + width() * height());
                            }
                        }
                        for (int f = 0; f < 4; f++)
                            ASSERT_EQ(out[0][f], out[1][f])
                                << "frame " << f << " keep " << (int)st()->keep_bg << " size " << width() << " clip " << clip[0] << " pics " << ch[0]
                                << "," << ch[1] << " at " << pl.x1 << "," << pl.y1 << " " << pl.x2 << "," << pl.y2
                                << " ranges " << rg.lo1 << ".." << rg.hi1 << " " << rg.lo2 << ".." << rg.hi2;
                    }
    }
    gfx_clip_x0 = gfx_clip_y0 = 0;
    lumatron_row_pass = 1;
}

TEST_F(LumatronTest, AChoiceThatDoesNotResolveShowsTheKeptFrameAgain)
{
    begin();
    st()->hi1 = 255;
    fill(keep_frames[0], 0x00123456);
    // Layer 1 is slot 0's own.
    st()->pic1 = -1;
    draw();
    expect_all(0x00123456);
    EXPECT_EQ(keep_frames[0][7], 0x00123456u);
    // Layer 2's output is a picture: drawn, and kept.
    layer_output(1, bright);
    st()->pic1 = -2;
    st()->lo2 = 1;
    draw();
    EXPECT_EQ(pixel(0, 3, 4), bright(3, 4) & 0xFFFFFF);
    EXPECT_EQ(keep_frames[0][4 * width() + 3], bright(3, 4) & 0xFFFFFF);
    // Without keeping, an unresolved choice leaves the layer frame.
    st()->keep_bg = 0;
    st()->pic2 = -1;
    draw();
    expect_all(0x5A5A5A5A);
}

TEST_F(LumatronTest, OnlyTrueColourCachePicturesOfTheRenderSizeAreGathered)
{
    cache_pic32("pics\\narrow.tga", width() - 1, height(), ramp);
    cache_pic32("pics\\tall.tga", width(), height() + 1, ramp);
    picture* fit = cache_pic32("pics\\fit.tga", width(), height(), ramp);
    gfx_imgcache_add(make_pic8(width(), height(), ramp), "pics\\grey.tga", "other");
    start(src_lumatron_proc, "lumatron");
    ASSERT_EQ(src_pics_count(&lumatron_pics), 1);
    EXPECT_EQ(lumatron_pics.pics[0], fit);
}

TEST_F(LumatronTest, KeysStepBothChoicesOverTheLayers)
{
    begin();
    st()->pic1 = 2;
    key(src_lumatron_proc, 0, 'X');
    EXPECT_EQ(st()->pic1, -4);
    EXPECT_EQ(st()->pic2, -4);
    key(src_lumatron_proc, 0, 'Z');
    EXPECT_EQ(st()->pic1, 2);
    EXPECT_EQ(st()->pic2, 2);
    key(src_lumatron_proc, 0, 'S');
    key(src_lumatron_proc, 0, 'Q');
    EXPECT_EQ(st()->pic2, -4);
    EXPECT_EQ(st()->pic1, 1);
    key(src_lumatron_proc, 0, 'W', 1);
    EXPECT_EQ(st()->pic1, 1) << "with Control";
}

TEST_F(LumatronTest, LinesSaveTheChoicesSwitchesAndColourOnly)
{
    begin();
    EXPECT_EQ(save(src_lumatron_proc, 0),
              (std::vector<std::string>{"pic1,pics\\ramp.tga", "pic2,pics\\ramp.tga", "keep_bg,1", "overlay,0",
                                        "col_r,255", "col_g,255", "col_b,255"}));
    for (const char* l : {"pic1,-3", "pic2,pics\\bright.tga", "keep_bg,0", "overlay,1", "col_r,1", "col_g,2",
                          "col_b,3"})
        load(src_lumatron_proc, 0, l);
    st()->vx1 = 5;
    st()->hi2 = 9;
    std::vector<std::string> saved = save(src_lumatron_proc, 0);
    EXPECT_EQ(saved, (std::vector<std::string>{"pic1,-3", "pic2,pics\\bright.tga", "keep_bg,0", "overlay,1",
                                               "col_r,1", "col_g,2", "col_b,3"}));
    // Loading keeps the speeds and ranges.
    place(src_lumatron_proc, 1);
    state<lumatron_state>(1)->vx1 = 7;
    for (const std::string& l : saved)
        load(src_lumatron_proc, 1, l);
    EXPECT_EQ(save(src_lumatron_proc, 1), saved);
    EXPECT_EQ(state<lumatron_state>(1)->vx1, 7);
    // Ranges: choices over -4 .. count - 1, switches 0 .. 1, colours a byte.
    struct {
        const char* line;
        int32_t want;
        int32_t (*get)(const lumatron_state*);
    } cases[] = {
        {"pic1,5", 2, [](const lumatron_state* s) { return s->pic1; }},
        {"pic1,-7", -4, [](const lumatron_state* s) { return s->pic1; }},
        {"keep_bg,9", 1, [](const lumatron_state* s) { return (int32_t)s->keep_bg; }},
        {"overlay,-2", 0, [](const lumatron_state* s) { return (int32_t)s->overlay; }},
        {"col_g,300", 255, [](const lumatron_state* s) { return (int32_t)s->col_g; }},
    };
    for (auto c : cases) {
        load(src_lumatron_proc, 0, c.line);
        EXPECT_EQ(c.get(st()), c.want) << c.line;
    }
    LogCapture log;
    load(src_lumatron_proc, 0, "pic2,pics\\gone.tga");
    EXPECT_EQ(lines_with(log.lines(), "lumatron: image pics\\gone.tga not found"), 1);
    EXPECT_EQ(st()->pic2, 1);
}

TEST_F(LumatronTest, PanelsBindEveryControlAndTheLinksStepThroughTheList)
{
    begin();
    module_ctx ctx{};
    call(src_lumatron_proc, MOD_CMD_BUILD_GUI, -1, &ctx);
    lumatron_state& b = lumatron_block;
    expect_panel(ctx, "lumatron",
                 {panel_background(),
                  panel_slider_sized(1, 4, "1s", 2, 4, 0, 255, &b.lo1),
                  panel_slider_sized(4, 4, "1e", 2, 4, 0, 255, &b.hi1),
                  panel_slider_sized(6, 4, "2s", 2, 4, 0, 255, &b.lo2),
                  panel_slider_sized(10, 4, "2e", 2, 4, 0, 255, &b.hi2),
                  panel_number_labelled(1, 2, "-x", -32, 32, &b.vx1),
                  panel_number_labelled(1, 3, "-y", -32, 32, &b.vy1),
                  panel_number_labelled(6, 2, "-x", -32, 32, &b.vx2),
                  panel_number_labelled(6, 3, "-y", -32, 32, &b.vy2),
                  panel_toggle(1, 11, "overlay", &b.overlay),
                  panel_toggle(1, 10, "keep bg", &b.keep_bg),
                  panel_links(20, 10, "prev,next", src_lumatron_pic1_link),
                  panel_number(30, 10, 2, &b.pic1),
                  panel_links(20, 11, "prev,next", src_lumatron_pic2_link),
                  panel_number(30, 11, 2, &b.pic2),
                  panel_button(43, 21, "col", src_lumatron_take_colour)});
    // "next" climbs from a layer towards 0 ((choice + 1) mod 3, the sign of
    // the sum: -4 gives 0 here), "prev" on 0 gives count - 1.
    b.pic1 = -4;
    src_lumatron_pic1_link(1);
    EXPECT_EQ(b.pic1, 0);
    b.pic1 = -3;
    src_lumatron_pic1_link(1);
    EXPECT_EQ(b.pic1, -2);
    b.pic2 = 0;
    src_lumatron_pic2_link(0);
    EXPECT_EQ(b.pic2, 2);
    src_lumatron_pic2_link(1);
    EXPECT_EQ(b.pic2, 0);
    expect_colour_button(src_lumatron_take_colour, &b.col_r, &b.col_g, &b.col_b);
    // With an empty list the links change nothing.
    src_pics_forget(&lumatron_pics);
    src_lumatron_pic1_link(1);
    EXPECT_EQ(b.pic1, -2);
}

// Every saved line at far-off values, all at once and one at a time, with
// both pictures and the kept frame: held to a byte, ticked and rendered at
// both ends of the clock.
TEST_F(LumatronTest, LinesFarOffAreHeldWhereRead)
{
    begin();
    const src_extremes_seen seen = src_play_extremes(*this, src_lumatron_proc, 0, {"pic2,1", "keep_bg,1"});
    src_expect_held(seen, {{0, "col_r", 255}, {1, "col_b", 0}});
}

}  // namespace
