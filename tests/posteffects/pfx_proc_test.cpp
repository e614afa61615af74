/*
 * Sends commands to pfx_proc and checks what they do to the channel records and to the buffers
 * kept beside them. A record carries the settings and the "built" words that tell for which values
 * its maps were computed; the pixel frames and maps sit in global pointer arrays indexed by
 * channel. When the host copies, exchanges or rolls records, the matching command has to bring the
 * buffers into line, by copying pixels, by moving pointers or by setting the built words to -1.
 * Each test starts from a completed start-up.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "pfx_fixture.h"
#include "posteffects/pfx_effect.h"

namespace {

struct PfxProc : PfxTest {
    void SetUp() override
    {
        PfxTest::SetUp();
        start();
    }
};

TEST_F(PfxProc, DefaultsOfCommandOne)
{
    // Junk in the working record first, so that a field the defaults command leaves alone would
    // show up as 0x5A bytes and not pass as 0.
    memset(&pfx_work, 0x5A, sizeof pfx_work);
    pfx_record d = defaults(1);
    EXPECT_EQ(d.allfx_on, 1);
    EXPECT_EQ(d.zoom, 1);
    EXPECT_EQ(d.zoom_size, 0);
    EXPECT_EQ(d.mosaic, 1);
    EXPECT_EQ(d.mosaic_size, 0);
    EXPECT_FALSE(pfx_effects[11].active(&d)) << "zoom on but inactive";
    EXPECT_FALSE(pfx_effects[12].active(&d)) << "mosaic on but inactive";
    EXPECT_EQ(d.zoom2x_pos_x, 16);
    EXPECT_EQ(d.zoom2x_pos_y, 12);
    EXPECT_EQ(d.gpf_arc_length, 360);
    EXPECT_EQ(d.pos_gen, 12);
    EXPECT_EQ(d.kaleido_size, 256);
    EXPECT_EQ(d.block_swap_rand_seed, 23);
    EXPECT_EQ(d.gapper_frames_cur, 8);
    EXPECT_EQ(d._3dplane_angle_control, 2);
    EXPECT_EQ(d._3dplane_angle_z, 256);
    for (int i = 0; i < 3; i++) {
        EXPECT_EQ(d.high_color[i], 255);
        EXPECT_EQ(d.low_color[i], 0);
        EXPECT_EQ(d.grad_high_color[i], 255);
    }
    // -1 marks a map as not built. The copy, roll and paste tests below expect the same value
    // wherever a map must be computed again.
    for (int32_t word : {d.zoom_built_size, d.emboss_built_level, d.emboss_built_x, d.emboss_built_y,
                         d.offset_built_level, d.offset_built_map})
        EXPECT_EQ(word, -1);
    for (int i = 0; i < PFX_EFFECTS; i++) {
        EXPECT_EQ(d.order[i], i);
        EXPECT_EQ(d.label[i].x, 0);
        EXPECT_EQ(d.label[i].y, 0);
    }
    for (const gen_state& g : d.gens) {
        EXPECT_EQ(g.freq, 8);
        EXPECT_EQ(g.len, 127);
        EXPECT_EQ(g.sin, 0);
    }
    // Fields without a default are 0, whatever the record held.
    EXPECT_EQ(d.nega, 0);
    EXPECT_EQ(d.screenshot_held, 0);
    EXPECT_EQ(d.xfade_level, 0);
    EXPECT_EQ(d.rgb_split_bx, 0);
}

TEST_F(PfxProc, DefaultsClearOnlyThatChannelsOffsetFeedbackAndMergeFrames)
{
    const size_t bytes = pixels() * 4;
    // Every buffer of every channel gets the same pattern, so a clear that reaches a neighbouring
    // channel or the stored frame shows up as zeros.
    for (int c = 0; c < PFX_CHANNELS; c++) {
        memset(pfx_offset_maps[c], 0xAB, bytes);
        memset(pfx_feedback_frames[c], 0xAB, bytes);
        memset(pfx_merge_frames[c], 0xAB, bytes);
        memset(pfx_shot_frames[c], 0xAB, bytes);
    }
    defaults(2);
    std::vector<uint8_t> zero(bytes, 0), filled(bytes, 0xAB);
    EXPECT_EQ(memcmp(pfx_offset_maps[2], zero.data(), bytes), 0);
    EXPECT_EQ(memcmp(pfx_feedback_frames[2], zero.data(), bytes), 0);
    EXPECT_EQ(memcmp(pfx_merge_frames[2], zero.data(), bytes), 0);
    EXPECT_EQ(memcmp(pfx_shot_frames[2], filled.data(), bytes), 0) << "the stored frame stays";
    EXPECT_EQ(memcmp(pfx_feedback_frames[1], filled.data(), bytes), 0);
    EXPECT_EQ(memcmp(pfx_merge_frames[3], filled.data(), bytes), 0);
}

TEST_F(PfxProc, EveryCommandReportsTheWorkingRecord)
{
    for (int cmd = 0; cmd <= 20; cmd++) {
        for (int channel : {0, 3, 4, 200}) {
            // The start-up command serves all channels in one go, so it is sent once here and not
            // for each channel number.
            if (cmd == MOD_CMD_INIT && channel != 0)
                continue;
            pfx_work.screenshot_held = 1;
            module_ctx ctx{};
            ctx.slot = (uint8_t)channel;
            // Numbers past the four channels have no entry in mod_pfx_channel, so they borrow
            // record 0 to have a valid instance.
            ctx.instance = channel < 4 ? mod_pfx_channel[channel] : &records[0];
            uint32_t* frame = scratch[0].data();
            ctx.target = &frame;
            ctx.plusfx_channel = -1;
            // The state block and the result start with values that the command must replace; a
            // command that returned early without reporting would leave null and 7 behind.
            ctx.state_block = nullptr;
            ctx.result = 7;
            pfx_proc((uint8_t)cmd, &ctx);
            EXPECT_EQ(ctx.state_block, &pfx_work) << cmd;
            EXPECT_EQ(ctx.state_size, (int32_t)sizeof(pfx_record)) << cmd;
            EXPECT_EQ(ctx.result, cmd == MOD_CMD_RESET ? 0 : 1) << cmd << " on channel " << channel;
        }
    }
}

TEST_F(PfxProc, ChannelNumbersOutsideZeroToThreeChangeNothing)
{
    void* shot[PFX_CHANNELS];
    memcpy(shot, pfx_shot_frames, sizeof shot);
    // A full copy of the record, to be compared byte by byte at the end.
    pfx_record before = records[0];
    for (int channel : {4, 9, 255}) {
        module_ctx ctx{};
        ctx.slot = (uint8_t)channel;
        ctx.instance = &records[0];
        ctx.copy_from = 0;
        pfx_proc(MOD_CMD_PLACED, &ctx);
        pfx_proc(MOD_CMD_ROLLED, &ctx);
        pfx_proc(MOD_CMD_TICK, &ctx);
        // Now the slot is valid and the other numbers are not. The exchange names one bad channel
        // and the good channel 1, and half a valid pair must not move anything either.
        ctx.slot = 0;
        ctx.copy_from = (uint8_t)channel;
        ctx.swap_a = (uint8_t)channel;
        ctx.swap_b = 1;
        pfx_proc(MOD_CMD_SWAPPED, &ctx);
    }
    // Compares the pointers in the array, not the pixels they lead to.
    EXPECT_EQ(memcmp(shot, pfx_shot_frames, sizeof shot), 0);
    records[0].screenshot_held = 1;
    module_ctx ctx{};
    ctx.slot = 2;
    ctx.instance = &records[2];
    ctx.copy_from = 6;
    records[2].screenshot_held = 1;
    pfx_proc(MOD_CMD_PLACED, &ctx);   // copies nothing from channel 6
    // The test set this field in record 0 itself, so the saved copy has to follow before the two
    // are compared.
    before.screenshot_held = 1;
    EXPECT_EQ(memcmp(&before, &records[0], sizeof before), 0);
}

TEST_F(PfxProc, CopyTakesTheKeptFramesItUsesAndForcesRebuilds)
{
    const size_t bytes = pixels() * 4;
    // A different byte in each source buffer shows not only that a frame was copied but from which
    // one. The gapper has two frames per channel, 2c and 2c + 1, so channel 0 owns 0 and 1 and
    // channel 2 owns 4 and 5.
    memset(pfx_shot_frames[0], 0x11, bytes);
    memset(pfx_feedback_frames[0], 0x22, bytes);
    memset(pfx_merge_frames[0], 0x33, bytes);
    memset(pfx_gapper_frames[0], 0x44, bytes);
    memset(pfx_gapper_frames[1], 0x55, bytes);
    for (uint32_t* f : {pfx_shot_frames[2], pfx_feedback_frames[2], pfx_merge_frames[2], pfx_gapper_frames[4],
                        pfx_gapper_frames[5]})
        memset(f, 0, bytes);
    records[0].screenshot_held = 1;
    records[0].feedback = 1;
    records[0].merge = 0;
    records[0].gapper = 1;
    // These values travel to record 2 with the copy below. Only the command can then turn them
    // into -1, which it must, because the maps themselves are not copied.
    records[0].zoom_built_size = 5;
    records[0].emboss_built_x = 5;
    records[0].offset_built_map = 5;
    // The host copies the record before it sends the command, so the command finds the switches
    // already in the new place and uses them to choose the frames.
    records[2] = records[0];   // the host's copy
    module_ctx ctx{};
    ctx.copy_from = 0;
    call(MOD_CMD_PLACED, 2, ctx);

    // Some checks read the last byte and others the first, so a copy that stops short of the full
    // frame is noticed.
    EXPECT_EQ(((uint8_t*)pfx_shot_frames[2])[bytes - 1], 0x11);
    EXPECT_EQ(((uint8_t*)pfx_feedback_frames[2])[0], 0x22);
    EXPECT_EQ(((uint8_t*)pfx_merge_frames[2])[0], 0x00) << "merge is off";
    EXPECT_EQ(((uint8_t*)pfx_gapper_frames[4])[0], 0x44);
    EXPECT_EQ(((uint8_t*)pfx_gapper_frames[5])[bytes - 1], 0x55);
    EXPECT_EQ(records[2].zoom_built_size, -1);
    EXPECT_EQ(records[2].emboss_built_x, -1);
    EXPECT_EQ(records[2].offset_built_map, -1);
    EXPECT_EQ(records[0].zoom_built_size, 5) << "the source keeps its maps";
}

// A snapshot of the buffer pointers, as p[kind][channel]. Comparing two snapshots shows which
// buffers changed owner without looking at a pixel.
struct buffer_set {
    void* p[9][PFX_CHANNELS];
    static buffer_set now()
    {
        buffer_set s;
        for (int c = 0; c < PFX_CHANNELS; c++) {
            s.p[0][c] = pfx_shot_frames[c];
            s.p[1][c] = pfx_feedback_frames[c];
            s.p[2][c] = pfx_merge_frames[c];
            s.p[3][c] = pfx_zoom_maps[c];
            s.p[4][c] = pfx_emboss_lut[c];
            s.p[5][c] = pfx_gapper_frames[2 * c];
            s.p[6][c] = pfx_gapper_frames[2 * c + 1];
            s.p[7][c] = pfx_offset_maps[c];
            s.p[8][c] = pfx_twirl_maps[c];
        }
        return s;
    }
};

TEST_F(PfxProc, ExchangeSwapsEveryBufferOfTheTwoChannels)
{
    buffer_set before = buffer_set::now();
    records[1].zoom_built_size = 7;
    module_ctx ctx{};
    ctx.swap_a = 1;
    ctx.swap_b = 3;
    call(MOD_CMD_SWAPPED, 1, ctx);
    buffer_set after = buffer_set::now();
    for (int k = 0; k < 8; k++) {
        // The two channels trade pointers, while channels 0 and 2 must keep theirs.
        EXPECT_EQ(after.p[k][1], before.p[k][3]) << k;
        EXPECT_EQ(after.p[k][3], before.p[k][1]) << k;
        EXPECT_EQ(after.p[k][0], before.p[k][0]) << k;
        EXPECT_EQ(after.p[k][2], before.p[k][2]) << k;
    }
    EXPECT_EQ(records[1].zoom_built_size, 7) << "the rebuild words move with the records";
    ctx.swap_b = 1;
    call(MOD_CMD_SWAPPED, 1, ctx);
    buffer_set again = buffer_set::now();
    EXPECT_EQ(memcmp(&after, &again, sizeof after), 0) << "a channel with itself";
}

TEST_F(PfxProc, RollMovesTheKeptFramesWithTheRecords)
{
    // In the first case the master stays out: 0, 1 and 2 take the frames of 2, 0 and 1, and 3
    // keeps its own. In the second all four move on by one and channel 0 takes the master's.
    struct roll_case {
        uint8_t master;
        int from[PFX_CHANNELS];   // new entry c = old entry from[c]
    } cases[] = {{0, {2, 0, 1, 3}}, {1, {3, 0, 1, 2}}};
    for (const roll_case& rc : cases) {
        // Taken anew for each case, because the second one starts from the pointers the first one
        // left.
        buffer_set before = buffer_set::now();
        int n = rc.master ? 4 : 3;
        for (int c = 0; c < 4; c++)
            records[c].offset_built_level = 9;
        module_ctx ctx{};
        ctx.roll_master = rc.master;
        // The command goes to each channel that takes part, yet the frames may move on by one
        // place only. If each call rolled the whole set, three rolls of three channels would bring
        // it back to where it began.
        for (int c = 0; c < n; c++)
            call(MOD_CMD_ROLLED, c, ctx);
        buffer_set after = buffer_set::now();
        for (int c = 0; c < PFX_CHANNELS; c++) {
            // Kinds 0, 1, 2, 5 and 6 hold pictures that cannot be computed from the record, so
            // they have to follow it. The maps can stay where they are, as -1 in the record gets
            // them computed again.
            for (int k : {0, 1, 2, 5, 6})
                EXPECT_EQ(after.p[k][c], before.p[k][rc.from[c]]) << "kind " << k << " channel " << c;
            for (int k : {3, 4, 7, 8})
                EXPECT_EQ(after.p[k][c], before.p[k][c]) << "maps stay, to be rebuilt";
            EXPECT_EQ(records[c].offset_built_level, c < n ? -1 : 9);
        }
    }
}

TEST_F(PfxProc, StatePastedRebuildsTheMaps)
{
    // A pasted record brings built words from elsewhere. Left as they are, they could claim that
    // this channel's maps already fit the new settings.
    records[3].emboss_built_level = 4;
    records[3].zoom_built_size = 4;
    call(MOD_CMD_STATE_PASTED, 3);
    EXPECT_EQ(records[3].emboss_built_level, -1);
    EXPECT_EQ(records[3].zoom_built_size, -1);
}

TEST_F(PfxProc, TickDriftsTheShiftPosition)
{
    // The step is speed x (256 - delay) x ticks / 256, in whole pixels and truncated towards zero.
    // With speed 3, delay 128 and 2 ticks that is 768 / 256 = 3, so 10 becomes 13. In the last
    // case 10 + 128 = 138 loses one width of 32 and stays at 106.
    struct drift_case {
        int32_t pos, speed, delay, ticks, want;
    } cases[] = {
        {30, 2, 0, 1, 0},       // wraps at W = 32
        {10, 3, 128, 2, 13},    // 3 x 128 x 2 / 256
        {0, -1, 128, 4, 30},    // -2, wrapped once
        {5, -1, 255, 1, 5},     // -1 / 256 truncates to 0
        {10, 64, 0, 2, 106},    // a jump beyond W is wrapped once only
    };
    for (const drift_case& dc : cases) {
        records[1].pos_x = dc.pos;
        records[1].shift_x = dc.speed;
        records[1].shift_delay = dc.delay;
        records[1].pos_y = 23;
        records[1].shift_y = 1;
        module_ctx ctx{};
        ctx.arg = (uint8_t)dc.ticks;
        call(MOD_CMD_TICK, 1, ctx);
        EXPECT_EQ(records[1].pos_x, dc.want) << dc.pos << " " << dc.speed;
        // The same formula with speed 1 for the vertical position, starting on the last row, 23.
        // The step is at most 2 in these cases, so the remainder by 24 equals a single wrap.
        int32_t dy = (256 - dc.delay) * dc.ticks / 256;
        EXPECT_EQ(records[1].pos_y, (23 + dy) % 24);
    }
}

TEST_F(PfxProc, TickStepsTheSixGenerators)
{
    // A different hold period for each generator, all of them above the 6 ticks sent below, so no
    // period runs out and the two calls of 3 simply add up.
    for (int g = 0; g < PFX_GEN_COUNT; g++)
        records[2].gens[g].hold = 20 + g;   // the ticks gather towards the hold period
    module_ctx ctx{};
    ctx.arg = 3;
    call(MOD_CMD_TICK, 2, ctx);
    call(MOD_CMD_TICK, 2, ctx);
    for (int g = 0; g < PFX_GEN_COUNT; g++)
        EXPECT_EQ(records[2].gens[g].hold_acc, 6) << g;
    // The generators of another channel must not move.
    EXPECT_EQ(records[1].gens[0].hold_acc, 0);
}

}  // namespace
