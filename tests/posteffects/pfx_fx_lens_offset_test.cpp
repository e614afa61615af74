// Lens and twirl around the layer's mouse (clipped windows, maps rebuilt per
// channel when a shared level changes, levels written while workers read
// them) and the offset effect with its pair tables.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <thread>
#include <vector>

#include "app/mem.h"
#include "gfx/picture.h"
#include "gfx/pix_ops.h"
#include "pfx_fx_fixture.h"
#include "posteffects/pfx_maps.h"

namespace {

// The half width 220 written out in through() and in the window test is half of this side, so the
// numbers have to change together.
const int32_t side = PFX_LENS_SIDE, window_px = PFX_LENS_SIDE * PFX_LENS_SIDE;

// The two levels are globals shared by all channels. They are saved when the fixture is built and
// put back in TearDown, so a test that changes them cannot alter the maps a later test expects.
struct FxLens : FxTest {
    int32_t lens0 = pfx_lens_level, twirl0 = pfx_twirl_level;
    void TearDown() override
    {
        pfx_lens_level = lens0;
        pfx_twirl_level = twirl0;
        FxTest::TearDown();
    }
    // What the window around (cx, cy) makes of frame pixel (x, y) through the
    // map: the window pixel the map names, black where it lies outside.
    static uint32_t through(const pframe& in, const int32_t* map, int32_t cx, int32_t cy, int32_t x, int32_t y)
    {
        const int32_t left = cx - 220, top = cy - 220;
        // A map entry is a linear window index, row * side + column: with side 440, entry 883
        // names row 2, column 3.
        const int32_t m = map[(y - top) * side + (x - left)];
        const int32_t sx = left + m % side, sy = top + m / side;
        // Each coordinate is checked by itself; testing only a linear index would let a pixel left
        // of the frame wrap into the row above.
        return sx >= 0 && sx < frame_width && sy >= 0 && sy < frame_height ? at(in, sx, sy) : 0;
    }
};

TEST_F(FxLens, WindowNearACornerIsClippedAndTheRestStays)
{
    begin(640, 480);
    const pframe in = random();
    for (uint8_t twirl : {0, 1}) {
        rec().lens_twirl = 1;
        rec().twirl = twirl;
        // With the mouse at (10, 470) the window spans x -210..229 and y 250..689, so it is cut at
        // the left and at the bottom, and only x < 230 with y >= 250 is inside.
        env.x = 10;
        env.y = 470;
        set(in);
        run(pfx_fx_lens_twirl);
        EXPECT_EQ(frame, image.data()) << "no exchange";
        const int32_t* map = twirl ? pfx_twirl_maps[0] : pfx_lens_maps[0];
        size_t changed = 0, black = 0;
        for (int32_t y = 0; y < 480; y++)
            for (int32_t x = 0; x < 640; x++) {
                const bool inside = x < 10 + 220 && y >= 470 - 220;
                const uint32_t want = inside ? through(in, map, 10, 470, x, y) : at(in, x, y);
                ASSERT_EQ(at(frame, x, y), want) << (int)twirl << " at " << x << "," << y;
                // The counts keep the comparison from passing emptily: a map that names each pixel
                // itself would satisfy the loop but change nothing.
                changed += want != at(in, x, y);
                black += inside && want == 0;
            }
        EXPECT_GT(changed, 1000u);
        if (twirl) {
            EXPECT_GT(black, 100u) << "the turn brings in window pixels from outside the frame";
        }
    }
}

// The window has its own buffer: frames smaller than 440 x 440 pixels in all
// lose nothing around them.
TEST_F(FxLens, SmallFramesKeepTheirNeighbours)
{
    // 64 x 48 is 3072 pixels against 193600 in the window, so a window copy kept in a frame-sized
    // scratch buffer would run far past its end.
    begin(64, 48);
    const pframe in = random();
    rec().lens_twirl = 1;
    // Every scratch frame gets a known value over its full size, so one stray write anywhere shows
    // in the comparison after the run.
    for (auto& f : scratch)
        f.assign(f.size(), 0x5A5A5A5Au);
    set(in);
    run(pfx_fx_lens_twirl);
    // The expected centre is the middle of the 64 x 48 frame, which puts the probed pixel at
    // window place (220, 220).
    EXPECT_EQ(at(frame, 32, 24), through(in, pfx_lens_maps[0], 32, 24, 32, 24));
    for (auto& f : scratch)
        EXPECT_EQ(f, std::vector<uint32_t>(f.size(), 0x5A5A5A5Au));
}

TEST_F(FxLens, EveryChannelFollowsALevelChangeOfItsMode)
{
    begin(64, 48);
    // Channel 1's twirl map is copied before the levels change, to show later that a run in lens
    // mode leaves it byte for byte.
    std::vector<int32_t> want(window_px), twirl_before(pfx_twirl_maps[1], pfx_twirl_maps[1] + window_px);
    for (int32_t c = 0; c < 2; c++) {
        rec(c).lens_twirl = 1;
        rec(c).twirl = 0;
    }
    pfx_lens_level = 128;
    pfx_twirl_level = 100;
    lens_map_fill(want.data(), side, 128.0f / 255.0f);
    for (int32_t c = 0; c < 2; c++) {
        set(random());
        // The level changes once but both channels must rebuild: the built level is kept per
        // channel, so channel 0's rebuild must not count as done for channel 1.
        run(pfx_fx_lens_twirl, c);
        EXPECT_EQ(pfx_lens_built[c], 128);
        EXPECT_EQ(0, memcmp(pfx_lens_maps[c], want.data(), want.size() * 4)) << "channel " << c;
        EXPECT_EQ(pfx_twirl_built[c], 64) << "the twirl level waits for twirl mode";
    }
    EXPECT_EQ(0, memcmp(pfx_twirl_maps[1], twirl_before.data(), twirl_before.size() * 4));
    // Channel 2 never ran the effect, so its map still belongs to the old level.
    EXPECT_EQ(pfx_lens_built[2], 64);

    // No level is written here; switching the mode alone makes the channel pick up the twirl level
    // 100 that was still waiting. The map's strength is then 1 - 100 / 128 = 0.21875.
    rec(1).twirl = 1;
    twirl_map_fill(want.data(), side, 1.0f - 100.0f / 128.0f);
    run(pfx_fx_lens_twirl, 1);
    EXPECT_EQ(pfx_twirl_built[1], 100);
    EXPECT_EQ(0, memcmp(pfx_twirl_maps[1], want.data(), want.size() * 4));
}

// Render workers read the shared levels while the line reader writes them.
TEST_F(FxLens, LevelsChangedWhileWorkersRunTheEffectThread)
{
    begin(32, 24);
    // Each worker has its own frame, context and record, which leaves the levels as the data that
    // the workers and the line reader share.
    std::vector<pframe> frames(2, random());
    std::atomic<int> running{2};
    auto worker = [&](int32_t c) {
        uint32_t* f = frames[c].data();
        module_ctx ctx{};
        ctx.slot = (uint8_t)c;
        ctx.instance = &records[c];
        ctx.target = &f;
        records[c].lens_twirl = 1;
        // Channel 0 runs the lens and channel 1 the twirl, so each of the two levels has a reader
        // while it is being written.
        records[c].twirl = (uint8_t)c;
        for (int i = 0; i < 6; i++)
            pfx_fx_lens_twirl(&ctx);
        running--;
    };
    std::thread a(worker, 0), b(worker, 1);
    // Even turns write the twirl level and odd ones the lens level; the loop stops at 20 lines or
    // as soon as both workers are done.
    for (int i = 0; running > 0 && i < 20; i++) {
        module_ctx line{};
        line.line = i % 2 ? "lens,200" : "twirl,30";
        call(MOD_CMD_LOAD_LINE, 2, line);
    }
    // Both joins come before the frames and the counter go out of scope. Pixels are not compared,
    // because which level a run sees depends on timing.
    a.join();
    b.join();
    EXPECT_EQ(running, 0);
}

struct FxOffset : FxTest {
    void add_pair() { FxTest::add_pair([](int32_t, int32_t) { return crt_rand(); }); }
    // Builds the expected picture with the remap kernel itself, then cuts it to the visible
    // pixels, since comparing vectors also compares their sizes.
    pframe remapped(const pframe& in, const int32_t* table)
    {
        pframe out = uniform(0);
        pix_remap(in.data(), out.data(), table);
        out.resize(pixels());
        return out;
    }
};

TEST_F(FxOffset, FullStrengthUsesThePairsTableWhateverTheSmoothing)
{
    begin(40, 30);
    add_pair();
    const pframe in = random();
    pfx_record& r = rec();
    r.offset = 1;
    r.offset_level = 255;
    for (uint8_t aa : {0, 1}) {
        r.offset_antialias = aa;
        set(in);
        run(pfx_fx_offset);
        EXPECT_EQ(shown(), remapped(in, pfx_offset_pairs[0].table)) << (int)aa;
        // Still -1: at level 255 the pair's own table is used directly and no table is built for
        // the channel.
        EXPECT_EQ(r.offset_built_level, -1);
    }
}

TEST_F(FxOffset, PartLevelsBuildTheChannelsTableOnChange)
{
    begin(40, 30);
    add_pair();
    const pframe in = random();
    pfx_record& r = rec(1);
    r.offset = 1;
    r.offset_level = 100;
    r.offset_antialias = 0;
    std::vector<int32_t> want(pixels());
    // The expected table comes from the same builder, so this test checks when a table is built
    // and with which arguments, not the builder's arithmetic.
    offset_table_build(&pfx_offset_pairs[0], want.data(), 100, 0);
    set(in);
    run(pfx_fx_offset, 1);
    EXPECT_EQ(r.offset_built_level, 100);
    EXPECT_EQ(r.offset_built_map, 0);
    EXPECT_EQ(shown(), remapped(in, want.data()));

    // Switching the smoothing alone waits for the next change of level.
    r.offset_antialias = 1;
    set(in);
    run(pfx_fx_offset, 1);
    EXPECT_EQ(shown(), remapped(in, want.data()));
    // One step of level is enough to rebuild, and the new table now takes in the smoothing that
    // was switched on before.
    r.offset_level = 101;
    offset_table_build(&pfx_offset_pairs[0], want.data(), 101, 1);
    set(in);
    run(pfx_fx_offset, 1);
    EXPECT_EQ(shown(), remapped(in, want.data()));
}

TEST_F(FxOffset, LevelZeroAndMissingPairsLeaveTheFrame)
{
    begin(40, 30);
    const pframe in = random();
    pfx_record& r = rec();
    r.offset = 1;
    r.offset_level = 255;
    set(in);
    run(pfx_fx_offset);
    EXPECT_EQ(image, in) << "no pair at all";

    // One pair is loaded, so 0 is the only valid map; 1 and -1 probe both sides of the range. The
    // image is not set again between runs, so a change made by any of them would stay visible.
    add_pair();
    r.offset_map = 1;
    run(pfx_fx_offset);
    EXPECT_EQ(image, in) << "a map past the loaded pairs";
    r.offset_map = -1;
    run(pfx_fx_offset);
    EXPECT_EQ(image, in);

    // Linked and at 0: the row runs, nothing changes.
    r.offset_map = 0;
    r.offset_level = 0;
    r.offset_level_gen = 2;
    EXPECT_TRUE(active("offset"));
    run(pfx_fx_offset);
    EXPECT_EQ(image, in);
    EXPECT_EQ(frame, image.data());
}

}  // namespace
