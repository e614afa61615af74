// The noise source: its list with the scaling rule, the roll, the line walk,
// the mixes over the previous frame, the choice of the picture, keys and
// lines.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <tuple>
#include <string>
#include <vector>

#include "app/engine_state.h"
#include "gfx/coltab.h"
#include "gfx/imgcache.h"
#include "sources/pictures2/src_noise.h"
#include "tests/log_capture.h"
#include "tests/sources/source_extremes.h"
#include "tests/sources/source_harness.h"
#include "tests/sources/source_panel_check.h"

namespace {

// Pixel i of a picture, told by its red and green bytes; the blue byte
// tells the picture.
uint32_t indexed(int32_t i, uint8_t blue = 0x33)
{
    return 0xFF000000u | (uint32_t)(i >> 8 & 255) << 16 | (uint32_t)(i & 255) << 8 | blue;
}
uint32_t indexed_xy(int32_t x, int32_t y)
{
    return indexed(y * 64 + x);
}

struct NoiseTest : SourceTest {
    void SetUp() override
    {
        SourceTest::SetUp();
        track(&noise_pics);
    }
    // The list pictures (name, width, height; 32-bit told by indexed()),
    // started and placed in slot 0.
    void begin(const std::vector<std::tuple<std::string, int32_t, int32_t>>& pics)
    {
        std::string list;
        uint8_t blue = 0;
        for (auto& [name, w, h] : pics) {
            int32_t pw = w;
            blue += 0x10;
            put_tga32("dat/noise/" + name, w, h, [pw, blue](int32_t x, int32_t y) { return indexed(y * pw + x, blue); });
            list += name + "\r\n";
        }
        put_text("dat/noise/list.txt", list);
        start(src_noise_proc, "noise");
        place(src_noise_proc, 0);
    }
    noise_state* st() { return state<noise_state>(0); }
    // The picture pixel a frame pixel was copied from (with attr_blur 0 the
    // blend copies the picture), and the list entry.
    int32_t from(int32_t slot, int32_t x, int32_t y) { return (int32_t)(pixel(slot, x, y) >> 8 & 0xFFFF); }
    int32_t entry(int32_t slot) { return (int32_t)(pixel(slot, 0, 0) & 255) / 0x10 - 1; }
};

TEST_F(NoiseTest, SmallPicturesAreScaledToTheRenderWidthWhenTallEnough)
{
    size(800, 600);
    put_tga32("dat/noise/small.tga", 400, 300, [](int32_t x, int32_t) { return 0xFF000000u | (uint32_t)x; });
    put_tga32("dat/noise/big.tga", 900, 640, [](int32_t, int32_t) { return 0xFF112233u; });
    put_tga8("dat/noise/grey.tga", 800, 600, [](int32_t x, int32_t) { return (uint32_t)x; });
    put_tga8("dat/noise/greysmall.tga", 400, 300, [](int32_t x, int32_t) { return (uint32_t)x; });
    put_text("dat/noise/list.txt", "small.tga\r\nbig.tga\r\ngrey.tga\r\ngreysmall.tga\r\n");
    LogCapture log;
    start(src_noise_proc, "noise");
    auto lines = log.lines();
    ASSERT_EQ(src_pics_count(&noise_pics), 3);
    const picture* const* p = noise_pics.pics;
    EXPECT_EQ(p[0]->kind, PIC_32BIT);
    EXPECT_EQ(p[0]->width, 800);
    EXPECT_EQ(p[0]->height, 600);
    EXPECT_EQ(p[1]->width, 900);
    EXPECT_EQ(p[2]->kind, PIC_8BIT);
    EXPECT_EQ(gfx_imgcache_find("noise\\small.tga"), p[0]);
    EXPECT_EQ(lines_with(lines, "can't load noise\\greysmall.tga to noise source"), 1);

    // One row more and the scaled picture falls short.
    src_pics_forget(&noise_pics);
    gfx_imgcache_clear();
    size(800, 601);
    log.start();
    start(src_noise_proc, "noise");
    lines = log.lines();
    ASSERT_EQ(src_pics_count(&noise_pics), 1);
    EXPECT_EQ(noise_pics.pics[0]->width, 900);
    EXPECT_EQ(lines_with(lines, "can't load noise\\small.tga to noise source"), 1);
    EXPECT_EQ(lines_with(lines, "can't load noise\\grey.tga to noise source"), 1);
}

TEST_F(NoiseTest, CachePicturesNeedTheRenderWidthAndNineRows)
{
    cache_pic32("pics\\wide.tga", 64, 9, indexed_xy);
    cache_pic32("pics\\narrow.tga", 63, 48, indexed_xy);
    cache_pic32("pics\\flat.tga", 200, 8, indexed_xy);
    begin({});
    ASSERT_EQ(src_pics_count(&noise_pics), 1);
    EXPECT_EQ(noise_pics.pics[0]->height, 9);
    picture_added(src_noise_proc, make_pic32(80, 20, indexed_xy), 0);
    picture_added(src_noise_proc, make_pic32(80, 20, indexed_xy), 1);
    picture_added(src_noise_proc, make_pic32(20, 80, indexed_xy), 0);
    EXPECT_EQ(src_pics_count(&noise_pics), 2);
}

TEST_F(NoiseTest, WithoutPicturesLayerOneShows)
{
    begin({});
    layer_output(0, [](int32_t x, int32_t y) { return 0xFF000000u | (uint32_t)(x * 4) << 16 | (uint32_t)(y * 5); });
    place(src_noise_proc, 1);
    render(src_noise_proc, 1);
    // Blend at 63 over the cleared scratch frame: the picture through row 64.
    for (int32_t y = 0; y < height(); y += 7)
        for (int32_t x = 0; x < width(); x += 5) {
            uint32_t px = pixel(1, x, y);
            ASSERT_EQ(px >> 16 & 255, coltab[64 * 256 + x * 4]) << x << "," << y;
            ASSERT_EQ(px & 255, coltab[64 * 256 + y * 5]) << x << "," << y;
        }
    // Layer 1's own slot draws nothing, and the tick leaves the roll alone.
    fill(frame(0), 0xFF445566);
    render(src_noise_proc, 0);
    EXPECT_EQ(pixel(0, 10, 10), 0xFF445566u);
    tick(src_noise_proc, 0, 40);
    EXPECT_EQ(st()->attr_pos, 0.0);
}

TEST_F(NoiseTest, TheRollAdvancesByTheWrappedProductAndStaysInItsSpan)
{
    begin({{"p.tga", 64, 48}});
    // 38 x 64 / 19 pixels a ms; the span is 40 lines of 64.
    tick(src_noise_proc, 0, 19);
    EXPECT_DOUBLE_EQ(st()->attr_pos, 38 * 64);
    tick(src_noise_proc, 0, 19);
    EXPECT_DOUBLE_EQ(st()->attr_pos, 2 * 38 * 64 - 40 * 64);
    // 65536 x 65536 wraps to 0 in 32 bits: no roll.
    load(src_noise_proc, 0, "attr_add,65536");
    load(src_noise_proc, 0, "attr_addw,65536");
    double before = st()->attr_pos;
    tick(src_noise_proc, 0, 200);
    EXPECT_DOUBLE_EQ(st()->attr_pos, before);
    // 65537 x 65537 wraps to 131073; a far position comes back in one step.
    load(src_noise_proc, 0, "attr_add,65537");
    load(src_noise_proc, 0, "attr_addw,65537");
    load(src_noise_proc, 0, "attr_pos,-987654321012");
    tick(src_noise_proc, 0, 1);
    double want = fmod(-987654321012.0 + 131073 / 19.0, 2560.0) + 2560.0;
    EXPECT_DOUBLE_EQ(st()->attr_pos, want);
    EXPECT_GE(st()->attr_pos, 0.0);
    EXPECT_LT(st()->attr_pos, 2560.0);
}

TEST_F(NoiseTest, AStepOf256ShearsByOnePixelALine)
{
    begin({{"p.tga", 64, 48}});
    load(src_noise_proc, 0, "attr_blur,0");
    load(src_noise_proc, 0, "attr_hadd,256");
    render(src_noise_proc, 0);
    // Line y starts at pixel 65 y; past the last line start (47 x 64) a
    // solid walk wraps by the overrun.
    for (int32_t y = 0; y < 47; y++)
        for (int32_t x = 0; x < width(); x += 9)
            ASSERT_EQ(from(0, x, y), y * 65 + x) << x << "," << y;
    EXPECT_EQ(from(0, 0, 47), 47);
    // Not solid: the walk restarts at the first pixel.
    load(src_noise_proc, 0, "attr_solid,0");
    render(src_noise_proc, 0);
    EXPECT_EQ(from(0, 0, 47), 0);
    EXPECT_EQ(from(0, 5, 46), 46 * 65 + 5);
}

TEST_F(NoiseTest, StaticFramesStartAtThePicturesFirstPixel)
{
    begin({{"p.tga", 64, 48}});
    load(src_noise_proc, 0, "attr_blur,0");
    load(src_noise_proc, 0, "attr_pos,130.7");
    render(src_noise_proc, 0);
    EXPECT_EQ(from(0, 0, 0), 130);
    EXPECT_EQ(from(0, 0, 1), 194);
    load(src_noise_proc, 0, "attr_static,1");
    render(src_noise_proc, 0);
    EXPECT_EQ(from(0, 0, 0), 0);
    EXPECT_EQ(from(0, 3, 2), 131);
    // The tick still rolls.
    tick(src_noise_proc, 0, 1);
    EXPECT_NE(st()->attr_pos, 130.7);
}

TEST_F(NoiseTest, WidePicturesSkipTheirExtraColumns)
{
    begin({{"p.tga", 100, 60}});
    load(src_noise_proc, 0, "attr_blur,0");
    load(src_noise_proc, 0, "attr_hadd,-512");
    render(src_noise_proc, 0);
    // Each line: 100 pixels along, less two.
    EXPECT_EQ(from(0, 0, 0), 0);
    EXPECT_EQ(from(0, 0, 1), 98);
    EXPECT_EQ(from(0, 7, 2), 196 + 7);
}

TEST_F(NoiseTest, DigitsRecordTheSequenceWhichPlaysOneATick)
{
    begin({{"a.tga", 64, 48}, {"b.tga", 64, 48}, {"c.tga", 64, 48}});
    const char digits[] = "3128213";
    for (const char* d = digits; *d; d++)
        key(src_noise_proc, 0, (uint8_t)*d);
    // "8" names no picture: nothing chosen or recorded.
    EXPECT_EQ(std::vector<int32_t>(st()->seq, st()->seq + 8), (std::vector<int32_t>{2, 0, 1, 1, 0, 2, 0, 0}));
    EXPECT_EQ(st()->pic, 2);
    key(src_noise_proc, 0, '1');
    key(src_noise_proc, 0, '2');
    key(src_noise_proc, 0, '2');
    EXPECT_EQ(std::vector<int32_t>(st()->seq, st()->seq + 8), (std::vector<int32_t>{1, 0, 1, 1, 0, 2, 0, 1}));
    EXPECT_EQ(st()->seq_rec, 1);

    key(src_noise_proc, 0, 'O');
    ASSERT_EQ(st()->pic_seq, 1);
    std::vector<int32_t> played;
    load(src_noise_proc, 0, "attr_blur,0");
    for (int i = 0; i < 9; i++) {
        tick(src_noise_proc, 0, 0);
        render(src_noise_proc, 0);
        played.push_back(entry(0));
    }
    EXPECT_EQ(played, (std::vector<int32_t>{0, 1, 1, 0, 2, 0, 1, 1, 0}));
}

TEST_F(NoiseTest, PictureKeysStayWithinTheList)
{
    begin({{"a.tga", 64, 48}, {"b.tga", 64, 48}});
    key(src_noise_proc, 0, 'Q');
    EXPECT_EQ(st()->pic, 1);
    key(src_noise_proc, 0, 'W');
    EXPECT_EQ(st()->pic, 0);
    load(src_noise_proc, 0, "pic,-3");
    EXPECT_EQ(st()->pic, -3);
    key(src_noise_proc, 0, 'W');
    EXPECT_EQ(st()->pic, -2);
    key(src_noise_proc, 0, 'Q');
    EXPECT_EQ(st()->pic, 1);
    // Rate, step and weight keys.
    struct {
        uint8_t key;
        int32_t noise_state::*field;
        int32_t want;
    } cases[] = {{'A', &noise_state::attr_add, 40}, {'S', &noise_state::attr_add, 36}, {'D', &noise_state::attr_add, 2},
                 {'S', &noise_state::attr_add, 2},   {'B', &noise_state::attr_addw, 63}, {'N', &noise_state::attr_addw, 65},
                 {'M', &noise_state::attr_addw, 64}, {'X', &noise_state::attr_hadd, 1},  {'Z', &noise_state::attr_hadd, -1},
                 {'C', &noise_state::attr_hadd, 0},  {'V', &noise_state::attr_hadd_rand, 64},
                 {'H', &noise_state::attr_blur_rand, 64}, {'K', &noise_state::attr_blur, 62}, {'L', &noise_state::attr_blur, 64},
                 {'J', &noise_state::attr_blur, 63}};
    for (auto& c : cases) {
        place(src_noise_proc, 0);
        if (c.key == 'S' && c.want == 2)
            st()->attr_add = 2;
        key(src_noise_proc, 0, c.key);
        EXPECT_EQ(st()->*c.field, c.want) << c.key;
    }
    load(src_noise_proc, 0, "attr_blur,127");
    key(src_noise_proc, 0, 'L');
    EXPECT_EQ(st()->attr_blur, 127);
    // A line holds the factor to 2^20; a setting at the top of its type
    // (a pasted block) is not wrapped by the key either.
    load(src_noise_proc, 0, "attr_add,2147483647");
    EXPECT_EQ(st()->attr_add, 1 << 20);
    st()->attr_add = 2147483647;
    key(src_noise_proc, 0, 'A');
    EXPECT_EQ(st()->attr_add, 2147483647);
}

TEST_F(NoiseTest, BlendAndBurnMatchTheirGoldens)
{
    // Rings of two colours.
    put_tga32("dat/noise/rings.tga", 80, 60, [](int32_t x, int32_t y) {
        int32_t r = (int32_t)std::hypot(x - 40, y - 30);
        return r / 5 % 2 ? 0xFFF0A020u : 0xFF2040E0u ^ (uint32_t)(x * 2);
    });
    put_text("dat/noise/list.txt", "rings.tga\r\n");
    start(src_noise_proc, "noise");
    struct {
        const char* name;
        std::vector<std::string> lines;
    } cases[] = {
        {"blend", {"attr_hadd,90", "attr_hadd_amp,300", "attr_hadd_freq,700", "attr_hadd_line,3", "attr_blur_rand,20"}},
        {"burn", {"attr_blur_type,1", "attr_blur,60", "attr_blur_rand,10", "attr_hadd_rand,900", "attr_hadd_rand_line,50"}},
    };
    for (auto& c : cases) {
        place(src_noise_proc, 0);
        fill(fx_frames[0], 0);
        for (const std::string& l : c.lines)
            load(src_noise_proc, 0, l);
        for (int32_t t = 0; t < 400; t += 40) {
            engine_time_ms = t;
            tick(src_noise_proc, 0, 40);
            render(src_noise_proc, 0);
        }
        expect_golden(std::string("noise_") + c.name, frame(0));
    }
}

// Every saved field a line: three, the eight positions of the sequence,
// then fourteen.
TEST_F(NoiseTest, TwentyFiveLinesRoundTrip)
{
    begin({{"a.tga", 64, 48}, {"b.tga", 64, 48}});
    std::vector<std::string> fresh = save(src_noise_proc, 0);
    ASSERT_EQ(fresh.size(), 25u);
    EXPECT_EQ(fresh[0], "pic,noise\\a.tga");
    EXPECT_EQ(fresh[3], "seq,0,0");
    EXPECT_EQ(fresh[11], "attr_pos,0.000000");
    EXPECT_EQ(fresh[12], "attr_add,38");
    EXPECT_EQ(fresh[24], "attr_solid,1");

    for (const char* l : {"pic,noise\\b.tga", "pic_rand,1", "seq,3,1", "seq,7,-2", "attr_pos,77.25", "attr_addw,-9",
                          "attr_hadd_rand_line,500", "attr_blur,99", "attr_blur_type,1", "attr_static,1"})
        load(src_noise_proc, 0, l);
    std::vector<std::string> lines = save(src_noise_proc, 0);
    place(src_noise_proc, 1);
    for (const std::string& l : lines)
        load(src_noise_proc, 1, l);
    EXPECT_EQ(save(src_noise_proc, 1), lines);
    EXPECT_EQ(state<noise_state>(1)->pic, 1);
    EXPECT_EQ(state<noise_state>(1)->seq[7], -2);
}

TEST_F(NoiseTest, LoadedValuesStayWhereTheRenderCanUseThem)
{
    begin({{"a.tga", 64, 48}, {"b.tga", 64, 48}});
    LogCapture log;
    for (const char* l : {"attr_blur,500", "attr_hadd_freq,0", "seq,12,9", "seq,-3,-40", "pic,99", "pic,nothing"})
        load(src_noise_proc, 0, l);
    auto lines = log.lines();
    EXPECT_EQ(st()->attr_blur, 127);
    EXPECT_EQ(st()->attr_hadd_freq, 1);
    EXPECT_EQ(st()->seq[7], 1);
    EXPECT_EQ(st()->seq[0], -4);
    EXPECT_EQ(st()->pic, 1);
    EXPECT_EQ(lines_with(lines, "Noise: image nothing not found"), 1);
    // Extreme steps and spreads still walk inside the picture.
    for (const char* l : {"attr_hadd,2147483647", "attr_hadd_amp,-2147483648", "attr_hadd_rand,2147483647",
                          "attr_hadd_rand_line,2147483647", "attr_hadd_line,2147483647", "attr_blur_rand,2147483647",
                          "attr_pos,1e300", "pic_seq,1"})
        load(src_noise_proc, 0, l);
    for (int i = 0; i < 3; i++) {
        tick(src_noise_proc, 0, 255);
        render(src_noise_proc, 0);
        key(src_noise_proc, 0, 'G');
    }
}

TEST_F(NoiseTest, PanelsFollowTheRenderHeightAndTheLinksStopTheRollAndStep)
{
    begin({{"a.tga", 64, 48}, {"b.tga", 64, 48}});
    module_ctx ctx{};
    call(src_noise_proc, MOD_CMD_BUILD_GUI, -1, &ctx);
    noise_state& b = noise_block;
    expect_panel(ctx, "NOISE",
                 {panel_background(),
                  panel_slider(1, 0, "add ", 4, 1, 192, &b.attr_add),
                  panel_slider(6, 0, "addw", 4, -192, 192, &b.attr_addw),
                  panel_slider(11, 0, "hadd", 4, -1024, 1024, &b.attr_hadd),
                  panel_slider(16, 0, "hfrq", 4, 1, 10000, &b.attr_hadd_freq),
                  panel_slider(21, 0, "hamp", 4, 0, 1024, &b.attr_hadd_amp),
                  panel_slider(26, 0, "hrnd", 4, 0, 16384, &b.attr_hadd_rand),
                  panel_slider(31, 0, "lrnd", 4, 0, 16384, &b.attr_hadd_rand_line),
                  panel_slider(36, 0, "ladd", 4, 0, 255, &b.attr_hadd_line),
                  panel_slider(31, 10, "blur", 4, 0, 127, &b.attr_blur),
                  panel_slider(36, 10, "brnd", 4, 0, 127, &b.attr_blur_rand),
                  panel_toggle(1, 10, "static", &b.attr_static),
                  panel_toggle(2, 11, "solid", &b.attr_solid),
                  panel_toggle(20, 17, "burn", &b.attr_blur_type),
                  panel_number(20, 10, 1, &b.pic, "-PIC"),
                  panel_links(6, 9, ">r<,>r<", noise_reset_link)});
    b.attr_addw = 64;
    b.attr_hadd = 9;
    noise_reset_link(1);
    EXPECT_EQ(b.attr_hadd, 0);
    EXPECT_EQ(b.attr_addw, 64);
    noise_reset_link(0);
    EXPECT_EQ(b.attr_addw, 0);
}

// Every saved line at far-off values, all at once and one at a time, with
// random pictures, the sequence, the burn mix and a layer in the sequence:
// steps held to the pixel bound's 256ths, the roll's factors to 2^20, the
// period to an hour, ticked and rendered at both ends of the clock.
TEST_F(NoiseTest, LinesFarOffAreHeldWhereRead)
{
    begin({{"p.tga", 64, 48}, {"q.tga", 100, 60}});
    const src_extremes_seen seen = src_play_extremes(
        *this, src_noise_proc, 0, {"pic_rand,1", "pic_seq,1", "attr_blur_type,1", "seq,3,1", "seq,4,-2"});
    src_expect_held(seen, {{0, "attr_hadd", 65536.0 * 256}, {0, "attr_add", 1 << 20}, {0, "attr_hadd_freq", SRC_MS_HI},
                           {1, "attr_hadd_rand_line", -65536.0 * 256}, {1, "attr_blur_rand", 0}});
}

}  // namespace
