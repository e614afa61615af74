// The time and glitch effects: the gapper's held periods, fader_snap's
// snapshot taken over by the engine tick, raster's permutations, histo_dist's
// row turns, median and anaglyph on their kernels.
#include <algorithm>

#include "gfx/gfx_histogram.h"
#include "mixer/fader_maps.h"
#include "mixer/mixer.h"
#include "pfx_fx_fixture.h"
#include "posteffects/kernels/pfx_k_anaglyph.h"
#include "posteffects/kernels/pfx_k_median.h"

namespace {

struct TimeGlitchTest : FxTest {
    // The gapper on channel c with period f, from the channel's reset.
    void gapper(int32_t c, int32_t f, uint8_t xfd)
    {
        // Selecting the channel first makes rec() below mean this channel's record. The period
        // goes into both the setting and its shadow, since a setting that differs from the shadow
        // is overwritten by it.
        channel = c;
        rec().gapper = 1;
        rec().gapper_xfd = xfd;
        rec().gapper_frames = rec().gapper_frames_cur = f;
    }
};

TEST_F(TimeGlitchTest, GapperWithoutFadeShowsTheFirstFrameOfThePreviousPeriod)
{
    begin(16, 8);
    gapper(1, 2, 0);
    // With period 2 the first 2 x 2 = 4 frames pass while the history fills. Frames 5 and 6 then
    // show 3, the first frame of the period before, frames 7 and 8 show 5, and so on.
    const uint32_t want[] = {1, 2, 3, 4, 3, 3, 5, 5, 7, 7, 9};
    for (uint32_t i = 1; i <= 11; i++) {
        set(uniform(i));
        run(pfx_fx_gapper, 1);
        ASSERT_TRUE(same(frame, uniform(want[i - 1]))) << "frame " << i;
    }
}

TEST_F(TimeGlitchTest, GapperWithFadeShowsTheWeightedSumOfThePeriod)
{
    begin(16, 8);
    gapper(0, 3, 1);
    std::vector<pframe> in;
    for (int i = 0; i < 9; i++)
        in.push_back(random());
    for (int i = 0; i < 9; i++) {
        set(in[(size_t)i]);
        run(pfx_fx_gapper);
        // Two periods of three frames pass unchanged before the sum starts.
        if (i < 6) {
            ASSERT_TRUE(same(frame, in[(size_t)i])) << "frame " << i;
            continue;
        }
        // Frames 3, 4 and 5 (the previous period), each byte weighted 42/128.
        for (size_t p = 0; p < pixels(); p++)
            for (int k = 0; k < 4; k++) {
                int sum = 0;
                // The shift is applied to each frame before adding, so the rounding loss happens
                // three times: a byte of 255 gives 10710 >> 7 = 83, and three of them make 249,
                // not 255.
                for (int j = 3; j < 6; j++)
                    sum = std::min(255, sum + (byte(in[(size_t)j][p], k) * 42 >> 7));
                ASSERT_EQ(byte(frame[p], k), sum) << "frame " << i << " pixel " << p;
            }
    }
}

TEST_F(TimeGlitchTest, GapperSwitchedOffPassesAndItsShadowFollows)
{
    begin(8, 4);
    rec().gapper = 0;
    rec().gapper_frames = 5;
    rec().gapper_frames_cur = 9;
    // The query has a side effect: while the effect is off, asking whether it is active copies the
    // period into the shadow, here 5 over 9.
    EXPECT_FALSE(active("gapper"));
    EXPECT_EQ(rec().gapper_frames_cur, 5);
    // Switched on, a change of the period alone is undone by the shadow.
    rec().gapper = 1;
    EXPECT_TRUE(active("gapper"));
    rec().gapper_frames = 7;
    set(uniform(3));
    run(pfx_fx_gapper);
    EXPECT_EQ(rec().gapper_frames, 5);
    // This is the first frame after switching on, so it passes while the history is still being
    // filled.
    EXPECT_TRUE(same(frame, uniform(3)));
}

TEST_F(TimeGlitchTest, GapperPeriodLoweredMidCycleRestartsAndKeepsToItsChannel)
{
    begin(8, 4);
    // Period 8 has a cycle of 16 frames, so twelve frames stop in its second half, with a count
    // far beyond what period 2 allows.
    gapper(0, 8, 0);
    for (uint32_t i = 1; i <= 12; i++) {
        set(uniform(i));
        run(pfx_fx_gapper);
    }
    ASSERT_EQ(rec().gapper_count, 12);
    // Each channel owns two history frames, and 0 and 1 belong to channel 0. The others are marked
    // so that a count left over from the longer period shows if it reaches into another channel's
    // history.
    for (int f = 2; f < 2 * PFX_CHANNELS; f++)
        std::fill(pfx_gapper_frames[f], pfx_gapper_frames[f] + pixels(), 0xABCDEF01u);
    rec().gapper_frames = rec().gapper_frames_cur = 2;
    for (uint32_t i = 13; i <= 20; i++) {
        set(uniform(i));
        run(pfx_fx_gapper);
        // A cycle of period 2 has four places, so the count has to stay in 0..3 from the very
        // first frame after the change.
        ASSERT_LT(rec().gapper_count, 4);
    }
    for (int f = 2; f < 2 * PFX_CHANNELS; f++)
        for (size_t p = 0; p < pixels(); p++)
            ASSERT_EQ(pfx_gapper_frames[f][p], 0xABCDEF01u) << "history frame " << f;
    // Restarted at frame 13 (not yet primed): primed after frame 16, then
    // frames 17 and 18 show 15, and 19 and 20 show 17.
    EXPECT_TRUE(same(frame, uniform(17)));
}

// Fader map 0 of the test's size, selected for fader 1.
struct SnapTest : TimeGlitchTest {
    // Holds the real entry 0 while a test uses its place. It is filled by make_map and not by the
    // constructor, so a test on this fixture has to call make_map before TearDown puts the entry
    // back.
    fader_map_entry saved[1];
    int32_t count0 = fader_map_count, map0 = mixer_state.fader_map;
    // Call it after begin(), because the map takes the current frame size. The entry is cleared
    // without freeing, as its old pictures now belong to the saved copy.
    void make_map()
    {
        saved[0] = fader_maps[0];
        fader_maps[0] = fader_map_entry{};
        ASSERT_TRUE(gfx_pic_create8(&fader_maps[0].map, frame_width, frame_height));
        ASSERT_TRUE(gfx_pic_create8(&fader_maps[0].thumb, 32, 24));
        fader_map_count = 1;
        mixer_state.fader_map = 0;
    }
    void TearDown() override
    {
        // Frees whatever pictures the entry holds at this point, which includes a map that the
        // test has put in itself, and only then restores the saved entry over them.
        free(fader_maps[0].map.pixels);
        free(fader_maps[0].thumb.pixels);
        fader_maps[0] = saved[0];
        fader_map_count = count0;
        mixer_state.fader_map = map0;
        TimeGlitchTest::TearDown();
    }
    // Copies width x height bytes in one run, so the 8-bit pictures are read as rows without
    // padding.
    static std::vector<uint8_t> bytes(const picture& p)
    {
        const uint8_t* b = (const uint8_t*)p.pixels;
        return std::vector<uint8_t>(b, b + (size_t)p.width * p.height);
    }
};

TEST_F(SnapTest, WhiteFrameFillsTheSelectedMapAfterTheEngineTick)
{
    begin(40, 30);
    make_map();
    channel = 1;
    // The thumbnail is only refreshed while the GUI is shown, so this test turns it on to see both
    // pictures filled.
    gui_shown = 1;
    rec().fader_snap = 1;
    EXPECT_TRUE(active("fader_snap"));
    set(uniform(0xFFFFFFFFu));
    run(pfx_fx_fader_snap, 1);
    EXPECT_TRUE(same(frame, uniform(0xFFFFFFFFu)));
    // The effect clears the request itself, so one request takes one snapshot, and the row is no
    // longer active afterwards.
    EXPECT_EQ(rec().fader_snap, 0);
    EXPECT_FALSE(active("fader_snap"));
    // The render worker wrote nothing of the mixer's.
    EXPECT_EQ(bytes(fader_maps[0].map), std::vector<uint8_t>(pixels(), 0));
    // Only now is the snapshot copied: the effect leaves it pending, and the mixer's map changes
    // on the engine's tick.
    call(MOD_CMD_TICK, 1);
    EXPECT_EQ(bytes(fader_maps[0].map), std::vector<uint8_t>(pixels(), 255));
    EXPECT_EQ(bytes(fader_maps[0].thumb), std::vector<uint8_t>(32 * 24, 255));
}

TEST_F(SnapTest, MapIsTheGreyOfTheFrameAndTheThumbnailWaitsForTheGui)
{
    begin(40, 30);
    make_map();
    const pframe in = random();
    rec().fader_snap = 1;
    set(in);
    run(pfx_fx_fader_snap);
    call(MOD_CMD_TICK, 0);
    const uint8_t* m = (const uint8_t*)fader_maps[0].map.pixels;
    // The grey is the integer mean of the three colour bytes, cut down: 10, 20 and 31 give 61 / 3
    // = 20. Alpha takes no part.
    for (size_t p = 0; p < pixels(); p++)
        ASSERT_EQ(m[p], (byte(in[p], 0) + byte(in[p], 1) + byte(in[p], 2)) / 3) << p;
    // The GUI is not turned on in this test, so the thumbnail keeps its zeros although the map
    // itself was filled.
    EXPECT_EQ(bytes(fader_maps[0].thumb), std::vector<uint8_t>(32 * 24, 0));
    // Taken once: a second tick with another map content changes nothing.
    memset(fader_maps[0].map.pixels, 9, pixels());
    call(MOD_CMD_TICK, 0);
    EXPECT_EQ(bytes(fader_maps[0].map), std::vector<uint8_t>(pixels(), 9));
}

TEST_F(SnapTest, AMapOfAnotherSizeIsLeftAlone)
{
    begin(40, 30);
    make_map();
    // The 20 x 30 replacement holds 600 bytes while the snapshot has 1200, so copying it without
    // comparing sizes would write past the map.
    free(fader_maps[0].map.pixels);
    fader_maps[0].map = picture{};
    ASSERT_TRUE(gfx_pic_create8(&fader_maps[0].map, 20, 30));
    rec().fader_snap = 1;
    set(uniform(0xFFFFFFFFu));
    run(pfx_fx_fader_snap);
    call(MOD_CMD_TICK, 0);
    EXPECT_EQ(bytes(fader_maps[0].map), std::vector<uint8_t>(600, 0));
    // The next request is taken again.
    rec().fader_snap = 1;
    // A snapshot that was refused for its size must not stay pending and block later ones; the
    // cleared flag shows that the new request was accepted.
    run(pfx_fx_fader_snap);
    EXPECT_EQ(rec().fader_snap, 0);
}

// Raster: the source place within the block of each destination place.
struct RasterCase {
    // Entry k of from belongs to destination place k and names the source place, both counted row
    // by row inside a block of side x side pixels.
    int type, side;
    std::vector<int> from;   // row * side + column
};

// Exclusive-or swaps rows and columns in pairs, so every move is its own inverse. With side 4 and
// both masks 2, place 0 takes row 2, column 2, which is entry 10.
std::vector<int> xor_table(int side, int rx, int cx)
{
    std::vector<int> t;
    for (int r = 0; r < side; r++)
        for (int c = 0; c < side; c++)
            t.push_back((r ^ rx) * side + (c ^ cx));
    return t;
}

TEST_F(TimeGlitchTest, RasterFixedTypesMoveEveryWholeBlockAlike)
{
    const RasterCase cases[] = {
        {0, 2, {3, 1, 2, 0}},
        {1, 2, xor_table(2, 1, 0)},
        {2, 2, xor_table(2, 0, 1)},
        {3, 4, xor_table(4, 1, 1)},
        {4, 4, xor_table(4, 2, 2)},
        {5, 4, {2, 14, 0, 11, 12, 10, 9, 8, 7, 6, 5, 3, 4, 15, 1, 13}},
    };
    // 16 x 8 divides evenly into blocks of 2 and 4. 19 x 10 leaves a rest: with side 4, columns 16
    // to 18 and rows 8 and 9 belong to no whole block and must keep their pixels.
    for (auto wh : {std::pair{16, 8}, std::pair{19, 10}})
        for (const RasterCase& rc : cases) {
            begin(wh.first, wh.second);
            rec().raster = 1;
            rec().raster_type = (uint8_t)rc.type;
            // Each pixel carries its own position, row in the high 16 bits and column in the low
            // 16, so a misplaced pixel tells where it came from.
            const pframe in = coords();
            set(in);
            run(pfx_fx_raster);
            ASSERT_NE(frame, image.data()) << "the scratch frame becomes the frame";
            const int w = frame_width, h = frame_height, n = rc.side;
            for (int y = 0; y < h; y++)
                for (int x = 0; x < w; x++) {
                    uint32_t want = at(in, x, y);
                    if (x < w / n * n && y < h / n * n) {
                        const int k = (y % n) * n + x % n, f = rc.from[(size_t)k];
                        // The block's origin plus the source place within it. For type 4 at (5,
                        // 6): k = 2 * 4 + 1 = 9, f = 3, so the pixel comes from (4 + 3, 4 + 0) =
                        // (7, 4).
                        want = at(in, x - x % n + f % n, y - y % n + f / n);
                    }
                    ASSERT_EQ(at(frame, x, y), want) << "type " << rc.type << " at " << x << "," << y;
                }
        }
}

TEST_F(TimeGlitchTest, RasterListedMoves)
{
    begin(8, 8);
    rec().raster = 1;
    const pframe in = coords();
    rec().raster_type = 1;
    set(in);
    run(pfx_fx_raster);
    // Checks a few moves written out by hand, independent of the tables in the test above.
    for (int x = 0; x < 8; x++) {
        EXPECT_EQ(at(frame, x, 0), at(in, x, 1));
        EXPECT_EQ(at(frame, x, 1), at(in, x, 0));
    }
    rec().raster_type = 2;
    set(in);
    run(pfx_fx_raster);
    for (int x = 0; x < 8; x++)
        EXPECT_EQ(at(frame, x, 3), at(in, x ^ 1, 3));
    rec().raster_type = 4;
    set(in);
    run(pfx_fx_raster);
    for (int y = 0; y < 2; y++)
        for (int x = 0; x < 2; x++) {
            EXPECT_EQ(at(frame, x + 2, y + 2), at(in, x, y));       // top-left to bottom-right
            EXPECT_EQ(at(frame, x, y + 2), at(in, x + 2, y));       // top-right to bottom-left
        }
}

TEST_F(TimeGlitchTest, RasterRandomTypesShuffleEveryBlockAlikeWithItsOwnPixels)
{
    for (int type : {6, 7}) {
        // 40 x 24 divides evenly by both 4 and 8, so there are no edge pixels to except from the
        // shuffle.
        begin(40, 24);
        const int n = type == 6 ? 4 : 8;
        rec().raster = 1;
        rec().raster_type = (uint8_t)type;
        const pframe in = coords();
        set(in);
        run(pfx_fx_raster);
        std::vector<int> first;
        for (int by = 0; by < frame_height; by += n)
            for (int bx = 0; bx < frame_width; bx += n) {
                std::vector<int> perm;
                std::vector<uint32_t> got, own;
                for (int r = 0; r < n; r++)
                    for (int c = 0; c < n; c++) {
                        const uint32_t v = at(frame, bx + c, by + r);
                        got.push_back(v);
                        own.push_back(at(in, bx + c, by + r));
                        // Turns the stored position back into a place within the block: at block
                        // (8, 4) with n = 4, a pixel from column 10, row 5 gives (5 - 4) * 4 + (10
                        // - 8) = 6.
                        perm.push_back((int)((v >> 16) - (uint32_t)by) * n + (int)((v & 0xFFFF) - (uint32_t)bx));
                    }
                // Sorted, both lists must match, which proves that no pixel was lost, doubled or
                // taken from another block, whatever the arrangement.
                std::sort(got.begin(), got.end());
                std::sort(own.begin(), own.end());
                ASSERT_EQ(got, own) << "block " << bx << "," << by;
                // The first block's arrangement becomes the model that each later block has to
                // repeat.
                if (first.empty())
                    first = perm;
                ASSERT_EQ(perm, first);
            }
        // A new arrangement on the next call.
        set(in);
        run(pfx_fx_raster);
        std::vector<int> second;
        // The first block is enough here, since all blocks were just shown to share one
        // arrangement; its origin is (0, 0), so nothing is subtracted.
        for (int r = 0; r < n; r++)
            for (int c = 0; c < n; c++) {
                const uint32_t p = at(frame, c, r);
                second.push_back((int)(p >> 16) * n + (int)(p & 0xFFFF));
            }
        EXPECT_NE(second, first) << type;
    }
}

TEST_F(TimeGlitchTest, RasterLeavesOneColourFramesAndUnknownTypesAlone)
{
    begin(24, 16);
    rec().raster = 1;
    // Types 0 to 7 exist, 8 and 9 do not. Moving pixels of a one-colour frame cannot show, so any
    // difference means a pixel or its alpha was left unwritten or damaged.
    for (int type = 0; type <= 9; type++) {
        rec().raster_type = (uint8_t)type;
        set(uniform(0x80402010u));
        run(pfx_fx_raster);
        EXPECT_TRUE(same(frame, uniform(0x80402010u))) << type;
        if (type > 7)
            EXPECT_EQ(frame, image.data()) << "no exchange for type " << type;
    }
}

TEST_F(TimeGlitchTest, HistoDistTurnsEveryLaneRowByTheRunningHistogramAmount)
{
    begin(48, 20);
    rec().histodistort = 1;
    rec().histodistort_level = 0;
    EXPECT_FALSE(active("histo_dist"));
    // A generator link alone makes the row active even at level 0. The link is removed again below
    // so that the level used is exactly 300.
    rec().histodistort_level_gen = 2;
    EXPECT_TRUE(active("histo_dist"));
    rec().histodistort_level_gen = 0;
    rec().histodistort_level = 300;
    ASSERT_TRUE(active("histo_dist"));
    const pframe in = random();
    set(in);
    // Marks the alpha bytes of the scratch frame; the effect writes the three colour lanes only,
    // so this mark has to come through.
    std::fill(scratch[0].begin(), scratch[0].end(), 0x5A000000u);
    std::vector<int32_t> hist(GFX_HISTOGRAM_BINS);
    gfx_histogram(hist.data(), in.data());
    gfx_histogram_scale(hist.data(), 300);
    run(pfx_fx_histo_dist);
    const int w = frame_width, h = frame_height;
    // The amount is declared outside both loops on purpose: it runs on from row to row and from
    // one lane into the next, and resetting it per lane would give other turns.
    int s = 0, turned = 0;
    for (int k = 0; k < 3; k++)
        for (int y = 0; y < h; y++) {
            // Each row averages the last amount with its own bin, so 10 followed by a bin of 30
            // gives 20. Rows are spread over the 256 bins of the lane: of 20 rows, row 1 reads bin
            // 13 and row 19 bin 255.
            s = (s + hist[(size_t)(k * 256 + y * 255 / (h - 1))]) / 2;
            turned += s % w != 0;
            for (int x = 0; x < w; x++)
                ASSERT_EQ(byte(at(frame, x, y), k), byte(at(in, (x + s) % w, y), k)) << k << " " << x << "," << y;
        }
    // At least one row must really turn, otherwise the comparison would also hold for an effect
    // that does nothing.
    EXPECT_GT(turned, 0);
    for (size_t p = 0; p < pixels(); p++)
        ASSERT_EQ(byte(frame[p], 3), 0x5A) << "alpha is the scratch frame's";
    // Level 0 (active through a link at 0) touches nothing.
    rec().histodistort_level = 0;
    set(in);
    run(pfx_fx_histo_dist);
    EXPECT_EQ(frame, image.data());
    EXPECT_TRUE(same(frame, in));
}

TEST_F(TimeGlitchTest, MedianAtLevelZeroIsActiveAndChangesNothing)
{
    begin(40, 30);
    rec().median = 1;
    EXPECT_TRUE(active("median"));
    const pframe in = random();
    set(in);
    run(pfx_fx_median);
    EXPECT_EQ(frame, image.data());
    EXPECT_TRUE(same(frame, in));
    for (int type : {0, 1}) {
        rec().median_level = 3;
        rec().median_type = (uint8_t)type;
        // The kernel takes an output and a work buffer; both start as copies of the input, so the
        // input stays intact for the effect's own run.
        pframe model = in, work = in;
        pfx_k_median(model.data(), work.data(), 3, type);
        set(in);
        run(pfx_fx_median);
        // Above level 0 the result arrives in another buffer, so the frame pointer no longer names
        // the image.
        EXPECT_NE(frame, image.data());
        EXPECT_TRUE(same(frame, model)) << type;
    }
}

TEST_F(TimeGlitchTest, AnaglyphIsTheKernelOnTheChannelsFrame)
{
    begin(40, 30);
    rec().anaglyph = 1;
    rec().anaglyph_level = 120;
    const pframe in = random();
    set(in);
    pframe copy = in;
    uint32_t* model = copy.data();
    // The kernel gets the address of the pointer and may point it at another buffer, so the result
    // is read through model and not from copy.
    pfx_k_anaglyph(&model, 0, 120);
    // The result is copied out before the effect runs, since that run may write to the same
    // buffers again.
    const pframe want(model, model + pixels());
    set(in);
    run(pfx_fx_anaglyph);
    EXPECT_EQ(shown(), want);
}

}   // namespace
