/*
 * Exercises the slot operations (placing, calling, releasing, copying, swapping and rolling)
 * against fake modules that append what they receive to fake_calls. A test usually places modules
 * by table row, clears the log because placing itself sends a reset, runs one operation, and then
 * checks the order of calls as a string of letters and what is left in mod_slots, the instance
 * buffers and mod_pfx_channel. In those strings row 0 answers as 'a', row 1 as 'b' and the
 * posteffects as 'P'. The last tests feed in numbers outside the tables and check the real module
 * table.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "mod_fake.h"
#include "modules/mod_input.h"
#include "modules/mod_slot.h"
#include "modules/mod_table.h"
#include "posteffects/pfx_record.h"

namespace {

// Sizes and default bytes have to be set before start(), because the state size is recorded there
// and a later change does not alter how much is copied. The two sizes differ, 8 and 12, so that a
// mix-up between a module's own size and the largest size shows up.
struct ModSlotTest : ModHostTest {
    void SetUp() override
    {
        ModHostTest::SetUp();
        fake_of('a').state_size = 8;
        fake_of('a').default_byte = 0xA1;
        fake_of('b').state_size = 12;
        fake_of('b').default_byte = 0xB2;
        start();
    }
};

TEST_F(ModSlotTest, SlotsStartEmptyWithTheirNames)
{
    const char* names[MOD_SLOTS] = {"down", "up", "right", "master", "tool", "tool2"};
    // Both tool slots carry the short name "tl", so a short name does not identify a slot.
    const char* shorts[MOD_SLOTS] = {"s1", "s2", "s3", "mst", "tl", "tl"};
    for (int s = 0; s < MOD_SLOTS; s++) {
        EXPECT_STREQ(mod_slots[s].name, names[s]);
        EXPECT_STREQ(mod_slots[s].short_name, shorts[s]);
        EXPECT_EQ(mod_slots[s].module, MOD_NONE);
        EXPECT_EQ(mod_slots[s].speed, 100);
        EXPECT_EQ(mod_slots[s].solo, 0);
        ASSERT_NE(mod_slots[s].instance, nullptr);
    }
    // The larger of the two sizes 8 and 12; the instance buffers are sized by this maximum, so any
    // module fits any slot.
    EXPECT_EQ(mod_state_max, 12);
}

TEST_F(ModSlotTest, EmptySlotGetsNothing)
{
    module_ctx ctx{};
    // Both requests start at 1, so the zeros below show that the call clears them even when the
    // slot holds no module, and that the stale solo request does not mark the slot.
    ctx.release_request = 1;
    ctx.solo_request = 1;
    mod_slot_call(2, MOD_CMD_INPUT, &ctx);
    EXPECT_TRUE(fake_calls.empty());
    EXPECT_EQ(ctx.release_request, 0);
    EXPECT_EQ(ctx.solo_request, 0);
    EXPECT_EQ(mod_slots[2].solo, 0);
}

TEST_F(ModSlotTest, PlacementResetsWithTheGlobalRecordAndCopiesDefaults)
{
    // Slot 2 takes its pointer position from view 5, that is slot + 3. Placing the module copies
    // this 77 into x of the global record.
    mod_input.view_x[5] = 77;
    fake_of('a').tick_steps = 1;
    fake_of('a').state_size = 12;   // a later size does not change what is copied
    place(2, 0);
    ASSERT_EQ(fake_order(), "a");
    const fake_call& c = fake_calls[0];
    EXPECT_EQ(c.cmd, MOD_CMD_RESET);
    EXPECT_EQ(c.slot, 2);
    // A reset is handed the global record itself, whereas mod_slot_call hands the module a copy.
    EXPECT_EQ(c.env, &mod_input);
    EXPECT_EQ(mod_input.x, 77) << "the global record gets the slot's view";
    EXPECT_EQ(mod_slots[2].tick_steps, 1);
    for (int i = 0; i < 8; i++)
        EXPECT_EQ(mod_slots[2].instance[i], 0xA1);
    // Index 8 lies inside the 12-byte buffer but just past the 8 bytes recorded for this module,
    // so it keeps its zero.
    EXPECT_EQ(mod_slots[2].instance[8], 0) << "only the size recorded at start-up is copied";
}

TEST_F(ModSlotTest, EveryCallGetsItsOwnCopyOfTheRecord)
{
    place(1, 1);
    fake_calls.clear();
    mod_input.kind = MOD_EVENT_KEY_DOWN;
    mod_input.x = 5;
    mod_input.view_x[4] = 123;
    module_ctx ctx{};
    ctx.env = &mod_input;
    mod_slot_call(1, MOD_CMD_INPUT, &ctx);
    ASSERT_EQ(fake_order(), "b");
    const fake_call& c = fake_calls[0];
    // The pointer is only compared here, not followed, since the copy need not outlive the call.
    // The checks on its contents use env_x and env_kind, which the fake noted while it was being
    // called.
    EXPECT_NE(c.env, &mod_input);
    EXPECT_EQ(c.env_x, 123) << "pointer fields of view slot + 3";
    EXPECT_EQ(c.env_kind, MOD_EVENT_KEY_DOWN);
    EXPECT_EQ(c.slot, 1);
    EXPECT_EQ(c.instance, mod_slots[1].instance);
    EXPECT_EQ(mod_input.x, 5) << "the global record is not touched";
    EXPECT_EQ(ctx.env, &mod_input) << "the caller's pointer is given back";
}

TEST_F(ModSlotTest, ReleaseRequestEmptiesAndSoloStays)
{
    place(0, 0);
    // A pending name is planted so that the release can be seen to clear it along with the module
    // number.
    snprintf(mod_slots[0].pending_name, MOD_PENDING_NAME, "plasma");
    fake_calls.clear();
    // Both requests are raised during the same input command. The call has to apply the solo mark
    // and still empty the slot, so neither request may hide the other.
    fake_of('a').release_on = MOD_CMD_INPUT;
    fake_of('a').solo_on = MOD_CMD_INPUT;
    module_ctx ctx{};
    mod_slot_call(0, MOD_CMD_INPUT, &ctx);
    // The release is sent after the input command has returned, as a second call to the same slot,
    // and not in place of it.
    ASSERT_EQ(fake_calls.size(), 2u);
    EXPECT_EQ(fake_calls[0].cmd, MOD_CMD_INPUT);
    EXPECT_EQ(fake_calls[1].cmd, MOD_CMD_RELEASE);
    EXPECT_EQ(fake_calls[1].slot, 0);
    EXPECT_EQ(mod_slots[0].module, MOD_NONE);
    EXPECT_STREQ(mod_slots[0].pending_name, "");
    EXPECT_EQ(mod_slots[0].solo, 1) << "the empty slot stays marked solo";
}

TEST_F(ModSlotTest, ReleaseAskedAgainDuringReleaseSendsOneMoreAtMost)
{
    place(0, 0);
    fake_calls.clear();
    // The module asks to be released while it is already handling its release. Honouring that
    // request would send a release from within a release, so exactly one may be logged.
    fake_of('a').release_on = MOD_CMD_RELEASE;
    mod_slot_release(0);
    EXPECT_EQ(fake_calls_cmd(MOD_CMD_RELEASE).size(), 1u);
    EXPECT_EQ(mod_slots[0].module, MOD_NONE);
}

TEST_F(ModSlotTest, ResetHonoursNoRequest)
{
    // The row number is written directly instead of through place(), so the reset below is the
    // first call this module gets.
    mod_slots[3].module = 0;
    fake_of('a').release_on = MOD_CMD_RESET;
    fake_of('a').solo_on = MOD_CMD_RESET;
    // The fake raises both requests during the reset, yet the module stays and solo stays 0:
    // requests count after mod_slot_call but not after a reset.
    mod_slot_reset(3);
    EXPECT_EQ(mod_slots[3].module, 0);
    EXPECT_EQ(mod_slots[3].solo, 0);
}

TEST_F(ModSlotTest, CopyGivesModuleStateAndChannel)
{
    place(0, 0);
    place(1, 1);
    // One byte is changed away from the default 0xA1, so the comparison below can tell a copy of
    // the live state from a fresh set of defaults.
    mod_slots[0].instance[3] = 0x5C;
    // Speed and tick_steps are set on the destination, not the source, because the copy must leave
    // both as they are.
    mod_slots[1].speed = 40;
    mod_slots[1].tick_steps = 1;
    memset(mod_pfx_channel[0], 0x3E, sizeof(pfx_record));
    fake_calls.clear();
    // The arguments are source, destination and whether the posteffects channel goes along.
    mod_slot_copy(0, 1, 1);
    // Slot 1 first releases its old module b, then a is told it has been placed there, and last
    // the posteffects get the same command for channel 1 with copy_from naming channel 0.
    ASSERT_EQ(fake_order(), "baP");
    EXPECT_EQ(fake_calls[0].cmd, MOD_CMD_RELEASE);
    EXPECT_EQ(fake_calls[1].cmd, MOD_CMD_PLACED);
    EXPECT_EQ(fake_calls[1].slot, 1);
    EXPECT_EQ(fake_calls[1].instance, mod_slots[1].instance);
    EXPECT_EQ(fake_calls[2].cmd, MOD_CMD_PLACED);
    EXPECT_EQ(fake_calls[2].slot, 1);
    EXPECT_EQ(fake_calls[2].copy_from, 0);
    EXPECT_EQ(fake_calls[2].instance, mod_pfx_channel[1]);
    EXPECT_EQ(mod_slots[1].module, 0);
    // Eight bytes is the state size of module a; bytes beyond that are not part of its state.
    EXPECT_EQ(memcmp(mod_slots[1].instance, mod_slots[0].instance, 8), 0);
    EXPECT_EQ(mod_slots[1].speed, 40) << "the destination keeps its speed";
    EXPECT_EQ(mod_slots[1].tick_steps, 1);
    EXPECT_EQ(memcmp(mod_pfx_channel[1], mod_pfx_channel[0], sizeof(pfx_record)), 0);
    EXPECT_EQ(mod_slots[0].module, 0) << "the source is not changed";
}

TEST_F(ModSlotTest, CopyOntoItselfLeavesTheSlot)
{
    place(2, 1);
    mod_slots[2].instance[0] = 9;
    fake_calls.clear();
    // A copy normally releases the destination first. Here that would empty the source as well, so
    // the call must return before it sends anything.
    mod_slot_copy(2, 2, 1);
    EXPECT_TRUE(fake_calls.empty());
    EXPECT_EQ(mod_slots[2].module, 1);
    EXPECT_EQ(mod_slots[2].instance[0], 9);
}

TEST_F(ModSlotTest, CopyFromAnEmptySlotEmptiesTheDestination)
{
    place(1, 1);
    fake_calls.clear();
    // An empty source still counts as a valid copy: the destination is released and no placed
    // command follows.
    mod_slot_copy(0, 1, 0);
    ASSERT_EQ(fake_order(), "b");
    EXPECT_EQ(fake_calls[0].cmd, MOD_CMD_RELEASE);
    EXPECT_EQ(mod_slots[1].module, MOD_NONE);
}

TEST_F(ModSlotTest, CopyToTheToolSlotHasNoChannelStep)
{
    place(0, 0);
    fake_calls.clear();
    // The channel flag is 1, but the tool slot has no posteffects channel, so only a hears about
    // the copy. No release is sent because the destination was empty.
    mod_slot_copy(0, MOD_SLOT_TOOL, 1);
    EXPECT_EQ(fake_order(), "a");
    EXPECT_EQ(mod_slots[MOD_SLOT_TOOL].module, 0);
}

TEST_F(ModSlotTest, SwapWithItselfSendsOnceAndKeepsTheSlot)
{
    place(1, 0);
    mod_slots[1].instance[2] = 0x44;
    mod_slots[1].speed = 70;
    fake_calls.clear();
    // The exchange has to survive both sides being the same buffer. The module still gets one
    // swapped command, with both slot numbers equal to 1.
    mod_slot_swap(1, 1, 0);
    ASSERT_EQ(fake_order(), "a");
    EXPECT_EQ(fake_calls[0].cmd, MOD_CMD_SWAPPED);
    EXPECT_EQ(fake_calls[0].swap_a, 1);
    EXPECT_EQ(fake_calls[0].swap_b, 1);
    EXPECT_EQ(mod_slots[1].module, 0);
    EXPECT_EQ(mod_slots[1].instance[2], 0x44);
    EXPECT_EQ(mod_slots[1].speed, 70);
}

TEST_F(ModSlotTest, SwapOfOneModuleInTwoSlotsSendsOnce)
{
    place(0, 1);
    place(2, 1);
    fake_calls.clear();
    mod_slot_swap(2, 0, 0);
    // The notice goes out once per module and not once per slot, and it carries the first
    // argument, slot 2.
    ASSERT_EQ(fake_order(), "b");
    EXPECT_EQ(fake_calls[0].slot, 2);
}

TEST_F(ModSlotTest, SwapExchangesContentsAndChannels)
{
    place(0, 0);
    place(2, 1);
    // Slot 0 gets values that differ from slot 2's in the fields that should travel, and slot 2
    // gets a pending name, so movement in both directions can be seen.
    mod_slots[0].speed = 30;
    mod_slots[0].solo = 1;
    mod_slots[0].tick_steps = 1;
    mod_slots[0].result = 7;
    snprintf(mod_slots[2].pending_name, MOD_PENDING_NAME, "noise");
    // The pointers are taken before the swap because the two kinds of storage behave differently:
    // instance buffers stay with their slots and exchange bytes, while channel records stay in
    // place and the pointers to them are exchanged.
    uint8_t* inst0 = mod_slots[0].instance;
    uint8_t* inst2 = mod_slots[2].instance;
    pfx_record* ch0 = mod_pfx_channel[0];
    pfx_record* ch2 = mod_pfx_channel[2];
    fake_of('P').result = 9;
    fake_calls.clear();
    mod_slot_swap(0, 2, 1);
    ASSERT_EQ(fake_order(), "abP");
    EXPECT_EQ(fake_calls[0].slot, 0);
    EXPECT_EQ(fake_calls[1].slot, 2);
    EXPECT_EQ(fake_calls[2].cmd, MOD_CMD_SWAPPED);
    EXPECT_EQ(fake_calls[2].slot, 0);
    EXPECT_EQ(fake_calls[2].swap_a, 0);
    EXPECT_EQ(fake_calls[2].swap_b, 2);
    // The posteffects call for slot 0 carries the record that channel 0 had before the swap,
    // although mod_pfx_channel[0] ends up pointing at the other one.
    EXPECT_EQ(fake_calls[2].instance, ch0);

    EXPECT_EQ(mod_slots[0].module, 1);
    EXPECT_EQ(mod_slots[2].module, 0);
    EXPECT_EQ(mod_slots[0].instance, inst0) << "buffers stay with their slots";
    EXPECT_EQ(inst0[0], 0xB2);
    EXPECT_EQ(inst2[0], 0xA1);
    EXPECT_EQ(mod_slots[2].speed, 30);
    EXPECT_EQ(mod_slots[0].speed, 100);
    EXPECT_EQ(mod_slots[2].solo, 1);
    EXPECT_EQ(mod_slots[2].tick_steps, 1);
    EXPECT_STREQ(mod_slots[0].pending_name, "noise");
    EXPECT_STREQ(mod_slots[0].name, "down");
    // The order matters for this pair. Slot 0 starts with result 7, which moves to slot 2, and
    // only then does the posteffects' 9 land in slot 0. The other way round, the 9 would have been
    // carried to slot 2.
    EXPECT_EQ(mod_slots[2].result, 7) << "results are exchanged";
    EXPECT_EQ(mod_slots[0].result, 9) << "then the channel call's result goes to slot 0";
    EXPECT_EQ(mod_pfx_channel[0], ch2);
    EXPECT_EQ(mod_pfx_channel[2], ch0);
}

TEST_F(ModSlotTest, SwapOfTwoEmptySlotsSendsNothing)
{
    mod_slots[1].speed = 20;
    mod_slots[1].tick_steps = 1;
    mod_slots[1].solo = 1;
    mod_slots[1].result = 4;
    snprintf(mod_slots[1].pending_name, MOD_PENDING_NAME, "typer");
    mod_slots[2].instance[0] = 0x77;
    // With no module on either side there is nobody to notify, but the remaining fields change
    // places all the same. Names stay with the slot positions.
    mod_slot_swap(1, 2, 0);
    EXPECT_TRUE(fake_calls.empty());
    EXPECT_EQ(mod_slots[2].speed, 20);
    EXPECT_EQ(mod_slots[2].tick_steps, 1);
    EXPECT_EQ(mod_slots[2].solo, 1);
    EXPECT_EQ(mod_slots[2].result, 4);
    EXPECT_STREQ(mod_slots[2].pending_name, "typer");
    EXPECT_EQ(mod_slots[1].speed, 100);
    EXPECT_STREQ(mod_slots[1].name, "up");
    EXPECT_EQ(mod_slots[1].module, MOD_NONE);
    EXPECT_EQ(mod_slots[2].module, MOD_NONE);
}

TEST_F(ModSlotTest, RollWithoutMasterMovesWholeRecords)
{
    place(0, 0);
    place(2, 1);
    place(3, 0);
    uint8_t* inst2 = mod_slots[2].instance;
    pfx_record* ch0 = mod_pfx_channel[0];
    pfx_record* ch2 = mod_pfx_channel[2];
    fake_calls.clear();
    // The first argument says whether the master slot takes part, the second whether the channels
    // move too. Without the master, slot 0 moves to 1, slot 1 to 2 and slot 2 to 0.
    mod_slot_roll(0, 1);
    // Module a sits in slots 0 and 3 but is told once, while the posteffects are told three times,
    // once for each rolled slot.
    EXPECT_EQ(fake_order(), "abPPP");
    for (const fake_call& c : fake_calls) {
        EXPECT_EQ(c.cmd, MOD_CMD_ROLLED);
        EXPECT_EQ(c.roll_master, 0);
    }
    EXPECT_STREQ(mod_slots[0].name, "right");
    EXPECT_STREQ(mod_slots[1].name, "down");
    EXPECT_STREQ(mod_slots[2].name, "up");
    EXPECT_STREQ(mod_slots[3].name, "master");
    EXPECT_EQ(mod_slots[0].module, 1);
    // Unlike a swap, a roll moves the record as a whole, so the name and the instance pointer
    // travel with the module. Code that keeps a buffer pointer per slot number is out of date
    // afterwards.
    EXPECT_EQ(mod_slots[0].instance, inst2);
    EXPECT_EQ(mod_slots[1].module, 0);
    EXPECT_EQ(mod_pfx_channel[0], ch2);
    EXPECT_EQ(mod_pfx_channel[1], ch0);
}

TEST_F(ModSlotTest, RollWithMasterTakesFourSlots)
{
    place(3, 1);
    fake_calls.clear();
    // Any non-zero first argument includes the master: 7 goes in and the module sees roll_master
    // as 1. Slot 3 then wraps round to slot 0, and slots from 4 on do not take part.
    mod_slot_roll(7, 0);
    ASSERT_EQ(fake_order(), "b");
    EXPECT_EQ(fake_calls[0].roll_master, 1);
    EXPECT_STREQ(mod_slots[0].name, "master");
    EXPECT_STREQ(mod_slots[3].name, "right");
    EXPECT_EQ(mod_slots[0].module, 1);
    EXPECT_STREQ(mod_slots[4].name, "tool");
}

TEST_F(ModSlotTest, StateCopiesBetweenInstanceAndModule)
{
    place(1, 0);
    mod_slots[1].instance[0] = 0x12;
    // A module has one state block, whatever number of slots it sits in. This call copies the
    // slot's instance into that block, and mod_slot_state_from_module copies it back.
    mod_slot_state_to_module(1);
    EXPECT_EQ(fake_block('a')[0], 0x12);
    fake_block('a')[1] = 0x34;
    mod_slot_state_from_module(1);
    EXPECT_EQ(mod_slots[1].instance[1], 0x34);
}

TEST_F(ModSlotTest, ChannelRecordsLoadStoreAndReset)
{
    memset(mod_pfx_channel[2], 0x21, sizeof(pfx_record));
    mod_pfx_channel_load(2);
    EXPECT_EQ(((uint8_t*)mod_pfx_work)[0], 0x21);
    ((uint8_t*)mod_pfx_work)[0] = 0x65;
    // The record is loaded from channel 2 and stored to channel 3, so the changed byte can reach
    // channel 3 only through the working record.
    mod_pfx_channel_store(3);
    EXPECT_EQ(((uint8_t*)mod_pfx_channel[3])[0], 0x65);

    fake_calls.clear();
    fake_of('P').result = 3;
    fake_of('P').default_byte = 0x4D;
    // The reset goes to the posteffects with the channel number as slot. Its result is kept in
    // mod_slots[2], and the channel then holds the defaults left in the working record.
    mod_pfx_channel_reset(2);
    ASSERT_EQ(fake_order(), "P");
    EXPECT_EQ(fake_calls[0].cmd, MOD_CMD_RESET);
    EXPECT_EQ(fake_calls[0].slot, 2);
    EXPECT_EQ(mod_slots[2].result, 3);
    EXPECT_EQ(((uint8_t*)mod_pfx_channel[2])[0], 0x4D) << "the working record's defaults";
}

TEST_F(ModSlotTest, PosteffectsCallUsesTheChannelView)
{
    mod_input.view_x[4] = 31;
    module_ctx ctx{};
    fake_of('P').result = 6;
    // The result is both returned and stored in the slot. Channel 1 reads view 4, the same slot +
    // 3 rule that modules follow.
    EXPECT_EQ(mod_pfx_call(1, MOD_CMD_INPUT, &ctx), 6);
    ASSERT_EQ(fake_order(), "P");
    EXPECT_EQ(fake_calls[0].env_x, 31);
    EXPECT_EQ(fake_calls[0].instance, mod_pfx_channel[1]);
    EXPECT_EQ(mod_slots[1].result, 6);
}

// Every command but a parameter line gets a fresh environment with the
// channel's own view; a parameter line keeps the caller's (none, or the
// one given), and the caller's comes back after every call.
TEST_F(ModSlotTest, PosteffectsCallGivesAFreshEnvironmentToAllButLines)
{
    mod_input.view_x[5] = 47;
    mod_input.kind = MOD_EVENT_KEY_DOWN;
    mod_env own{};
    // The caller's x of -9 differs from the view's 47, so a record that was passed through by
    // mistake would be noticed.
    own.x = -9;
    const struct {
        uint8_t cmd;
        mod_env* given;
        bool fresh;
    } cases[] = {
        {MOD_CMD_INPUT, nullptr, true},        {MOD_CMD_INPUT, &own, true},
        {MOD_CMD_RENDER, nullptr, true},       {MOD_CMD_TICK, &own, true},
        {MOD_CMD_RESET, nullptr, true},        {MOD_CMD_SAVE, nullptr, true},
        {MOD_CMD_PLACED, &own, true},          {MOD_CMD_LOAD_LINE, nullptr, false},
        {MOD_CMD_LOAD_LINE, &own, false},
    };
    for (const auto& c : cases) {
        fake_calls.clear();
        module_ctx ctx{};
        ctx.env = c.given;
        mod_pfx_call(2, c.cmd, &ctx);
        ASSERT_EQ(fake_order(), "P") << (int)c.cmd;
        // The context pointer is put back in both kinds of case, including when the caller gave
        // none, so a context can be reused without pointing at a finished call's record.
        EXPECT_EQ(ctx.env, c.given) << (int)c.cmd;
        EXPECT_EQ(fake_calls[0].slot, 2) << (int)c.cmd;
        EXPECT_EQ(fake_calls[0].instance, mod_pfx_channel[2]) << (int)c.cmd;
        if (c.fresh) {
            ASSERT_NE(fake_calls[0].env, nullptr) << (int)c.cmd;
            EXPECT_NE(fake_calls[0].env, c.given) << (int)c.cmd;
            EXPECT_EQ(fake_calls[0].env_x, 47) << (int)c.cmd;
            EXPECT_EQ(fake_calls[0].env_kind, MOD_EVENT_KEY_DOWN) << (int)c.cmd;
        } else {
            EXPECT_EQ(fake_calls[0].env, c.given) << (int)c.cmd;
        }
    }
}

// Slot, channel and module numbers come from scripts, event logs and key
// bindings: out of range they change nothing.
TEST_F(ModSlotTest, OutOfRangeNumbersAreRefused)
{
    place(0, 0);
    place(1, 1);
    fake_calls.clear();
    // The slot records are compared byte for byte at the end, so a change to any field in any slot
    // counts as a failure.
    mod_slot saved[MOD_SLOTS];
    memcpy(saved, mod_slots, sizeof saved);
    module_ctx ctx{};
    // 6 is the first number past the last slot, and the others probe a negative value, the largest
    // byte and a large integer.
    for (int32_t s : {-1, 6, 255, 100000}) {
        mod_slot_call(s, MOD_CMD_INPUT, &ctx);
        mod_slot_release(s);
        mod_slot_reset(s);
        mod_slot_state_to_module(s);
        mod_slot_state_from_module(s);
        EXPECT_EQ(mod_pfx_call(s, MOD_CMD_INPUT, &ctx), 0);
        mod_pfx_channel_load(s);
        mod_pfx_channel_store(s);
        mod_pfx_channel_reset(s);
    }
    // Number 4 is a valid slot but not a valid channel, so the posteffects calls need their own,
    // lower limit.
    EXPECT_EQ(mod_pfx_call(4, MOD_CMD_INPUT, &ctx), 0);
    for (uint8_t s : {6, 9, 255}) {
        mod_slot_copy(0, s, 1);
        // A source number out of range is not the same as an empty source: slot 1 must keep its
        // module here, whereas a copy from an empty slot would release it.
        mod_slot_copy(s, 1, 1);
        mod_slot_swap(0, s, 1);
        mod_slot_swap(s, 1, 1);
    }
    EXPECT_TRUE(fake_calls.empty());
    EXPECT_EQ(memcmp(saved, mod_slots, sizeof saved), 0);
}

TEST_F(ModSlotTest, ModuleNumbersOutsideTheTableCountAsEmpty)
{
    for (int32_t m : {-5, 3, 4, 55, 1 << 30}) {
        mod_slots[2].module = m;
        module_ctx ctx{};
        mod_slot_call(2, MOD_CMD_INPUT, &ctx);
        mod_slot_reset(2);
        mod_slot_state_to_module(2);
        mod_slot_copy(2, 1, 0);
        // The bad number is not carried over by the copy; the destination is left holding
        // MOD_NONE.
        EXPECT_EQ(mod_slots[1].module, MOD_NONE);
        mod_slots[2].module = m;
        mod_slot_swap(2, 0, 0);
        mod_slot_swap(0, 2, 0);
    }
    EXPECT_TRUE(fake_calls.empty());
}

TEST_F(ModSlotTest, TheModuleTableHoldsEveryRow)
{
    struct row {
        const char* name;
        const char* short_name;
        uint8_t kind;
    };
    // Row order is part of what is checked, since slots refer to modules by row number. If the
    // table grows and this list does not, the added entries here are null and the name checks
    // fail.
    static const row rows[MOD_TABLE_ROWS] = {
        {"black", "black", 1}, {"korvalt", "korvalt", 1}, {"rotozoom", "rotozum", 1}, {"alfapic", "alfapic", 1},
        {"tq-3d", "tq-3d", 1}, {"shaders", "shaders", 2}, {"colors", "colors", 2}, {"launchpad", "launchp", 2},
        {"painter", "painter", 2}, {"painter", "painter", 1}, {"gifmaker", "gifmake", 2}, {"browser", "browser", 2},
        {"clipboard", "clipbrd", 2}, {"generators", "generat", 2}, {"shifter", "shifter", 1}, {"render", "render", 1},
        {"capture", "capture", 1}, {"picblur", "picblur", 1}, {"aviplay", "aviplay", 1}, {"picliner", "picline", 1},
        {"picblock", "picblck", 1}, {"picslicer", "picslic", 1}, {"picwave", "picwave", 1}, {"picmaze", "picmaze", 1},
        {"picplasma", "picplsm", 1}, {"tq-schm", "tq-schm", 1}, {"copper", "copper", 1}, {"banner", "banner", 1},
        {"slider", "slider", 1}, {"mtadist", "mtadist", 1}, {"spectrum", "spectrm", 1}, {"ms-dos", "ms-dos", 1},
        {"typer", "typer", 1}, {"plasma", "plasma", 1}, {"curves", "curves", 1}, {"poemviz", "poemviz", 1},
        {"nightmural", "nightmural", 1}, {"needlewood", "needlewood", 1}, {"strings", "strings", 1},
        {"vectvid", "vectvid", 1}, {"extra3d", "extra3d", 1}, {"scratch", "scratch", 1}, {"vexlogo", "vexlog", 1},
        {"particles", "particl", 1}, {"lumatron", "lumatrn", 1}, {"genetron", "genetrn", 1}, {"crypto", "crypto", 1},
        {"geoplay", "geoplay", 1}, {"btcriver", "btcriver", 1}, {"cubrik", "cubrik", 1}, {"izocube", "izocube", 1},
        {"noise", "noise", 1}, {"gridconnect", "gridcon", 1}, {"b20", "b20", 1}, {"b20intro", "b20intro", 1},
    };
    for (int i = 0; i < MOD_TABLE_ROWS; i++) {
        const module_desc& d = mod_table_rows[i];
        ASSERT_NE(d.proc, nullptr) << i;
        EXPECT_STREQ(d.name, rows[i].name) << i;
        EXPECT_STREQ(d.short_name, rows[i].short_name) << i;
        EXPECT_EQ(d.kind, rows[i].kind) << i;
        // Row 1 is the one row that is initialised whether or not a key enables it.
        EXPECT_EQ(d.load_state, i == 1 ? MOD_INIT_ALWAYS : MOD_NOT_LOADED) << i;
    }
    EXPECT_EQ(mod_table_rows[8].proc, mod_table_rows[9].proc) << "both painter rows share one entry";
    // One more row follows the counted ones, with null entry and null name, and closes the table.
    EXPECT_EQ(mod_table_rows[MOD_TABLE_ROWS].proc, nullptr);
    EXPECT_EQ(mod_table_rows[MOD_TABLE_ROWS].name, nullptr);

    // The fixture points mod_table at the fake rows, and mod_row looks up through that pointer, so
    // the real table has to be selected first. Row 54 is the last valid one.
    mod_table = mod_table_rows;
    EXPECT_EQ(mod_row(54), &mod_table_rows[54]);
    EXPECT_EQ(mod_row(55), nullptr);
    EXPECT_EQ(mod_row(-1), nullptr);
}

}  // namespace
