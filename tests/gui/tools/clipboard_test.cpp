// The clipboard tool on a test module table: the snapshot's buffers (all or
// none, taken once), the paste of slots, channels and the mixer with the
// commands the modules hear, the links, and the panel.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/engine_state.h"
#include "app/mem.h"
#include "gui/tools/tool_clipboard.h"
#include "mixer/mixer.h"
#include "modules/mod_slot.h"
#include "modules/mod_table.h"
#include "tests/gui/gui_fixture.h"
#include "tests/gui/panel_wiring.h"
#include "tests/gui/tools/tool_panel_area.h"
#include "tests/log_capture.h"
#include "tests/mod_host_state.h"

namespace {

// Larger than both modules' state sizes in rows (8 and 12), so an instance has bytes beyond the
// module's state and a paste that copies too much can be seen.
#define INSTANCE_BYTES 16
#define RECORD_BYTES 24

struct heard {
    char who;   // 'a', 'b' the modules, 'p' the posteffects engine
    uint8_t cmd;
    uint8_t slot;
};

// Global because the module procedures are plain functions with no access to the fixture. It
// outlives a test, so SetUp clears it.
std::vector<heard> calls;

void module_a(uint8_t cmd, module_ctx* ctx)
{
    calls.push_back({'a', cmd, ctx->slot});
}
void module_b(uint8_t cmd, module_ctx* ctx)
{
    calls.push_back({'b', cmd, ctx->slot});
}
void pfx(uint8_t cmd, module_ctx* ctx)
{
    calls.push_back({'p', cmd, ctx->slot});
}

// Each call becomes procedure, command, "@" and slot: command 7 to module a in slot 0 reads "a7@0
// ". The trailing space is part of the strings the tests compare.
std::string heard_text()
{
    std::string s;
    for (const heard& h : calls)
        s += std::string(1, h.who) + std::to_string(h.cmd) + "@" + std::to_string(h.slot) + " ";
    return s;
}

// Points the host's globals at a two-module table, small instance buffers and channel records, and
// puts them back afterwards. A test fills slots, copies, then changes the live state so that a
// paste can be told from no paste. It pastes either directly or through the link and tick(), and
// reads the order of commands from calls.
struct Clipboard : GuiFixture {
    // A module's number is its row index, 0 for a and 1 for b; the empty row ends the table.
    module_desc rows[3] = {
        {module_a, "a", "a", MOD_KIND_SOURCE, MOD_LOADED, nullptr, nullptr, nullptr, 8},
        {module_b, "b", "b", MOD_KIND_SOURCE, MOD_LOADED, nullptr, nullptr, nullptr, 12},
        {},
    };
    uint8_t instances[MOD_SLOTS][INSTANCE_BYTES] = {};
    // The rows are cast to pfx_record pointers. RECORD_BYTES is a multiple of 8, so each row keeps
    // the alignment of the first.
    alignas(8) uint8_t records[MOD_CHANNELS][RECORD_BYTES] = {};
    mod_host_saved host;
    pfx_record* channels0[MOD_CHANNELS];
    // This and the other initialized copies are taken when the fixture is constructed, before
    // SetUp replaces the globals.
    int32_t record_size0 = mod_pfx_record_size;
    int32_t state_max0 = mod_state_max;
    mixer_state_rec mixer0;
    uint8_t request0 = clipboard_paste_request;

    void SetUp() override
    {
        GuiFixture::SetUp();
        host.save();
        memcpy(channels0, mod_pfx_channel, sizeof channels0);
        memcpy((void*)&mixer0, (void*)&mixer_state, sizeof mixer0);
        mod_table = rows;
        mod_pfx_proc = pfx;
        mod_state_max = INSTANCE_BYTES;
        mod_pfx_record_size = RECORD_BYTES;
        for (int32_t s = 0; s < MOD_SLOTS; s++) {
            mod_slots[s].module = MOD_NONE;
            mod_slots[s].instance = instances[s];
        }
        for (int32_t c = 0; c < MOD_CHANNELS; c++) {
            mod_pfx_channel[c] = (pfx_record*)records[c];
            // Channel c is filled with 0x40 + c, so a pasted record tells its source: 0x42 came
            // from channel 2.
            memset(records[c], 0x40 + c, RECORD_BYTES);
        }
        clipboard_paste_request = 0;
        module_ctx ctx{};
        tool_clipboard_proc(MOD_CMD_INIT, &ctx);
        tool_clipboard_proc(MOD_CMD_RESET, &ctx);
        calls.clear();
    }
    void TearDown() override
    {
        // The next test must start without a snapshot: one expects a paste to be refused, another
        // measures the bytes a first copy takes.
        tool_clipboard_forget();
        tool_clipboard_defaults();
        host.restore();
        memcpy(mod_pfx_channel, channels0, sizeof channels0);
        memcpy((void*)&mixer_state, (void*)&mixer0, sizeof mixer0);
        mod_pfx_record_size = record_size0;
        mod_state_max = state_max0;
        clipboard_paste_request = request0;
        GuiFixture::TearDown();
    }
    // Slot s holds module m with its instance bytes all v.
    void fill(int32_t s, int32_t m, uint8_t v)
    {
        mod_slots[s].module = m;
        memset(instances[s], v, INSTANCE_BYTES);
    }
    // The engine tick's part: a requested paste, then the request cleared.
    static void tick()
    {
        if (clipboard_paste_request) {
            tool_clipboard_paste();
            clipboard_paste_request = 0;
        }
    }
};

TEST_F(Clipboard, TheRowAndTheStateBlock)
{
    const module_desc* row = nullptr;
    // Searches mod_table_rows, not mod_table, which SetUp has pointed at the fixture's own rows.
    for (int32_t i = 0; mod_table_rows[i].proc; i++)
        if (!strcmp(mod_table_rows[i].name, "clipboard"))
            row = &mod_table_rows[i];
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->proc, tool_clipboard_proc);
    EXPECT_STREQ(row->short_name, "clipbrd");
    EXPECT_EQ(row->kind, MOD_KIND_TOOL);
    for (uint8_t cmd : {MOD_CMD_INIT, MOD_CMD_RESET, MOD_CMD_TICK, MOD_CMD_STATE_PASTED}) {
        // A fresh context for each command, so the block and size cannot be left over from the
        // command before.
        module_ctx ctx{};
        tool_clipboard_proc(cmd, &ctx);
        EXPECT_EQ(ctx.state_block, &clipboard_block);
        EXPECT_EQ(ctx.state_size, (int32_t)sizeof(clipboard_state));
    }
    EXPECT_EQ(sizeof(clipboard_state), 17u);
    // Command 1's defaults.
    memset(&clipboard_block, 1, sizeof clipboard_block);
    module_ctx ctx{};
    tool_clipboard_proc(MOD_CMD_RESET, &ctx);
    // Each target chooses the source of its own number; the nine switches after the two choice
    // arrays are off.
    const uint8_t want[17] = {0, 1, 2, 3, 0, 1, 2, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(memcmp(&clipboard_block, want, sizeof want), 0);
}

TEST_F(Clipboard, PasteBeforeCopyLeavesNoRequest)
{
    fill(0, 0, 0x11);
    // Two switches are on, so it is the missing snapshot that holds the paste back, not an empty
    // selection.
    clipboard_block.paste_src[0] = 1;
    clipboard_block.paste_mixer = 1;
    tool_clipboard_link(1);
    EXPECT_EQ(clipboard_paste_request, 0);
    // A paste without a snapshot changes nothing.
    tool_clipboard_paste();
    EXPECT_EQ(mod_slots[0].module, 0);
    EXPECT_TRUE(calls.empty());
    // Other indices do nothing.
    tool_clipboard_link(2);
    tool_clipboard_link(-1);
    EXPECT_EQ(clipboard_store.have_copy, 0);
    EXPECT_EQ(clipboard_paste_request, 0);
}

TEST_F(Clipboard, ACopiedEmptySlotEmptiesTheTarget)
{
    fill(0, 0, 0x11);
    tool_clipboard_link(0);
    EXPECT_EQ(clipboard_store.src_module[1], MOD_NONE);
    // Target 0 takes copied slot 1, which was empty at the time of the copy.
    clipboard_block.src_choice[0] = 1;
    clipboard_block.paste_src[0] = 1;
    tool_clipboard_link(1);
    EXPECT_EQ(clipboard_paste_request, 1);
    tick();
    EXPECT_EQ(mod_slots[0].module, MOD_NONE);
    // The module that held the slot is released; nothing else is told.
    EXPECT_EQ(heard_text(), "a7@0 ");
}

TEST_F(Clipboard, AllSwitchesOffConsumeTheRequest)
{
    fill(0, 0, 0x11);
    fill(2, 1, 0x22);
    tool_clipboard_link(0);
    // Slot 0, the mixer and channel 1 now differ from the snapshot. A paste that ignored its
    // switch would bring back 0x11 in slot 0 or 0x41 in channel 1.
    fill(0, 1, 0x33);
    mixer_state.cross_fade = 77;
    memset(records[1], 0x99, RECORD_BYTES);
    tool_clipboard_link(1);
    tick();
    EXPECT_EQ(clipboard_paste_request, 0);
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(mod_slots[0].module, 1);
    EXPECT_EQ(instances[0][0], 0x33);
    EXPECT_EQ(mixer_state.cross_fade, 77);
    EXPECT_EQ(records[1][0], 0x99);
}

TEST_F(Clipboard, OneCopiedSlotIntoFourTargets)
{
    fill(0, 0, 0x11);
    fill(1, 0, 0x12);
    fill(2, 1, 0x22);
    tool_clipboard_copy();
    // All four targets choose copied slot 2, which held module 1 with bytes 0x22. Target 2 is its
    // own source, so it must be restored from the snapshot over the 0x55 written below.
    for (int32_t n = 0; n < CLIPBOARD_SLOTS; n++) {
        clipboard_block.src_choice[n] = 2;
        clipboard_block.paste_src[n] = 1;
    }
    fill(2, 0, 0x55);   // what the slot holds now does not matter
    tool_clipboard_paste();
    for (int32_t n = 0; n < CLIPBOARD_SLOTS; n++) {
        EXPECT_EQ(mod_slots[n].module, 1) << n;
        for (int32_t i = 0; i < 12; i++)
            EXPECT_EQ(instances[n][i], 0x22) << n;
        // Beyond module b's state size the target keeps its bytes.
        EXPECT_EQ(instances[n][12], n == 3 ? 0 : n == 2 ? 0x55 : n == 1 ? 0x12 : 0x11) << n;
    }
    // Each target's module released, then command 16 to the pasted one.
    EXPECT_EQ(heard_text(), "a7@0 b16@0 a7@1 b16@1 a7@2 b16@2 b16@3 ");
}

TEST_F(Clipboard, SlotsAndChannelsInTurn)
{
    fill(0, 0, 0x11);
    fill(3, 1, 0x33);
    tool_clipboard_copy();
    // Clears channel 0 after the copy, so its 0x42 below can only come from the paste.
    memset(records[0], 0, RECORD_BYTES);
    clipboard_block.src_choice[1] = 3;
    clipboard_block.paste_src[1] = 1;
    clipboard_block.pfx_choice[0] = 2;
    clipboard_block.paste_pfx[0] = 1;
    clipboard_block.pfx_choice[1] = 2;
    clipboard_block.paste_pfx[1] = 1;
    // A choice from outside the four copies pastes nothing.
    clipboard_block.pfx_choice[3] = 9;
    clipboard_block.paste_pfx[3] = 1;
    tool_clipboard_paste();
    // The paste goes index by index, the slot before the channel: index 0 pastes its channel
    // alone, index 1 its slot and then its channel. For the posteffects engine the slot in the
    // context is the channel number.
    EXPECT_EQ(heard_text(), "p16@0 b16@1 p16@1 ");
    for (int32_t c : {0, 1})
        for (uint8_t b : records[c])
            EXPECT_EQ(b, 0x42);
    EXPECT_EQ(records[3][0], 0x43);
    EXPECT_EQ(mod_slots[1].module, 1);
    EXPECT_EQ(instances[1][0], 0x33);
    // The switches stay: a second paste repeats it.
    calls.clear();
    tool_clipboard_paste();
    // Slot 1 now holds module b from the first paste, so this time it hears 7 before 16.
    EXPECT_EQ(heard_text(), "p16@0 b7@1 b16@1 p16@1 ");
}

TEST_F(Clipboard, TheMixerStateReturnsWhole)
{
    // The pattern goes 3, 10, 17 and wraps after 255 to 6. It repeats only after 256 bytes, so a
    // shifted or shortened copy does not compare equal.
    for (size_t i = 0; i < sizeof mixer_state; i++)
        ((uint8_t*)&mixer_state)[i] = (uint8_t)(i * 7 + 3);
    mixer_state_rec copied;
    memcpy((void*)&copied, (void*)&mixer_state, sizeof copied);
    tool_clipboard_copy();
    // Changes fields in several parts of the record, so restoring one part of it would not be
    // enough.
    mixer_state.cross_fade = 1;
    mixer_state.fader2_type_name[0] = 0x7e;
    mixer_state.cross_fade2_gen.freq = 1234;
    mixer_state.gen_master_level = 5;
    clipboard_block.paste_mixer = 1;
    tool_clipboard_link(1);
    tick();
    EXPECT_EQ(memcmp((void*)&mixer_state, (void*)&copied, sizeof copied), 0);
    EXPECT_TRUE(calls.empty());
}

TEST_F(Clipboard, ASecondCopyReusesTheBuffers)
{
    const int64_t before = loaded_bytes.load();
    tool_clipboard_copy();
    // Four instance and four record buffers, 4 x (16 + 24) = 160 bytes, and one mixer record. All
    // slots are empty at this first copy, so a slot's buffer has the full mod_state_max size
    // whatever the slot holds.
    const int64_t once = 4 * (INSTANCE_BYTES + RECORD_BYTES) + (int64_t)sizeof(mixer_state_rec);
    EXPECT_EQ(loaded_bytes.load() - before, once);
    // Keeps the buffer addresses; the second copy must write new contents to the same places.
    const clipboard_store_rec first = clipboard_store;
    fill(1, 0, 0x77);
    tool_clipboard_copy();
    EXPECT_EQ(loaded_bytes.load() - before, once);
    EXPECT_EQ(clipboard_store.src_state[1], first.src_state[1]);
    EXPECT_EQ(clipboard_store.mixer_copy, first.mixer_copy);
    EXPECT_EQ(clipboard_store.src_module[1], 0);
    EXPECT_EQ(clipboard_store.src_state[1][0], 0x77);
}

TEST_F(Clipboard, TheBuffersComeAllOrNone)
{
    const int64_t before = loaded_bytes.load();
    const uint8_t error0 = error_flag.load();
    // A snapshot takes nine buffers: four for slots, four for channels and one for the mixer. The
    // failure is put at the first, in the middle and at the last.
    for (int32_t fail : {1, 5, 9}) {
        SCOPED_TRACE(fail);
        mem_fail_countdown = fail;
        {
            LogCapture log;
            tool_clipboard_copy();
        }
        EXPECT_EQ(clipboard_store.have_copy, 0);
        for (int32_t n = 0; n < CLIPBOARD_SLOTS; n++) {
            EXPECT_EQ(clipboard_store.src_state[n], nullptr);
            EXPECT_EQ(clipboard_store.pfx_state[n], nullptr);
        }
        EXPECT_EQ(clipboard_store.mixer_copy, nullptr);
        // Buffers obtained before the failing one must have been given back.
        EXPECT_EQ(loaded_bytes.load(), before);
        tool_clipboard_link(1);
        EXPECT_EQ(clipboard_paste_request, 0);
    }
    // Ends the planned failures, so that the copy below shows a failed attempt does not block a
    // later one.
    mem_fail_countdown = 0;
    error_flag.store(error0);
    tool_clipboard_copy();
    EXPECT_EQ(clipboard_store.have_copy, 1);
}

std::vector<wire_row> panel_rows()
{
    clipboard_state& st = clipboard_block;
    std::vector<wire_row> rows = {
        {0, 0, GUI_KIND_CUSTOM, nullptr, 0, 0, 0},
        {1, 1, GUI_KIND_LINKS, nullptr, 0, 0, 0},
        {1, 3, GUI_KIND_LABEL, nullptr, 0, 0, 0},
        {11, 3, GUI_KIND_TOGGLE, &st.paste_mixer, 1, 0, 1},
    };
    // Each index has two lines of controls, three cells apart from the next index: the slot's at 5
    // + 3m and the channel's at 6 + 3m, so index 3 is at 14 and 15.
    for (int32_t m = 0; m < CLIPBOARD_SLOTS; m++) {
        rows.push_back({1, 5 + 3 * m, GUI_KIND_CYCLE, &st.src_choice[m], 1, 0, 3});
        rows.push_back({13, 5 + 3 * m, GUI_KIND_TOGGLE, &st.paste_src[m], 1, 0, 1});
        rows.push_back({1, 6 + 3 * m, GUI_KIND_CYCLE, &st.pfx_choice[m], 1, 0, 3});
        rows.push_back({13, 6 + 3 * m, GUI_KIND_TOGGLE, &st.paste_pfx[m], 1, 0, 1});
    }
    return rows;
}

TEST_F(Clipboard, EveryPanelControlEditsItsOwnValue)
{
    module_ctx ctx{};
    tool_clipboard_proc(MOD_CMD_BUILD_GUI, &ctx);
    ASSERT_TRUE(ctx.panel1 && ctx.panel2);
    // Two separate windows show the same block. The wiring is checked on the first, and
    // PanelPicture draws the second.
    EXPECT_NE(ctx.panel1, ctx.panel2);
    for (gui_window* p : {ctx.panel1, ctx.panel2}) {
        EXPECT_STREQ(p->name, "CLIPBOARD");
        EXPECT_EQ(p->private_items, 1);
    }
    tool_panel_area(*this, ctx.panel1);
    expect_wiring(*this, ctx.panel1, 8, 8, panel_rows(), {{&clipboard_block, sizeof clipboard_block}});
}

TEST_F(Clipboard, TheLinksCopyAndRequest)
{
    module_ctx ctx{};
    tool_clipboard_proc(MOD_CMD_BUILD_GUI, &ctx);
    tool_panel_area(*this, ctx.panel1);
    fill(2, 1, 0x22);
    // "paste" at cell 11 of row 1 (the area's origin is cell 1, 1, the
    // links' cell 1, 1 of the panel): nothing before a copy.
    mouse(8 * 13 + 4, 8 * 2 + 4, 1, 1);
    // The point is the middle of an 8-pixel cell: column 1 + 1 + 11 = 13 gives x 108, row 1 + 1 =
    // 2 gives y 20.
    mouse(8 * 13 + 4, 8 * 2 + 4, 0, 0);
    EXPECT_EQ(clipboard_paste_request, 0);
    // The same row at column 3 falls on link 0, the copy.
    mouse(8 * 3 + 4, 8 * 2 + 4, 1, 1);
    mouse(8 * 3 + 4, 8 * 2 + 4, 0, 0);
    EXPECT_EQ(clipboard_store.have_copy, 1);
    EXPECT_EQ(clipboard_store.src_module[2], 1);
    mouse(8 * 13 + 4, 8 * 2 + 4, 1, 1);
    mouse(8 * 13 + 4, 8 * 2 + 4, 0, 0);
    // No tick() runs in this test, so the request is still standing.
    EXPECT_EQ(clipboard_paste_request, 1);
}

TEST_F(Clipboard, PanelPicture)
{
    // Sets some switches and one choice away from the defaults, so the picture has controls in
    // both states.
    clipboard_block.paste_mixer = 1;
    clipboard_block.src_choice[1] = 3;
    clipboard_block.paste_src[1] = 1;
    clipboard_block.paste_pfx[3] = 1;
    module_ctx ctx{};
    tool_clipboard_proc(MOD_CMD_BUILD_GUI, &ctx);
    tool_panel_area(*this, ctx.panel2);
    expect_golden("tool_clipboard_panel", 0, 0, 8 * 48, 8 * 24);
}

}  // namespace
