// The picliner source: its list, the swing of the picture offset, the
// columns and bands, the kept frame, keys and lines.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "app/engine_state.h"
#include "config/confman.h"
#include "gfx/imgcache.h"
#include "sources/pictures1/src_picliner.h"
#include "tests/log_capture.h"
#include "tests/sources/source_extremes.h"
#include "tests/sources/source_harness.h"
#include "tests/sources/source_panel_check.h"

namespace {

const uint32_t kBlue = 0xFF0000FF, kGrey = 0xFF808080;

// A picture pixel that tells where it came from: column in red, row in green.
uint32_t at(int32_t x, int32_t y)
{
    return 0xFF000000u | (uint32_t)x << 16 | (uint32_t)y << 8 | 0x5A;
}

struct PiclinerTest : SourceTest {
    void SetUp() override
    {
        SourceTest::SetUp();
        track(&picliner_pics);
    }
    void TearDown() override
    {
        confman_clear();
        SourceTest::TearDown();
    }
    // One w x h list picture told by at(), started and placed in slot 0
    // with the lines' motion stilled: one line, no wobble, no scroll, kept
    // frame off.
    void begin(int32_t w, int32_t h, const pixel_fn& fn = at)
    {
        put_tga32("dat/picliner/p.tga", w, h, fn);
        put_text("dat/picliner/list.txt", "p.tga\r\n");
        start(src_picliner_proc, "picliner");
        place(src_picliner_proc, 0);
        for (const char* l : {"v1,1", "v2,100000", "v4,0", "keep_bg,0"})
            load(src_picliner_proc, 0, l);
    }
    picliner_state* st() { return state<picliner_state>(0); }
    uint32_t rgb(int32_t x, int32_t y) { return pixel(0, x, y) & 0xFFFFFF; }
    // The columns of the frame that differ from the fill.
    std::vector<int32_t> drawn_columns(uint32_t fill)
    {
        std::vector<int32_t> cols;
        for (int32_t x = 0; x < width(); x++)
            if (rgb(x, 0) != (fill & 0xFFFFFF))
                cols.push_back(x);
        return cols;
    }
};

TEST_F(PiclinerTest, AFreshInstanceSavesItsTwentyTwoLines)
{
    begin(64, 48);
    place(src_picliner_proc, 0);
    std::vector<std::string> want = {"v1,16",   "v2,1000", "v3,1",   "v4,200",    "v5,0",  "v6,0",
                                     "v7,0",    "v8,1",    "v9,0",   "v9_m,0",    "v9_s,1", "v9_a,0",
                                     "v10,255", "v11,1000", "v12,128", "v13,0",   "photo,picliner\\p.tga",
                                     "hor,1",   "ver,0",   "dirh,0", "dirv,0",    "keep_bg,1"};
    EXPECT_EQ(save(src_picliner_proc, 0), want);
    // Lines load back into a second slot.
    place(src_picliner_proc, 1);
    for (const char* l : {"v1,40", "v9_s,700", "v13,9000", "dirv,1", "keep_bg,0"})
        load(src_picliner_proc, 1, l);
    std::vector<std::string> lines = save(src_picliner_proc, 1);
    place(src_picliner_proc, 2);
    for (const std::string& l : lines)
        load(src_picliner_proc, 2, l);
    EXPECT_EQ(save(src_picliner_proc, 2), lines);
    EXPECT_EQ(state<picliner_state>(2)->lines, 40);
}

TEST_F(PiclinerTest, TheListComesFromItsFolderOrTheConfiguredFile)
{
    put_tga32("dat/picliner/a.tga", 8, 8, at);
    put_tga32("dat/picliner/b.tga", 8, 8, at);
    put_text("dat/picliner/list.txt", "a.tga\r\n");
    put_text("dat/picliner/other.txt", "# two pictures\r\n\r\nb.tga\r\n;a.tga\r\nmissing.tga\r\na.tga\r\n");
    confman_add_line("picliner_list=other.txt");
    LogCapture log;
    start(src_picliner_proc, "picliner");
    auto lines = log.lines();
    ASSERT_EQ(src_pics_count(&picliner_pics), 2);
    EXPECT_EQ(gfx_imgcache_name_of(picliner_pics.pics[0]), std::string("picliner\\b.tga"));
    EXPECT_EQ(lines_with(lines, "picliner error load picliner\\missing.tga"), 1);

    confman_clear();
    src_pics_forget(&picliner_pics);
    std::filesystem::remove("dat/picliner/list.txt");
    log.start();
    start(src_picliner_proc, "picliner");
    lines = log.lines();
    EXPECT_EQ(lines_with(lines, "picliner error access picliner\\list.txt"), 1);
}

// Swing of the picture offset at the sine's top (1000 ms of 4000) and
// bottom (3000 ms): the whole surplus at shift_depth 512.
TEST_F(PiclinerTest, APictureAsWideAsTheFrameSwingsVertically)
{
    begin(64, 80);
    load(src_picliner_proc, 0, "v8,4000");
    load(src_picliner_proc, 0, "v9,512");
    for (auto [t, oy] : {std::pair{1000, 32}, {3000, 0}, {0, 16}}) {
        engine_time_ms = t;
        fill(frame(0), kBlue);
        render(src_picliner_proc, 0);
        // The line stands at position t mod 100000 x 64 / 100000.
        int32_t x = (int32_t)((int64_t)t * 64 / 100000);
        for (int32_t y = 0; y < height(); y++)
            ASSERT_EQ(rgb(x, y), at(x, oy + y) & 0xFFFFFF) << t << " row " << y;
    }
    // With depth 0 the picture shows unshifted.
    load(src_picliner_proc, 0, "v9,0");
    engine_time_ms = 1000;
    render(src_picliner_proc, 0);
    EXPECT_EQ(rgb(0, 5), at(0, 5) & 0xFFFFFF);
}

TEST_F(PiclinerTest, AnyOtherWidthSwingsHorizontally)
{
    for (int32_t w : {100, 40}) {
        src_pics_forget(&picliner_pics);
        gfx_imgcache_clear();
        begin(w, 60);
        load(src_picliner_proc, 0, "v8,4000");
        load(src_picliner_proc, 0, "v9,512");
        // The surplus: 36 wider, -24 narrower (then the offset runs backwards).
        int32_t surplus = w - 64;
        for (auto [t, ox] : {std::pair{1000, surplus}, {3000, 0}}) {
            engine_time_ms = t;
            fill(frame(0), kBlue);
            render(src_picliner_proc, 0);
            int32_t x = (int32_t)((int64_t)t * 64 / 100000);
            int32_t sx = ((ox + x) % w + w) % w;
            ASSERT_EQ(rgb(x, 0), at(sx, 0) & 0xFFFFFF) << w << " at " << t;
            ASSERT_EQ(rgb(x, 47), at(sx, 47) & 0xFFFFFF) << w << " at " << t;
        }
    }
}

TEST_F(PiclinerTest, ANarrowPictureRepeatsAcrossTheFrame)
{
    begin(16, 48);
    // A line a column: spacing 1 from position 0.
    load(src_picliner_proc, 0, "v1,64");
    load(src_picliner_proc, 0, "v7,1");
    render(src_picliner_proc, 0);
    for (int32_t y = 0; y < height(); y++)
        for (int32_t x = 0; x < width(); x++)
            ASSERT_EQ(rgb(x, y), at(x % 16, y) & 0xFFFFFF) << x << "," << y;
}

TEST_F(PiclinerTest, MirroredPositionZeroIsTheLastColumnAndBand)
{
    begin(64, 48);
    load(src_picliner_proc, 0, "dirh,1");
    fill(frame(0), kBlue);
    render(src_picliner_proc, 0);
    EXPECT_EQ(drawn_columns(kBlue), std::vector<int32_t>{63});
    EXPECT_EQ(rgb(63, 20), at(63, 20) & 0xFFFFFF);

    // Bands: 11 rows from the mirrored position 47, cut at the frame.
    load(src_picliner_proc, 0, "hor,0");
    load(src_picliner_proc, 0, "ver,1");
    load(src_picliner_proc, 0, "dirv,1");
    fill(frame(0), kBlue);
    render(src_picliner_proc, 0);
    for (int32_t y = 0; y < height(); y++)
        EXPECT_EQ(rgb(10, y), y == 47 ? at(10, 47) & 0xFFFFFF : kBlue & 0xFFFFFF) << y;
}

TEST_F(PiclinerTest, BandsAreElevenRowsAtTheirPosition)
{
    begin(64, 48);
    load(src_picliner_proc, 0, "hor,0");
    load(src_picliner_proc, 0, "ver,1");
    load(src_picliner_proc, 0, "v6,20");
    fill(frame(0), kBlue);
    render(src_picliner_proc, 0);
    for (int32_t y = 0; y < height(); y++) {
        bool in = y >= 20 && y < 31;
        EXPECT_EQ(rgb(33, y), in ? at(33, y) & 0xFFFFFF : kBlue & 0xFFFFFF) << y;
    }
}

TEST_F(PiclinerTest, OpacityPulsesAndClampsAtFull)
{
    begin(64, 48);
    // Defaults: 255 + 64 + 64 sin, held to 255: a plain copy.
    render(src_picliner_proc, 0);
    EXPECT_EQ(rgb(0, 3), at(0, 3) & 0xFFFFFF);
    // Opacity 0 leaves the frame alone.
    load(src_picliner_proc, 0, "v10,0");
    load(src_picliner_proc, 0, "v12,0");
    fill(frame(0), kGrey);
    render(src_picliner_proc, 0);
    EXPECT_EQ(drawn_columns(kGrey), std::vector<int32_t>{});
}

TEST_F(PiclinerTest, NoLinesStillCarryTheKeptFrame)
{
    begin(64, 48);
    load(src_picliner_proc, 0, "v1,0");
    load(src_picliner_proc, 0, "keep_bg,1");
    fill(keep_frames[0], kGrey);
    fill(frame(0), kBlue);
    render(src_picliner_proc, 0);
    EXPECT_EQ(drawn_columns(kGrey), std::vector<int32_t>{});
    EXPECT_EQ(hash(frame(0)), hash(keep_frames[0]));

    // With lines the kept frame takes the drawn frame back.
    load(src_picliner_proc, 0, "v1,1");
    render(src_picliner_proc, 0);
    EXPECT_EQ(drawn_columns(kGrey), std::vector<int32_t>{0});
    EXPECT_EQ(hash(frame(0)), hash(keep_frames[0]));
}

// A frame draws at most as many columns as it has columns, and as many
// bands as it has rows: line i stands at place i (spacing 1), so the lines
// past the frame's side would blend over the first places a second time
// (faintly, so that no place is blended to its picture pixel already).
TEST_F(PiclinerTest, LinesPastTheFrameSideAreNotDrawn)
{
    begin(64, 48);
    for (const char* l : {"v7,1", "v10,20", "v12,0"})
        load(src_picliner_proc, 0, l);
    struct mode {
        const char* hor;
        const char* ver;
        int32_t side;
    };
    for (const mode& m : {mode{"hor,1", "ver,0", width()}, mode{"hor,0", "ver,1", height()}}) {
        load(src_picliner_proc, 0, m.hor);
        load(src_picliner_proc, 0, m.ver);
        auto frame_of = [&](int32_t lines) {
            st()->lines = lines;
            fill(frame(0), kGrey);
            render(src_picliner_proc, 0);
            return hash(frame(0));
        };
        const auto at_side = frame_of(m.side);
        EXPECT_NE(frame_of(m.side - 1), at_side) << m.hor;
        for (int32_t lines : {m.side + 1, 2 * m.side, 100000})
            EXPECT_EQ(frame_of(lines), at_side) << m.hor << " " << lines;
        EXPECT_EQ(picliner_lines_drawn(m.side - 1, m.side), m.side - 1);
        EXPECT_EQ(picliner_lines_drawn(m.side + 1, m.side), m.side);
    }
}

TEST_F(PiclinerTest, GreyPicturesDrawNothingAndAnEmptyListClears)
{
    put_tga8("dat/picliner/g.tga", 64, 48, [](int32_t x, int32_t) { return (uint32_t)x; });
    put_text("dat/picliner/list.txt", "g.tga\r\n");
    start(src_picliner_proc, "picliner");
    ASSERT_EQ(src_pics_count(&picliner_pics), 1);
    place(src_picliner_proc, 0);
    load(src_picliner_proc, 0, "keep_bg,0");
    fill(frame(0), kBlue);
    render(src_picliner_proc, 0);
    EXPECT_EQ(drawn_columns(kBlue), std::vector<int32_t>{});

    src_pics_forget(&picliner_pics);
    render(src_picliner_proc, 0);
    EXPECT_EQ(drawn_columns(0), std::vector<int32_t>{});
}

TEST_F(PiclinerTest, PeriodsLoadAtOneAndThePhotoByNameOrIndex)
{
    begin(64, 48);
    cache_pic32("pics\\other.tga", 70, 50, at);
    module_ctx ctx{};
    ctx.name = "picliner";
    call(src_picliner_proc, MOD_CMD_INIT_DONE, -1, &ctx);
    ASSERT_EQ(src_pics_count(&picliner_pics), 2);
    for (const char* key : {"v2", "v3", "v8", "v9_s", "v11"}) {
        load(src_picliner_proc, 0, std::string(key) + ",0");
        std::vector<std::string> lines = save(src_picliner_proc, 0);
        EXPECT_NE(std::find(lines.begin(), lines.end(), std::string(key) + ",1"), lines.end()) << key;
    }
    load(src_picliner_proc, 0, "v1,-5");
    EXPECT_EQ(st()->lines, 0);
    load(src_picliner_proc, 0, "v4,900000");
    EXPECT_EQ(st()->wobble_size, 100000);

    load(src_picliner_proc, 0, "photo,pics\\other.tga");
    EXPECT_EQ(st()->photo, 1);
    LogCapture log;
    load(src_picliner_proc, 0, "photo,0");
    load(src_picliner_proc, 0, "photo,7");
    auto lines = log.lines();
    EXPECT_EQ(st()->photo, 0);
    EXPECT_EQ(lines_with(lines, "Picliner: image 0 not found"), 1);
    EXPECT_EQ(lines_with(lines, "Picliner: image 7 not found"), 1);
}

TEST_F(PiclinerTest, QAndWStepThePhoto)
{
    begin(64, 48);
    cache_pic32("pics\\other.tga", 70, 50, at);
    module_ctx ctx{};
    ctx.name = "picliner";
    call(src_picliner_proc, MOD_CMD_INIT_DONE, -1, &ctx);
    key(src_picliner_proc, 0, 'Q');
    EXPECT_EQ(st()->photo, 1);
    key(src_picliner_proc, 0, 'W');
    EXPECT_EQ(st()->photo, 0);
    key(src_picliner_proc, 0, 'W', 1);
    EXPECT_EQ(st()->photo, 0);
    // The panel's links step the static block.
    picliner_block.photo = 0;
    src_picliner_step(0);
    EXPECT_EQ(picliner_block.photo, 1);
    src_picliner_step(1);
    EXPECT_EQ(picliner_block.photo, 0);
}

TEST_F(PiclinerTest, SweepingLinesMatchTheirGolden)
{
    // Checks of two colours over the position gradient.
    begin(90, 70, [](int32_t x, int32_t y) {
        return ((x / 9 + y / 7) & 1 ? 0xFFE07010u : 0xFF1090C0u) ^ (at(x, y) & 0x3F3F3F);
    });
    for (const char* l : {"v1,24", "v2,3000", "v3,700", "v4,30", "v5,90", "v7,5", "v8,2500", "v9,400", "v9_m,60",
                          "v9_s,900", "v9_a,200", "v10,100", "v11,1300", "v12,150", "v13,70", "ver,1", "keep_bg,1"})
        load(src_picliner_proc, 0, l);
    for (int32_t t = 0; t < 600; t += 40) {
        engine_time_ms = t;
        render(src_picliner_proc, 0);
    }
    expect_golden("picliner_sweep", frame(0));
}

TEST_F(PiclinerTest, PanelsBindEveryControlAndTheLinksStepThePhoto)
{
    begin(64, 48);
    cache_pic32("pics\\other.tga", 70, 50, at);
    module_ctx ctx{};
    ctx.name = "picliner";
    call(src_picliner_proc, MOD_CMD_INIT_DONE, -1, &ctx);
    ctx = {};
    call(src_picliner_proc, MOD_CMD_BUILD_GUI, -1, &ctx);
    picliner_state& b = picliner_block;
    expect_panel(ctx, "BLACK",
                 {panel_background(),
                  panel_slider(1, 0, "cnt", 3, 1, 64, &b.lines),
                  panel_slider(5, 0, "spd", 3, 1, 10000, &b.scroll_period),
                  panel_slider(9, 0, "sin", 3, 1, 20000, &b.wobble_period),
                  panel_slider(13, 0, "sam", 3, 0, 640, &b.wobble_size),
                  panel_slider(17, 0, "sml", 3, 0, 2000, &b.wobble_lag),
                  panel_slider(21, 0, "x+", 3, 1, 4000, &b.offset),
                  panel_slider(25, 0, "x+*", 3, 1, 20000, &b.spacing),
                  panel_slider(29, 0, "tps", 3, 1, 20000, &b.shift_period),
                  panel_slider(33, 0, "pos", 3, 0, 512, &b.shift_depth),
                  panel_slider(37, 0, "m", 2, 0, 2000, &b.shift_lag),
                  panel_slider(40, 0, "s", 2, 1, 20000, &b.shift_lag_period),
                  panel_slider(43, 0, "a", 2, 0, 2000, &b.shift_lag_swing),
                  panel_slider(21, 12, "al", 2, 0, 255, &b.alpha_base),
                  panel_slider(24, 12, "at", 2, 1, 20000, &b.alpha_period),
                  panel_slider(27, 12, "aa", 2, 0, 255, &b.alpha_swing),
                  panel_slider(30, 12, "mm", 2, 0, 10000, &b.alpha_lag),
                  panel_toggle(1, 10, "keep bg", &b.keep_bg),
                  panel_toggle(1, 12, "hor", &b.hor),
                  panel_toggle(1, 14, "ver", &b.ver),
                  panel_toggle(1, 16, "dirH", &b.dirh),
                  panel_toggle(1, 18, "dirV", &b.dirv),
                  panel_links(20, 10, "prev,next", src_picliner_step)});
    // A second command hands out the same windows.
    gui_window* first = ctx.panel1;
    ctx = {};
    call(src_picliner_proc, MOD_CMD_BUILD_GUI, -1, &ctx);
    EXPECT_EQ(ctx.panel1, first);
}

// Every saved line at far-off values, all at once and one at a time, with
// lines both ways: held to the ranges the lines take, ticked and rendered at
// both ends of the clock.
TEST_F(PiclinerTest, LinesFarOffAreHeldWhereRead)
{
    begin(90, 70);
    const src_extremes_seen seen =
        src_play_extremes(*this, src_picliner_proc, 0, {"hor,1", "ver,1", "dirh,1", "keep_bg,1"});
    src_expect_held(seen, {{0, "v1", 100000}, {0, "v9_a", 100000}, {1, "v11", 1}});
}

}  // namespace
