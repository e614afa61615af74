// The picblock source: cutting blocks, their periods, opacity and shapes,
// where they land, keys and lines.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "app/engine_state.h"
#include "gfx/imgcache.h"
#include "sources/pictures1/src_picblock.h"
#include "tests/log_capture.h"
#include "tests/sources/source_panel_check.h"
#include "tests/sources/source_extremes.h"
#include "tests/sources/source_harness.h"

namespace {

// Sentinel fill colour for changed(). The pictures made by coded() have no blue in their first 256
// columns and at most 240 beyond, up to column 1791, so a block pixel copied from them cannot be
// mistaken for an untouched one.
const uint32_t kBlue = 0xFF0000FF;

// Every pixel of a picture its own colour: column in red and blue, row in
// green.
uint32_t coded(int32_t x, int32_t y)
{
    // Blue tells apart columns that share a red byte: (300, 7) gives red 300 & 255 = 44, green 7
    // and blue 1 * 40, which is 0xFF2C0728, while column 44 has blue 0. The green byte repeats
    // every 256 rows.
    return 0xFF000000u | (uint32_t)(x & 255) << 16 | (uint32_t)(y & 255) << 8 | (uint32_t)(x >> 8) * 40;
}

// Fixture for tests that look at slot 0: begin() must run before st(), changed() or a render,
// because it starts the source and places the instance they read. A test that needs a mask file
// writes it before begin().
struct PicblockTest : SourceTest {
    void SetUp() override
    {
        SourceTest::SetUp();
        track(&picblock_pics);
    }
    // Pictures w x h in the cache (names "pics\p0.tga" ...), start-up and
    // slot 0 placed.
    void begin(std::vector<std::pair<int32_t, int32_t>> sizes = {{200, 150}})
    {
        // The pictures go into the cache before start-up, which builds the source's list from it;
        // picture i then answers to photo number i.
        for (size_t i = 0; i < sizes.size(); i++)
            cache_pic32("pics\\p" + std::to_string(i) + ".tga", sizes[i].first, sizes[i].second, coded);
        start(src_picblock_proc, "picblock");
        place(src_picblock_proc, 0);
    }
    picblock_state* st() { return state<picblock_state>(0); }
    // Counts the pixels of slot 0's frame that differ from one colour, so the caller first fills
    // the frame with that colour. A drawn pixel that happens to equal it is not counted.
    int32_t changed(uint32_t was)
    {
        int32_t n = 0;
        for (int32_t i = 0; i < width() * height(); i++)
            n += frame(0)[i] != was;
        return n;
    }
    // Alpha of block pixel (x, y).
    uint32_t block_alpha(int32_t x, int32_t y) { return pic_px32(&st()->block)[(size_t)y * st()->block.width + x] >> 24; }
};

TEST_F(PicblockTest, DefaultsCutABlockEveryFrameAndPileThemUp)
{
    begin();
    // block_step holds the period of the last cut. No time from 0 on gives period -1, so the first
    // render cuts a block even at time 0.
    EXPECT_EQ(st()->block_step, -1);
    EXPECT_EQ(st()->keep_bg, 1);
    EXPECT_EQ(st()->v9, 1);
    for (int32_t i = 0; i < 10; i++) {
        engine_time_ms = 20 * i;
        render(src_picblock_proc, 0);
        const picblock_state* s = st();
        // The period number is the time divided by v9. With v9 at 1 they are equal, so each 20 ms
        // step lands in a new period and cuts again.
        EXPECT_EQ(s->block_step, 20 * i);
        EXPECT_GE(s->block.width, 20);
        EXPECT_LE(s->block.width, 39);
        EXPECT_GE(s->block.height, 60);
        EXPECT_LE(s->block.height, 119);
        // The block does not own its pixels; it points into the buffer kept for its slot.
        EXPECT_EQ(s->block.pixels, picblock_buffers[0].pixels);
        // The region: 160 + bw by 120 + bh, held inside the picture.
        EXPECT_EQ(s->src_w, std::min(160 + s->block.width, 199));
        // The default block is at least 60 rows high, so the region asks for 180 or more and is
        // held to 149 here. One pixel less than the picture leaves at least one valid start: 150 -
        // 149 = 1, so src_y can only be 0.
        EXPECT_EQ(s->src_h, std::min(120 + s->block.height, 149));
        EXPECT_LT(s->src_x, 200 - s->src_w);
        EXPECT_LT(s->src_y, 150 - s->src_h);
        // Opaque: 255 and the pulse clamp to 255.
        EXPECT_EQ(block_alpha(0, 0), 255u);
        // With keep_bg on, the finished frame is also stored in the slot's kept frame, and the
        // next render starts from that; this is how the blocks pile up.
        EXPECT_EQ(memcmp(frame(0), keep_frames[0], (size_t)width() * height() * 4), 0);
    }
    expect_golden("picblock_pile", frame(0));
    // The same period again cuts nothing and draws nothing new.
    fill(frame(0), kBlue);
    // The kept frame needs the same fill, since keep_bg brings it back into the output and the old
    // pile would otherwise count as changed.
    fill(keep_frames[0], kBlue);
    render(src_picblock_proc, 0);
    EXPECT_EQ(changed(kBlue), 0);
}

TEST_F(PicblockTest, ALongPeriodShowsItsBlockOnlyInItsFirstFrame)
{
    begin();
    load(src_picblock_proc, 0, "v9,1000");
    // With the background kept, the block from the first frame of a period would still be visible
    // in the later ones.
    load(src_picblock_proc, 0, "keep_bg,0");
    for (int32_t t : {0, 20, 500, 999, 1000, 1020}) {
        engine_time_ms = t;
        fill(frame(0), kBlue);
        render(src_picblock_proc, 0);
        // Times 0 and 1000 open periods 0 and 1 and show a block. At 999 the period is still 0 and
        // at 1020 it is still 1, so neither draws.
        EXPECT_EQ(changed(kBlue) > 0, t % 1000 == 0) << t;
        EXPECT_EQ(st()->block_step, t / 1000) << t;
    }
}

TEST_F(PicblockTest, FadingBlocksRiseAndFallWithinTheirPeriod)
{
    begin();
    load(src_picblock_proc, 0, "fade_pic,1");
    load(src_picblock_proc, 0, "keep_bg,0");
    // A period of 1 ms: every block at opacity 0, nothing shows.
    for (int32_t t : {0, 7, 40}) {
        engine_time_ms = t;
        fill(frame(0), kBlue);
        render(src_picblock_proc, 0);
        EXPECT_EQ(changed(kBlue), 0) << t;
    }
    // A second: the block of the period on every frame, strongest half way.
    load(src_picblock_proc, 0, "v9,1000");
    std::vector<int32_t> seen;
    // All four times fall in period 1, at phases 0, 250, 500 and 750 of 1000. The block and its
    // place stay the same, so the brightness differs by opacity alone.
    for (int32_t t : {1000, 1250, 1500, 1750}) {
        engine_time_ms = t;
        fill(frame(0), 0xFF000000);
        render(src_picblock_proc, 0);
        EXPECT_EQ(st()->block_step, 1) << t;
        uint64_t sum = 0;
        // Over a black fill the sum of the green bytes grows with the block's opacity. The sum is
        // taken with green still in bits 8 to 15 and shifted down once at the end.
        for (int32_t i = 0; i < width() * height(); i++)
            sum += frame(0)[i] & 0xFF00;
        seen.push_back((int32_t)(sum >> 8));
    }
    EXPECT_EQ(seen[0], 0);
    EXPECT_GT(seen[1], 0);
    EXPECT_GT(seen[2], seen[1]);
    EXPECT_LT(seen[3], seen[2]);
}

TEST_F(PicblockTest, RoundBlocksAreCentredOnTheirPlace)
{
    // A mask that is opaque at its centre pixel only.
    put_tga8("dat/picblock/round.tga", 320, 320, [](int32_t x, int32_t y) { return x == 160 && y == 160 ? 255u : 0u; });
    begin({{600, 500}});
    ASSERT_TRUE(picblock_mask_usable());
    load(src_picblock_proc, 0, "round,1");
    load(src_picblock_proc, 0, "keep_bg,0");
    LogCapture log;
    for (int32_t t = 0; t < 5; t++) {
        engine_time_ms = t;
        fill(frame(0), 0);
        render(src_picblock_proc, 0);
        const picblock_state* s = st();
        ASSERT_EQ(s->block.width, 320);
        ASSERT_EQ(s->block.height, 320);
        // A round block takes the mask's 320 x 320 whatever the size settings say, so the region
        // is 160 + 320 = 480 by 120 + 320 = 440. The 600 x 500 picture is large enough that
        // neither is cut down, which leaves 120 start columns and 60 start rows. The place scales
        // those starts to the frame: on a frame 64 wide, src_x 60 lands at 60 * 64 / 120 = 32.
        EXPECT_EQ(s->src_w, 480);
        EXPECT_EQ(s->src_h, 440);
        // The block's place, and its centre pixel on it.
        int32_t px = s->src_x * width() / (600 - 480), py = s->src_y * height() / (500 - 440);
        ASSERT_EQ(changed(0), 1) << t;
        EXPECT_NE(frame(0)[py * width() + px], 0u) << t;
        // Only the colour bytes are compared, as the alpha of the frame and of the block may
        // differ.
        EXPECT_EQ(frame(0)[py * width() + px] & 0xFFFFFF, pic_px32(&s->block)[160 * 320 + 160] & 0xFFFFFF);
    }
    // No log line a block.
    for (const std::string& line : log.lines())
        EXPECT_EQ(line.find("alfa"), std::string::npos) << line;
}

TEST_F(PicblockTest, WithoutAUsableMaskRoundBlocksAreOpaque)
{
    // The missing case has to come first: the later ones write round.tga and the loop does not
    // remove it. One is a pixel short of 320, the other has the right size but is not 8-bit. Their
    // pixels are all 0, so a mask applied by mistake would make the block clear instead of opaque.
    struct {
        const char* name;
        bool grey;
        int32_t side;
    } masks[] = {{"missing", true, 0}, {"small", true, 319}, {"colour", false, 320}};
    for (auto m : masks) {
        if (m.side > 0 && m.grey)
            put_tga8("dat/picblock/round.tga", m.side, m.side, [](int32_t, int32_t) { return 0u; });
        else if (m.side > 0)
            put_tga32("dat/picblock/round.tga", m.side, m.side, [](int32_t, int32_t) { return 0u; });
        begin({{600, 500}});
        EXPECT_FALSE(picblock_mask_usable()) << m.name;
        load(src_picblock_proc, 0, "round,1");
        load(src_picblock_proc, 0, "clear_bg,1");
        fill(frame(0), kBlue);
        render(src_picblock_proc, 0);
        // A 320 x 320 block covers the small frame wholly, opaque.
        EXPECT_EQ(block_alpha(100, 100), 255u) << m.name;
        EXPECT_EQ(changed(kBlue), width() * height()) << m.name;
        // The list points at cached pictures, so it is emptied before the cache is cleared. The
        // next begin() then builds both again.
        src_pics_forget(&picblock_pics);
        gfx_imgcache_clear();
    }
}

TEST_F(PicblockTest, ShadedBlocksFadeAtTwoEdges)
{
    begin();
    load(src_picblock_proc, 0, "shad,1");
    // 21 x 10: a ramp across the odd width leaves the last column clear.
    load(src_picblock_proc, 0, "v1,21");
    // The random part stays below v3, so 1 adds nothing and the width is exactly v1. v4 does the
    // same for the height.
    load(src_picblock_proc, 0, "v3,1");
    load(src_picblock_proc, 0, "v2,10");
    load(src_picblock_proc, 0, "v4,1");
    render(src_picblock_proc, 0);
    ASSERT_EQ(st()->block.width, 21);
    for (int32_t y : {0, 9})
        for (int32_t x = 0; x < 10; x++) {
            // The ramp covers half the width, 21 / 2 = 10 columns, and is mirrored from column 19
            // down. Column 3 gets 255 * 3 / 10 = 76, and so does column 16. Columns 9 and 10 both
            // reach 229, so no pixel is fully opaque.
            EXPECT_EQ(block_alpha(x, y), 255u * x / 10) << x;
            EXPECT_EQ(block_alpha(19 - x, y), 255u * x / 10) << x;
        }
    EXPECT_EQ(block_alpha(20, 0), 0u);
    EXPECT_EQ(block_alpha(20, 9), 0u);
    // Along the height.
    load(src_picblock_proc, 0, "shad_dir,1");
    // A new time starts a new period. Within the old one nothing would be cut and the block would
    // keep its ramp across the width.
    engine_time_ms = 1;
    render(src_picblock_proc, 0);
    for (int32_t x : {0, 20})
        for (int32_t y = 0; y < 5; y++) {
            EXPECT_EQ(block_alpha(x, y), 255u * y / 5) << y;
            EXPECT_EQ(block_alpha(x, 9 - y), 255u * y / 5) << y;
        }
    // A block one pixel wide is clear.
    load(src_picblock_proc, 0, "shad_dir,0");
    // Half of 1 is 0, so there are no ramp columns at all and the single column is the clear
    // leftover one.
    load(src_picblock_proc, 0, "v1,1");
    engine_time_ms = 2;
    fill(frame(0), kBlue);
    fill(keep_frames[0], kBlue);
    render(src_picblock_proc, 0);
    ASSERT_EQ(st()->block.width, 1);
    for (int32_t y = 0; y < 10; y++)
        EXPECT_EQ(block_alpha(0, y), 0u);
    EXPECT_EQ(changed(kBlue), 0);
}

TEST_F(PicblockTest, APictureNoWiderThanTheRegionCutsAtColumnZero)
{
    begin({{150, 400}});
    // The start column is random, so several cuts are checked. The region wants at least 180
    // columns and is held to 149, which leaves 150 - 149 = 1 possible start.
    for (int32_t t = 0; t < 8; t++) {
        engine_time_ms = t;
        render(src_picblock_proc, 0);
        EXPECT_EQ(st()->src_w, 149);
        EXPECT_EQ(st()->src_x, 0);
    }
}

TEST_F(PicblockTest, KeysCycleOverLayersAndPictures)
{
    begin({{200, 150}, {200, 150}});
    std::vector<int32_t> up, down;
    for (int i = 0; i < 6; i++) {
        key(src_picblock_proc, 0, 'W');
        up.push_back(st()->photo);
    }
    // The cycle runs over pictures 0 and 1 and layers -4 to -1. 'W' goes up and wraps from the
    // last picture to -4; 'Q' walks the same ring backwards.
    EXPECT_EQ(up, (std::vector<int32_t>{1, -4, -3, -2, -1, 0}));
    for (int i = 0; i < 6; i++) {
        key(src_picblock_proc, 0, 'Q');
        down.push_back(st()->photo);
    }
    EXPECT_EQ(down, (std::vector<int32_t>{-1, -2, -3, -4, 1, 0}));
    // Control held, or a key up: nothing.
    key(src_picblock_proc, 0, 'W', 1);
    key(src_picblock_proc, 0, 'W', 0, MOD_EVENT_KEY_UP);
    EXPECT_EQ(st()->photo, 0);
}

TEST_F(PicblockTest, ALayerChoiceCutsFromThatLayersOutput)
{
    begin();
    layer_output(1, [](int32_t, int32_t) { return 0xFF204060u; });
    // A negative photo counts layers from 1, so -2 is the output of slot 1, filled just above.
    load(src_picblock_proc, 0, "photo,-2");
    EXPECT_EQ(st()->photo, -2);
    load(src_picblock_proc, 0, "v5,1");
    load(src_picblock_proc, 0, "v6,1");
    fill(keep_frames[0], 0);
    render(src_picblock_proc, 0);
    // The layer's colour, through the scaler's weights (one short of a whole).
    EXPECT_EQ(pic_px32(&st()->block)[0], 0xFF1F3F5Fu);
    EXPECT_GT(changed(0), 0);
    // Its own layer draws nothing; the kept frame still comes through.
    load(src_picblock_proc, 0, "photo,-1");
    fill(keep_frames[0], kBlue);
    // The frame is not refilled after the previous render, so an all-blue result can only have
    // come from the kept frame. The new time opens a new period, so a block would be due if the
    // layer could be used.
    engine_time_ms = 5;
    render(src_picblock_proc, 0);
    EXPECT_EQ(changed(kBlue), 0);
}

TEST_F(PicblockTest, SavedLinesLoadBackAndLoadsKeepToTheirRanges)
{
    begin({{200, 150}, {120, 90}});
    const std::vector<std::string> lines = {
        "photo,pics\\p1.tga", "v1,3", "v2,4", "v3,5", "v4,6", "v5,7", "v6,8", "v7,9", "v8,10", "v9,11",
        "v10,12", "v11,13", "v12,14", "overlay,1", "keep_bg,0", "clear_bg,1", "shad,1", "shad_dir,1",
        "round,1", "fade_pic,1", "col_r,1", "col_g,2", "col_b,3"};
    for (const std::string& l : lines)
        load(src_picblock_proc, 0, l);
    EXPECT_EQ(st()->photo, 1);
    // The text must match exactly and in order. The picture is saved by its name, not its number,
    // although photo now holds 1.
    EXPECT_EQ(save(src_picblock_proc, 0), lines);
    // Into a fresh slot.
    place(src_picblock_proc, 1);
    for (const std::string& l : lines)
        load(src_picblock_proc, 1, l);
    EXPECT_EQ(save(src_picblock_proc, 1), lines);

    // Sizes, random spans and periods stop at 1, while v5 may be 0. Picture numbers are held to -4
    // up to the last picture, here 1. The order matters at the end: an unknown name leaves photo
    // as it was, and the case before it left 1.
    struct {
        const char* line;
        int32_t picblock_state::*field;
        int32_t want;
    } cases[] = {
        {"v1,0", &picblock_state::v1, 1},          {"v2,-3", &picblock_state::v2, 1},
        {"v3,0", &picblock_state::v3, 1},          {"v4,0", &picblock_state::v4, 1},
        {"v9,0", &picblock_state::v9, 1},          {"v11,-1", &picblock_state::v11, 1},
        {"v5,0", &picblock_state::v5, 0},          {"v10,999999", &picblock_state::v10, 100000},
        {"photo,-9", &picblock_state::photo, -4},  {"photo,7", &picblock_state::photo, 1},
        {"photo,gone.tga", &picblock_state::photo, 1},
    };
    LogCapture log;
    for (auto c : cases) {
        load(src_picblock_proc, 0, c.line);
        EXPECT_EQ(st()->*c.field, c.want) << c.line;
    }
    std::vector<std::string> got = log.lines();
    // Holding a value to its range is silent; only the unknown picture name is logged.
    ASSERT_EQ(got.size(), 1u);
    EXPECT_NE(got[0].find("Picblock: image gone.tga not found"), std::string::npos);
}

TEST_F(PicblockTest, AnInstanceMovedToAnotherSlotCutsIntoThatSlotsBuffer)
{
    begin();
    load(src_picblock_proc, 0, "fade_pic,1");
    // With fading on, a block is drawn through its whole period, so the render at 200 ms, still in
    // period 0, has something to show.
    load(src_picblock_proc, 0, "v9,1000");
    engine_time_ms = 100;
    render(src_picblock_proc, 0);
    ASSERT_EQ(st()->block.pixels, picblock_buffers[0].pixels);
    // The host copies the instance into slot 2, within the same period.
    memcpy(state<picblock_state>(2), st(), sizeof(picblock_state));
    engine_time_ms = 200;
    // The copy carries slot 0's block pointer and a block_step that already matches period 0. The
    // period alone gives no cause to cut, so the render also has to notice that the buffer belongs
    // to another slot.
    render(src_picblock_proc, 2);
    EXPECT_EQ(state<picblock_state>(2)->block.pixels, picblock_buffers[2].pixels);
}

TEST_F(PicblockTest, PanelsBindEveryControlAndTheirLinksStepThroughTheList)
{
    begin({{200, 150}, {200, 150}, {200, 150}, {200, 150}, {200, 150}});
    module_ctx ctx{};
    call(src_picblock_proc, MOD_CMD_BUILD_GUI, -1, &ctx);
    // The controls bind to the one shared block, not to the state of a slot, so the links are
    // tested through it too.
    picblock_state& b = picblock_block;
    expect_panel(ctx, "PICBLOCK",
                 {panel_background(),
                  panel_slider(1, 0, "wid", 4, 1, 512, &b.v1),
                  panel_slider(6, 0, "hei", 4, 1, 512, &b.v2),
                  panel_slider(11, 0, "rndw", 4, 1, 512, &b.v3),
                  panel_slider(16, 0, "rndh", 4, 1, 512, &b.v4),
                  panel_slider(21, 0, "w+", 4, 1, 512, &b.v5),
                  panel_slider(26, 0, "h+", 4, 1, 512, &b.v6),
                  panel_slider(31, 0, "w+sn", 4, 0, 1000, &b.v7),
                  panel_slider(36, 0, "h+sn", 4, 0, 1000, &b.v8),
                  panel_slider(41, 0, "spd", 4, 1, 1000, &b.v9),
                  panel_slider(41, 10, "alfa", 4, 0, 255, &b.v10),
                  panel_slider(36, 10, "atim", 4, 1, 2000, &b.v11),
                  panel_slider(31, 10, "aamp", 4, 0, 255, &b.v12),
                  panel_toggle(1, 10, "keep bg", &b.keep_bg),
                  panel_toggle(1, 12, "fade pic", &b.fade_pic),
                  panel_toggle(1, 14, "shad", &b.shad),
                  panel_toggle(1, 16, "shadir", &b.shad_dir),
                  panel_toggle(1, 18, "clear bg", &b.clear_bg),
                  panel_toggle(1, 20, "round", &b.round),
                  panel_links(20, 10, "prev,next", picblock_photo_step),
                  panel_number(20, 11, 4, &b.photo)});
    // A later build hands out the same windows.
    module_ctx again{};
    call(src_picblock_proc, MOD_CMD_BUILD_GUI, -1, &again);
    EXPECT_EQ(again.panel1, ctx.panel1);
    EXPECT_EQ(again.panel2, ctx.panel2);

    // The links step through the list; a layer choice climbs towards 0.
    auto steps = [&](int32_t from, int32_t index, int n) {
        // Sets a starting choice, follows one link n times and collects each result; index 0 is
        // prev and 1 is next.
        b.photo = from;
        std::vector<int32_t> seen;
        for (int i = 0; i < n; i++) {
            picblock_photo_step(index);
            seen.push_back(b.photo);
        }
        return seen;
    };
    EXPECT_EQ(steps(3, 1, 3), (std::vector<int32_t>{4, 0, 1}));
    // Unlike the keys, the links wrap within the five pictures and do not enter the layers: prev
    // goes from 0 to 4.
    EXPECT_EQ(steps(1, 0, 3), (std::vector<int32_t>{0, 4, 3}));
    EXPECT_EQ(steps(-4, 1, 5), (std::vector<int32_t>{-3, -2, -1, 0, 1}));
    // Prev from a layer does not step to the next lower one but jumps to the last picture.
    EXPECT_EQ(steps(-2, 0, 1), (std::vector<int32_t>{4}));
    // With an empty list they change nothing.
    src_pics_forget(&picblock_pics);
    EXPECT_EQ(steps(2, 1, 1), (std::vector<int32_t>{2}));
    EXPECT_EQ(steps(2, 0, 1), (std::vector<int32_t>{2}));
}

// Every saved line at far-off values, all at once and one at a time, with
// the shaded, fading and round blocks: held to what a block can be (sizes in
// pixels, periods from 1 ms), ticked and rendered at both ends of the clock.
TEST_F(PicblockTest, LinesFarOffAreHeldWhereRead)
{
    begin();
    const src_extremes_seen seen =
        src_play_extremes(*this, src_picblock_proc, 0, {"photo,0", "shad,1", "fade_pic,1", "keep_bg,1"});
    // The first value of each entry picks the end of the range, 0 for far above and 1 for far
    // below. v3 stops at 1 because it bounds a random span, while v12 may fall to 0.
    src_expect_held(seen, {{0, "v1", 100000}, {0, "v9", 100000}, {1, "v3", 1}, {1, "v12", 0}});
}

}  // namespace
