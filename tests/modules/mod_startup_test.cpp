/*
 * Checks how modules are brought up and shut down, driven by configuration keys. mod_init_all
 * sends the init command to the enabled rows, sends a second command to those that loaded, and
 * allocates the instance buffers; mod_init_posteffects then sets up the posteffects separately,
 * and mod_shutdown_all undoes both. Keys and fake behaviour have to be set before mod_init_all
 * runs, since it acts on them as it goes through the table. Results are read from the logged
 * calls, from the fields of mod_table and from captured log lines.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "app/engine_state.h"
#include "app/log.h"
#include "app/mem.h"
#include "config/confman.h"
#include "gfx/picture.h"
#include "mod_fake.h"
#include "modules/mod_slot.h"
#include "modules/mod_startup.h"
#include "modules/mod_table.h"
#include "posteffects/pfx_record.h"
#include "r3d/r3d_aux.h"
#include "tests/log_capture.h"

namespace {

// Rows: 0 fa (a), 1 logo (b, always initialised), 2 fc (c), 3 tl (t, tool), 4 tk (d, tool).
struct ModStartupTest : ModHostTest {
    void SetUp() override
    {
        ModHostTest::SetUp();
        fake_table_set({{'a', "fa", MOD_KIND_SOURCE, 0},
                        {'b', "logo", MOD_KIND_SOURCE, MOD_INIT_ALWAYS},
                        {'c', "fc", MOD_KIND_SOURCE, 0},
                        {'t', "tl", MOD_KIND_TOOL, 0},
                        {'d', "tk", MOD_KIND_TOOL, 0}});
        // Both globals outlive a test, so they are cleared here and again in TearDown. A countdown
        // left over would make an allocation fail in some later test.
        error_flag = 0;
        mem_fail_countdown = 0;
    }
    void TearDown() override
    {
        mem_fail_countdown = 0;
        error_flag = 0;
        ModHostTest::TearDown();
    }
    // Reduces the call log to one command and joins the letters of the modules that got it, so two
    // commands can be checked separately.
    std::string order_of(uint8_t cmd)
    {
        std::string s;
        for (const fake_call& c : fake_calls_cmd(cmd))
            s += c.who;
        return s;
    }
};

TEST_F(ModStartupTest, EnabledRowsLoadAndHearWhenAllAreReady)
{
    confman_add_line("source_fa");
    confman_add_line("tool_tl");
    confman_add_line("source_tl");   // the wrong word for a tool enables nothing
    confman_add_line("source_nosuchrow");
    fake_of('t').tool_flag = 1;
    ASSERT_EQ(mod_init_all(), 1);
    // Row b has no key here but is initialised anyway because of MOD_INIT_ALWAYS. It is left out
    // of the second round because it does not count as loaded.
    EXPECT_EQ(order_of(MOD_CMD_INIT), "abt");
    EXPECT_EQ(order_of(MOD_CMD_INIT_DONE), "at");
    EXPECT_EQ(fake_order(), "abtat") << "every command 0 comes before the first command 13";
    EXPECT_STREQ(fake_calls[0].name, "fa");
    EXPECT_STREQ(fake_calls[4].name, "tl");
    EXPECT_EQ(mod_table[0].load_state, MOD_LOADED);
    EXPECT_EQ(mod_table[1].load_state, MOD_NOT_LOADED);
    EXPECT_EQ(mod_table[2].load_state, MOD_NOT_LOADED);
    EXPECT_EQ(mod_table[3].load_state, MOD_LOADED);
    // The flag a tool raises during its init is added to the kind field, so code that tests the
    // kind must mask it instead of comparing for equality.
    EXPECT_EQ(mod_table[3].kind, MOD_KIND_TOOL | MOD_KIND_TOOL_FLAG);
    EXPECT_EQ(mod_table[0].state_block, fake_block('a'));
    EXPECT_EQ(mod_table[0].state_size, 8);
    // Only the loaded tool is counted; the loaded source fa is not.
    EXPECT_EQ(mod_tool_count, 1);
}

TEST_F(ModStartupTest, SourcesOffInitialisesOnlyTheAlwaysRow)
{
    confman_add_line("source_fa");
    confman_add_line("tool_tl");
    // This key overrides the two enabling keys above it, for the tool as well as for the source.
    confman_add_line("sources_off");
    fake_of('b').state_size = 40;
    ASSERT_EQ(mod_init_all(), 1);
    EXPECT_EQ(fake_order(), "b");
    EXPECT_EQ(mod_table[1].load_state, MOD_NOT_LOADED);
    EXPECT_EQ(mod_state_max, 40) << "the instance buffers still get that row's size";
    for (const mod_slot& s : mod_slots) {
        ASSERT_NE(s.instance, nullptr);
        for (int i = 0; i < 40; i++)
            ASSERT_EQ(s.instance[i], 0) << "instance buffers start zero-filled";
    }
    ASSERT_NE(mod_swap_scratch, nullptr);
}

TEST_F(ModStartupTest, AlwaysRowWithItsKeyLoadsWithoutMessageAndStaysNotLoaded)
{
    confman_add_line("source_logo");
    LogCapture log;
    // The row's own key changes nothing: it is initialised once, as without the key, and is still
    // not marked as loaded.
    ASSERT_EQ(mod_init_all(), 1);
    EXPECT_EQ(order_of(MOD_CMD_INIT), "b");
    EXPECT_TRUE(log.lines().empty()) << "no loading message";
    EXPECT_EQ(mod_table[1].load_state, MOD_NOT_LOADED);
    EXPECT_EQ(order_of(MOD_CMD_INIT_DONE), "");
}

TEST_F(ModStartupTest, MemoryUseIsLoggedAbove32MB)
{
    struct {
        int64_t bytes;
        int lines;
    } cases[] = {{0, 1}, {32ll << 20, 1}, {(33ll << 20) - 1, 1}, {33ll << 20, 2}, {500ll << 20, 2}};
    // Use is counted in whole megabytes and reported when it is above 32. One byte less than 33 MB
    // still counts as 32 and gives no line, while exactly 33 MB does.
    for (auto& c : cases) {
        // The table is set up again for each case, because the previous mod_init_all left the row
        // marked as loaded.
        fake_table_set({{'a', "fa", MOD_KIND_SOURCE, 0}});
        confman_clear();
        confman_add_line("source_fa");
        fake_of('a').init_bytes = c.bytes;
        LogCapture log;
        ASSERT_EQ(mod_init_all(), 1);
        auto lines = log.lines();
        EXPECT_EQ((int)lines.size(), c.lines) << c.bytes;
        EXPECT_EQ(lines_with(lines, "SOURCE > fa < loading"), 1) << c.bytes;
        EXPECT_EQ(lines_with(lines, "SOURCE > fa < use "), c.lines - 1) << c.bytes;
    }
    // The always row is not loaded, so its use is never reported.
    fake_table_set({{'b', "logo", MOD_KIND_SOURCE, MOD_INIT_ALWAYS}});
    fake_of('b').init_bytes = 100ll << 20;
    LogCapture log;
    ASSERT_EQ(mod_init_all(), 1);
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(ModStartupTest, FailedRowsStayNotLoadedAndUncounted)
{
    confman_add_line("source_fa");
    confman_add_line("tool_tl");
    confman_add_line("tool_tk");
    fake_of('t').init_failed = 1;
    fake_of('t').state_size = 50;
    // The flag is raised by a module whose init also fails, and the kind checked below must stay
    // without it.
    fake_of('t').tool_flag = 1;
    fake_of('d').init_failed = 1;
    LogCapture log;
    ASSERT_EQ(mod_init_all(), 1);
    auto lines = log.lines();
    EXPECT_EQ(lines.size(), 3u + 2) << "three loading lines, two skipping lines";
    EXPECT_EQ(lines_with(lines, " < loading"), 3);
    EXPECT_EQ(lines_with(lines, " < skipping due to error"), 2);
    EXPECT_EQ(mod_tool_count, 0);
    EXPECT_EQ(mod_table[3].load_state, MOD_NOT_LOADED);
    EXPECT_EQ(mod_table[3].kind, MOD_KIND_TOOL);
    EXPECT_EQ(mod_table[3].state_block, nullptr);
    EXPECT_EQ(mod_state_max, 50) << "a failed row's size still counts";
    // Module b was initialised but is not loaded, and t and d failed, so a alone hears that all
    // are ready.
    EXPECT_EQ(order_of(MOD_CMD_INIT_DONE), "a");
}

TEST_F(ModStartupTest, OnlyTheToolThatSetsTheFlagIsMarked)
{
    confman_add_line("tool_tl");
    confman_add_line("tool_tk");
    fake_of('t').tool_flag = 1;
    ASSERT_EQ(mod_init_all(), 1);
    EXPECT_EQ(mod_table[3].kind, MOD_KIND_TOOL | MOD_KIND_TOOL_FLAG);
    // Row 4 is initialised after row 3. If the flag raised by t were not cleared between the two
    // calls, this row would be marked as well.
    EXPECT_EQ(mod_table[4].kind, MOD_KIND_TOOL);
    EXPECT_EQ(mod_tool_count, 2);
}

TEST_F(ModStartupTest, OvercontrolKeys)
{
    struct {
        std::vector<const char*> keys;
        // The expected value is a table row. In the third case the key for fc is added last, yet
        // row 3 wins over row 2, so table order decides and not the order of the keys. A tool also
        // uses the "source_" prefix for this key.
        int32_t expected;
    } cases[] = {
        {{"source_fa", "source_fa_overcontrol"}, 0},   // row 0 means none
        {{"source_fc", "source_fc_overcontrol"}, 2},
        {{"source_fc", "tool_tl", "source_tl_overcontrol", "source_fc_overcontrol"}, 3},   // the later row wins
        {{"source_fc_overcontrol"}, 0},   // the row itself is not enabled
        {{"source_logo_overcontrol"}, 1},  // the always row initialises
    };
    for (auto& c : cases) {
        confman_clear();
        for (const char* k : c.keys)
            confman_add_line(k);
        // Cleared for each case, so that an expected row cannot be a value left by the case
        // before.
        mod_overcontrol = 0;
        fake_table_set({{'a', "fa", MOD_KIND_SOURCE, 0},
                        {'b', "logo", MOD_KIND_SOURCE, MOD_INIT_ALWAYS},
                        {'c', "fc", MOD_KIND_SOURCE, 0},
                        {'t', "tl", MOD_KIND_TOOL, 0}});
        ASSERT_EQ(mod_init_all(), 1);
        EXPECT_EQ(mod_overcontrol, c.expected) << c.keys.back();
    }
}

TEST_F(ModStartupTest, FailedInstanceBuffersStopStartUp)
{
    confman_add_line("source_fa");
    // The countdown makes the n-th allocation fail. One buffer per slot plus the swap scratch
    // gives MOD_SLOTS + 1 allocations, so each of them fails once.
    for (int failing = 1; failing <= MOD_SLOTS + 1; failing++) {
        mem_fail_countdown = failing;
        EXPECT_EQ(mod_init_all(), 0) << failing;
        EXPECT_EQ(error_flag.load(), 1);
        // Buffers obtained before the failing one are given up too, so after a failure the
        // pointers are all null rather than partly set.
        for (const mod_slot& s : mod_slots)
            EXPECT_EQ(s.instance, nullptr);
        EXPECT_EQ(mod_swap_scratch, nullptr);
        error_flag = 0;
    }
    // The slot operations then copy nothing and crash nowhere.
    ASSERT_EQ(mod_init_posteffects(), 1);
    mod_slots[0].module = 0;
    mod_slot_reset(0);
    mod_slot_copy(0, 1, 1);
    mod_slot_swap(0, 2, 1);
    mod_slot_state_to_module(1);
    mod_layer_render(0, &frame_a_ptr);
    // The swap still exchanges the slot records without a scratch buffer: row 0 moved from slot 0
    // to slot 2, and just the state bytes were skipped.
    EXPECT_EQ(mod_slots[2].module, 0);
}

TEST_F(ModStartupTest, PosteffectsStartUp)
{
    fake_of('P').state_size = (int32_t)sizeof(pfx_record);
    LogCapture log;
    ASSERT_EQ(mod_init_posteffects(), 1);
    EXPECT_EQ(log.lines(),
              (std::vector<std::string>{"> posteffects < init", ". loading combos", "> 3dsystem < init"}));
    std::string cmds;
    // Each command becomes one digit, which works for commands below 10. The string reads as one
    // command 0 followed by five of command 1.
    for (const fake_call& c : fake_calls_of('P'))
        cmds += (char)('0' + c.cmd);
    EXPECT_EQ(cmds, "011111");
    for (int c = 0; c < MOD_CHANNELS; c++)
        ASSERT_NE(mod_pfx_channel[c], nullptr);
    // The posteffects' own state block serves as the working record that channels are loaded into
    // and stored from.
    EXPECT_EQ(mod_pfx_work, fake_block('P'));
    EXPECT_EQ(mod_pfx_record_size, (int32_t)sizeof(pfx_record));
}

TEST_F(ModStartupTest, PictureNoticeReachesLoadedRows)
{
    confman_add_line("source_fc");
    confman_add_line("tool_tk");
    ASSERT_EQ(mod_init_all(), 1);
    fake_calls.clear();
    picture pic{};
    // Sources and tools are both told, in table order. The always row was initialised too but does
    // not hear of the picture, because it is not loaded.
    mod_notify_picture(0, &pic);
    ASSERT_EQ(fake_order(), "cd");
    EXPECT_EQ(fake_calls[0].cmd, MOD_CMD_PICTURE_ADDED);
    EXPECT_EQ(fake_calls[0].picture_item, &pic);
    EXPECT_EQ(fake_calls[0].picture_flag, 0);
    EXPECT_STREQ(fake_calls[1].name, "tk");
}

TEST_F(ModStartupTest, ShutdownNullsTheStateBlocksOfLoadedRows)
{
    confman_add_line("source_fa");
    confman_add_line("source_logo");
    confman_add_line("source_fc");
    fake_of('c').init_failed = 1;
    ASSERT_EQ(mod_init_all(), 1);
    ASSERT_EQ(mod_init_posteffects(), 1);
    // Allocated here so that shutdown has something to dispose of; the pointer must be null
    // afterwards.
    r3d_aux_buffer = malloc(64);
    fake_calls.clear();
    mod_shutdown_all();
    EXPECT_EQ(fake_order(), "aP") << "the always row and the failed row are skipped";
    EXPECT_EQ(fake_calls[0].cmd, MOD_CMD_SHUTDOWN);
    EXPECT_EQ(fake_calls[1].cmd, MOD_CMD_SHUTDOWN);
    EXPECT_EQ(mod_table[0].load_state, MOD_NOT_LOADED);
    EXPECT_EQ(mod_table[0].state_block, nullptr);
    EXPECT_EQ(mod_table[0].state_size, 0);
    EXPECT_EQ(r3d_aux_buffer, nullptr);

    // A later state copy of that module copies nothing.
    mod_slots[1].module = 0;
    mod_slots[1].instance[0] = 0x66;
    // Slot 1 still names row 0, whose state block is now null and whose size is 0. Both copies
    // must stop at that, which leaves the slot's byte at 0x66.
    mod_slot_state_to_module(1);
    mod_slot_state_from_module(1);
    EXPECT_EQ(mod_slots[1].instance[0], 0x66);
    fake_calls.clear();
    mod_shutdown_all();
    // A second shutdown finds no loaded row, so no module is told twice, but the posteffects get
    // the command each time.
    EXPECT_EQ(fake_order(), "P");
}

}  // namespace
