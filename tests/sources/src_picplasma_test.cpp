// The picplasma source: the straight and displaced reads of the picture
// run, the table, layer choices, keys and lines.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "app/engine_state.h"
#include "gfx/imgcache.h"
#include "sources/pictures1/src_picplasma.h"
#include "tests/sources/source_extremes.h"
#include "tests/sources/source_harness.h"
#include "tests/sources/source_panel_check.h"

namespace {

const uint32_t kBlue = 0xFF0000FF;

// Pixel i of a picture run, told by its green and red bytes; blue as given.
uint32_t indexed(int32_t i, uint8_t blue)
{
    return 0x7F000000u | (uint32_t)(i >> 8 & 255) << 16 | (uint32_t)(i & 255) << 8 | blue;
}

struct PicplasmaTest : SourceTest {
    void SetUp() override
    {
        SourceTest::SetUp();
        track(&picplasma_pics);
    }
    // A w x h picture whose pixel i of the run is indexed(i, blue(i)).
    void begin(int32_t w, int32_t h, uint8_t (*blue)(int32_t))
    {
        if (w > 0)
            cache_pic32("pics\\p.tga", w, h, [w, blue](int32_t x, int32_t y) {
                int32_t i = y * w + x;
                return indexed(i, blue(i));
            });
        start(src_picplasma_proc, "picplasma");
        place(src_picplasma_proc, 0);
    }
    picplasma_state* st() { return state<picplasma_state>(0); }
    // The run index a pixel of the frame was read from.
    int32_t from(int32_t x, int32_t y) { return (int32_t)(pixel(0, x, y) >> 8 & 0xFFFF); }
};

uint8_t blue0(int32_t)
{
    return 0;
}

TEST_F(PicplasmaTest, WithoutDisplacementEachRowIsTheRunFromItsStartColumn)
{
    begin(64, 48, [](int32_t i) { return (uint8_t)(i * 7); });
    load(src_picplasma_proc, 0, "v3,0");
    load(src_picplasma_proc, 0, "v8,0");
    // Start columns: h2 + h2 sin(...) with h2 = v2 / 2; at 0 ms the sine is 0.
    for (int32_t v2 : {1, 20}) {
        load(src_picplasma_proc, 0, "v2," + std::to_string(v2));
        render(src_picplasma_proc, 0);
        int32_t x0 = v2 / 2;
        for (int32_t y = 0; y < height(); y++)
            for (int32_t x = 0; x < width(); x++)
                ASSERT_EQ(from(x, y), (y * 64 + x0 + x) % (64 * 48)) << x << "," << y << " v2 " << v2;
    }
    // The whole pixel is copied, alpha included.
    EXPECT_EQ(pixel(0, 0, 1) >> 24, 0x7Fu);
}

TEST_F(PicplasmaTest, BlueBytesInTheMiddleTakeTheLongestSteps)
{
    struct {
        uint8_t blue;
        int32_t step;
    } cases[] = {{127, 6}, {128, 6}, {0, 1}, {255, 1}, {64, 3}, {191, 3}};
    for (auto c : cases) {
        static uint8_t b;
        b = c.blue;
        begin(1024, 2, [](int32_t) { return b; });
        // d = v3 = 5 on every row.
        load(src_picplasma_proc, 0, "v3,5");
        load(src_picplasma_proc, 0, "v8,0");
        load(src_picplasma_proc, 0, "v2,1");
        render(src_picplasma_proc, 0);
        for (int32_t x = 0; x < width(); x++)
            ASSERT_EQ(from(x, 0), c.step * x) << (int)c.blue << " at " << x;
        src_pics_forget(&picplasma_pics);
        gfx_imgcache_clear();
    }
}

TEST_F(PicplasmaTest, TheTableRisesToTheDisplacementAndFallsBack)
{
    begin(0, 0, blue0);
    picplasma_state s = *st();
    s.v3 = 3;
    s.v8 = 512;
    s.v7 = 40;
    s.v6 = 0;
    int32_t table[256];
    // A quarter of the wave's period: 20 + 20 = 40, scaled by a half: d = 23.
    picplasma_table(&s, 750, 9, table);
    EXPECT_EQ(table[0], 0);
    EXPECT_EQ(table[64], 64 * 23 / 127);
    EXPECT_EQ(table[127], 23);
    EXPECT_EQ(table[128], 23);
    EXPECT_EQ(table[255], 0);
    // Row 0 has no lag; later rows lag by up to v6 x y ms.
    s.v6 = 16;
    s.v5 = 4000;
    picplasma_table(&s, 750, 0, table);
    EXPECT_EQ(table[127], 23);
    picplasma_table(&s, 1000, 20, table);
    EXPECT_EQ(table[127], 3 + ((512 * (int32_t)(20 + 20 * std::sin(6.283185306 * 680 / 3000))) >> 10));
}

// The displacement height is held at the frame's width, and never below
// the panel's largest: a picture whose blue bytes all take the longest step
// read with the heights around that bound.
TEST_F(PicplasmaTest, TheHeightIsHeldAtTheFrameWidth)
{
    struct bound_case {
        int32_t w, h;
        int32_t most;
    };
    for (const bound_case& c : {bound_case{64, 48, PICPLASMA_PANEL_HEIGHT_MAX}, bound_case{200, 8, 200}}) {
        SCOPED_TRACE(c.w);
        size(c.w, c.h);
        begin(1024, 64, [](int32_t) { return (uint8_t)127; });
        EXPECT_EQ(picplasma_height_most(c.w), c.most);
        load(src_picplasma_proc, 0, "v8,0");
        load(src_picplasma_proc, 0, "v2,1");
        auto frame_with = [&](int32_t v3) {
            st()->v3 = v3;
            int32_t table[256];
            picplasma_table(st(), engine_time_ms, 0, table);
            EXPECT_EQ(table[127], std::min(v3, c.most)) << v3;
            fill(frame(0), kBlue);
            render(src_picplasma_proc, 0);
            return hash(frame(0));
        };
        const uint64_t at_most = frame_with(c.most);
        EXPECT_NE(frame_with(c.most - 1), at_most);
        for (int32_t v3 : {c.most + 1, 2 * c.most, 100000})
            EXPECT_EQ(frame_with(v3), at_most) << v3;
        src_pics_forget(&picplasma_pics);
        gfx_imgcache_clear();
    }
}

TEST_F(PicplasmaTest, ANarrowPictureRunsOnIntoItsNextRowsAndWraps)
{
    begin(16, 4, blue0);
    load(src_picplasma_proc, 0, "v3,0");
    load(src_picplasma_proc, 0, "v8,0");
    load(src_picplasma_proc, 0, "v2,0");
    render(src_picplasma_proc, 0);
    for (int32_t y = 0; y < height(); y++)
        for (int32_t x = 0; x < width(); x++)
            ASSERT_EQ(from(x, y), ((y % 4) * 16 + x) % 64) << x << "," << y;
}

TEST_F(PicplasmaTest, DefaultsChooseLayerTwoWithoutPictures)
{
    begin(0, 0, blue0);
    EXPECT_EQ(st()->pic, -2);
    EXPECT_EQ(st()->v8, 1024);
    // Layer 2 read from slot 0, alpha byte included.
    layer_output(1, [](int32_t x, int32_t y) { return indexed(y * 64 + x, 0) | 0x80000000u; });
    load(src_picplasma_proc, 0, "v2,0");
    load(src_picplasma_proc, 0, "v3,0");
    load(src_picplasma_proc, 0, "v8,0");
    render(src_picplasma_proc, 0);
    EXPECT_EQ(pixel(0, 5, 7), indexed(7 * 64 + 5, 0) | 0x80000000u);
    // From slot 1, layer 2 is its own: the frame stays.
    place(src_picplasma_proc, 1);
    fill(frame(1), kBlue);
    render(src_picplasma_proc, 1);
    for (int32_t i = 0; i < width() * height(); i++)
        ASSERT_EQ(frame(1)[i], kBlue);
}

TEST_F(PicplasmaTest, DefaultsChooseThePictureWithOne)
{
    begin(64, 48, blue0);
    EXPECT_EQ(st()->pic, 0);
    key(src_picplasma_proc, 0, 'Q');
    EXPECT_EQ(st()->pic, -1);
    key(src_picplasma_proc, 0, 'W');
    key(src_picplasma_proc, 0, 'W');
    EXPECT_EQ(st()->pic, -4);
}

TEST_F(PicplasmaTest, TheDefaultPlasmaMatchesItsGoldens)
{
    begin(80, 60, [](int32_t i) { return (uint8_t)((i % 80) * 3 + (i / 80) * 5); });
    render(src_picplasma_proc, 0);
    expect_hash("picplasma", "default_0", frame(0));
    engine_time_ms = 1700;
    render(src_picplasma_proc, 0);
    expect_golden("picplasma_1700", frame(0));
}

// The wide walk (eight rows side by side, tables kept by height) against the
// four-row walk: slot 0 draws one way, slot 1 the other, frame by frame.
struct wide_case {
    const char* name;
    int32_t w, h;           // render size
    int32_t pic_w, pic_h;   // the picture; 0 x 0 reads layer 3
    std::vector<std::string> lines;
    int32_t v2;             // set in the instance after the lines (a pasted value loads cannot give)
};

struct PicplasmaWide : PicplasmaTest, ::testing::WithParamInterface<wide_case> {};

const wide_case wide_cases[] = {
    {"defaults", 64, 48, 64, 48, {}, 1024},
    {"rows not a multiple of eight", 61, 45, 70, 50, {}, 1024},
    {"fewer rows than eight", 40, 5, 64, 48, {"v6,64"}, 1024},
    {"narrow picture, long steps", 64, 48, 16, 9, {"v3,64", "v7,64", "v8,1024"}, 1024},
    {"a huge height leaves the run at once", 33, 17, 64, 48, {"v3,100000", "v7,100000", "v8,1024"}, 1024},
    {"every row one height", 64, 48, 100, 80, {"v6,0"}, 1024},
    {"fast waves, many heights", 67, 47, 64, 48, {"v4,7", "v5,3", "v6,64", "v7,64"}, 1024},
    {"a negative start column", 64, 48, 64, 48, {}, -3000},
    {"a layer", 64, 48, 0, 0, {"pic,-3"}, 1024},
};

TEST_P(PicplasmaWide, EightRowsReadWhatFourRowsRead)
{
    const wide_case& c = GetParam();
    size(c.w, c.h);
    begin(c.pic_w, c.pic_h, [](int32_t i) { return (uint8_t)((i * 37) ^ (i >> 5)); });
    layer_output(2, [](int32_t x, int32_t y) { return (uint32_t)(x * 2654435761u) ^ (uint32_t)(y * 40503u); });
    for (int32_t slot : {0, 1}) {
        place(src_picplasma_proc, slot);
        for (const std::string& l : c.lines)
            load(src_picplasma_proc, slot, l);
        state<picplasma_state>(slot)->v2 = c.v2;
    }
    const size_t n = (size_t)c.w * c.h;
    for (int32_t i = 0; i < 8; i++) {
        engine_time_ms = 650 * i - 1300;
        for (int32_t slot : {0, 1}) {
            picplasma_wide = slot == 0;
            fill(frame(slot), kBlue);
            render(src_picplasma_proc, slot);
        }
        picplasma_wide = 1;
        ASSERT_EQ(std::vector<uint32_t>(frame(0), frame(0) + n), std::vector<uint32_t>(frame(1), frame(1) + n))
            << c.name << " frame " << i;
        // Every pixel written.
        int32_t kept = 0;
        for (size_t k = 0; k < n; k++)
            kept += frame(0)[k] == kBlue;
        ASSERT_EQ(kept, 0) << c.name << " frame " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, PicplasmaWide, ::testing::ValuesIn(wide_cases),
                         [](const ::testing::TestParamInfo<wide_case>& i) { return "case" + std::to_string(i.index); });

TEST_F(PicplasmaTest, SavedLinesLoadBackAndLoadsKeepToTheirRanges)
{
    begin(64, 48, blue0);
    const std::vector<std::string> lines = {"pic,pics\\p.tga", "v1,1", "v2,2", "v3,3", "v4,4",
                                            "v5,5",           "v6,6", "v7,7", "v8,8"};
    load(src_picplasma_proc, 0, "pic,-3");
    for (const std::string& l : lines)
        load(src_picplasma_proc, 0, l);
    EXPECT_EQ(save(src_picplasma_proc, 0), lines);
    load(src_picplasma_proc, 0, "pic,-3");
    EXPECT_EQ(save(src_picplasma_proc, 0)[0], "pic,-3");
    struct {
        const char* line;
        int32_t picplasma_state::*field;
        int32_t want;
    } cases[] = {
        {"v1,0", &picplasma_state::v1, 1},       {"v4,0", &picplasma_state::v4, 1},
        {"v5,-1", &picplasma_state::v5, 1},      {"v8,5000", &picplasma_state::v8, 1024},
        {"v8,-5", &picplasma_state::v8, 0},      {"v7,99999", &picplasma_state::v7, 99999},
        {"v2,0", &picplasma_state::v2, 0},
    };
    for (auto c : cases) {
        load(src_picplasma_proc, 0, c.line);
        EXPECT_EQ(st()->*c.field, c.want) << c.line;
    }
    // The largest loaded wave keeps the displacement positive, held at the
    // largest the frame reads with.
    load(src_picplasma_proc, 0, "v7,100000");
    load(src_picplasma_proc, 0, "v8,99999");
    load(src_picplasma_proc, 0, "v3,100000");
    int32_t table[256];
    for (int32_t t = 0; t < 3000; t += 37) {
        picplasma_table(st(), t, 40, table);
        ASSERT_EQ(table[127], picplasma_height_most(width())) << t;
    }
}

TEST_F(PicplasmaTest, PanelsBindEveryControlAndTheLinksStepLikeTheKeys)
{
    begin(64, 48, blue0);
    module_ctx ctx{};
    call(src_picplasma_proc, MOD_CMD_BUILD_GUI, -1, &ctx);
    picplasma_state& b = picplasma_block;
    expect_panel(ctx, "PICPLASMA",
                 {panel_background(),
                  panel_slider(1, 0, "shtt", 4, 1, 10000, &b.v1),
                  panel_slider(6, 0, "shta", 4, 1, 2048, &b.v2),
                  panel_slider(11, 0, "add", 4, 0, 64, &b.v3),
                  panel_slider(16, 0, "sint", 4, 1, 10000, &b.v4),
                  panel_slider(21, 0, "snt2", 4, 1, 10000, &b.v5),
                  panel_slider(26, 0, "tmam", 4, 0, 64, &b.v6),
                  panel_slider(31, 0, "tam2", 4, 0, 64, &b.v7),
                  panel_slider(36, 0, "smul", 4, 0, 1024, &b.v8),
                  panel_links(20, 10, "prev,next", picplasma_pic_step),
                  panel_number(20, 11, 0, &b.pic)});
    b.pic = 0;
    picplasma_pic_step(1);
    EXPECT_EQ(b.pic, -4);
    picplasma_pic_step(0);
    EXPECT_EQ(b.pic, 0);
    picplasma_pic_step(0);
    EXPECT_EQ(b.pic, -1);
}

// Every saved line at far-off values, all at once and one at a time: held
// to the ranges the displacement takes, ticked and rendered at both ends of
// the clock.
TEST_F(PicplasmaTest, LinesFarOffAreHeldWhereRead)
{
    begin(64, 48, [](int32_t i) { return (uint8_t)(i * 7); });
    const src_extremes_seen seen = src_play_extremes(*this, src_picplasma_proc, 0);
    src_expect_held(seen, {{0, "v8", 1024}, {0, "v2", 100000}, {1, "v1", 1}});
}

}  // namespace
