// The colors and generators tools: their module rows, the one-byte state
// block, both panels built by command 11, every control wired to its value
// through the kit, and the panels' pictures.
#include <gtest/gtest.h>

#include <cstring>

#include "gui/kit/elements/gui_callback.h"
#include "gui/tool_colors.h"
#include "gui/tools/tool_generators.h"
#include "gui/win_pfx.h"
#include "mixer/mixer.h"
#include "modules/mod_slot.h"
#include "modules/mod_table.h"
#include "posteffects/pfx_proc.h"
#include "tests/gui/gui_fixture.h"
#include "tests/gui/panel_wiring.h"
#include "tests/gui/tools/tool_panel_area.h"

namespace {

// Both tools edit globals that belong to other parts of the program: the palette, the dot
// parameter sets, the mixer state and the posteffects records. The fixture saves them all, zeroes
// the mixer and points the posteffects channels at its own zeroed records, so that a control's
// write lands where the test can see it. Tests build the panels with a command, embed them in an
// area and then click, redraw and compare. TearDown puts everything back.
struct ToolPanels : GuiFixture {
    int32_t palette0[COLORS_PALETTE_COLOURS][3];
    dot_param_set dots0[COLORS_DOT_SETS];
    mixer_state_rec mixer0;
    pfx_record work0;
    pfx_record* channels0[MOD_CHANNELS];
    // Pointers and numbers are saved by their initialisers; the arrays above need memcpy in SetUp,
    // because a C array cannot be initialised from another array.
    void* work_ptr0 = mod_pfx_work;
    int32_t size0 = mod_pfx_record_size;
    int32_t channel0 = pfx_gui_channel;
    pfx_record records[PFX_CHANNELS]{};

    void SetUp() override
    {
        GuiFixture::SetUp();
        // The palette and dot sets are copied but not reset, so a test starts with the program's
        // own values, and the copies serve as the start values to check.
        memcpy(palette0, colors_palette, sizeof palette0);
        memcpy(dots0, dot_params, sizeof dots0);
        memcpy((void*)&mixer0, (void*)&mixer_state, sizeof mixer0);
        memcpy((void*)&work0, (void*)&pfx_work, sizeof work0);
        memcpy(channels0, mod_pfx_channel, sizeof channels0);
        memset((void*)&mixer_state, 0, sizeof mixer_state);
        // The first PFX_CHANNELS slots are replaced; any later module channels keep their
        // pointers.
        for (int32_t c = 0; c < PFX_CHANNELS; c++)
            mod_pfx_channel[c] = &records[c];
        mod_pfx_work = &pfx_work;
        mod_pfx_record_size = (int32_t)sizeof(pfx_record);
        pfx_gui_channel = 0;
    }
    void TearDown() override
    {
        GuiFixture::TearDown();
        memcpy(colors_palette, palette0, sizeof palette0);
        memcpy(dot_params, dots0, sizeof dots0);
        memcpy((void*)&mixer_state, (void*)&mixer0, sizeof mixer0);
        memcpy((void*)&pfx_work, (void*)&work0, sizeof work0);
        // The records are members of the fixture and go away with it, so the global channel table
        // must not keep pointing at them.
        memcpy(mod_pfx_channel, channels0, sizeof channels0);
        mod_pfx_work = work_ptr0;
        mod_pfx_record_size = size0;
        pfx_gui_channel = channel0;
    }

    // The column places the area on the screen. An area is 47 cells wide, so columns 1 and 50 put
    // two panels side by side without overlap.
    void embed(gui_window* panel, int32_t col = 1) { tool_panel_area(*this, panel, col); }
};

module_ctx build(mod_proc proc)
{
    // The context starts zeroed, so panel pointers that are not null can only come from the
    // command.
    module_ctx ctx{};
    proc(MOD_CMD_BUILD_GUI, &ctx);
    return ctx;
}

// Two distinct private windows with the title.
void expect_two_panels(const module_ctx& ctx, const char* title)
{
    // A failed ASSERT leaves only the function it stands in, here this helper; the calling test
    // goes on.
    ASSERT_TRUE(ctx.panel1 && ctx.panel2);
    EXPECT_NE(ctx.panel1, ctx.panel2);
    for (gui_window* p : {ctx.panel1, ctx.panel2}) {
        EXPECT_STREQ(p->name, title);
        EXPECT_EQ(p->private_items, 1);
    }
}

const module_desc* row_named(const char* name)
{
    // The search ends at the row with a null proc. A name that is not in the table gives null,
    // which the caller has to check before using the row.
    for (int32_t i = 0; mod_table_rows[i].proc; i++)
        if (!strcmp(mod_table_rows[i].name, name))
            return &mod_table_rows[i];
    return nullptr;
}

TEST_F(ToolPanels, RowsAnswerEveryCommandWithTheOneByteBlock)
{
    const module_desc* colors = row_named("colors");
    const module_desc* gens = row_named("generators");
    ASSERT_TRUE(colors && gens);
    EXPECT_EQ(colors->proc, tool_colors_proc);
    EXPECT_STREQ(colors->short_name, "colors");
    EXPECT_EQ(colors->kind, MOD_KIND_TOOL);
    EXPECT_EQ(gens->proc, tool_generators_proc);
    EXPECT_STREQ(gens->short_name, "generat");
    EXPECT_EQ(gens->kind, MOD_KIND_TOOL);
    for (mod_proc proc : {tool_colors_proc, tool_generators_proc}) {
        // The block is forgotten for each tool: the first command answered supplies the address,
        // and each later command must return the same one even though its context is new.
        void* block = nullptr;
        for (uint8_t cmd = 0; cmd <= MOD_CMD_STATE_PASTED; cmd++) {
            if (cmd == MOD_CMD_RENDER || cmd == MOD_CMD_SAVE || cmd == MOD_CMD_LOAD_LINE)
                continue;   // nothing of the context is read; a tool renders and saves nothing
            module_ctx ctx{};
            proc(cmd, &ctx);
            EXPECT_EQ(ctx.state_size, 1) << (int)cmd;
            ASSERT_NE(ctx.state_block, nullptr);
            if (block) {
                EXPECT_EQ(ctx.state_block, block);
            }
            block = ctx.state_block;
        }
        // Commands 4, 5 and 6 touch nothing either.
        const uint8_t before = *(uint8_t*)block;
        for (uint8_t cmd : {MOD_CMD_RENDER, MOD_CMD_SAVE, MOD_CMD_LOAD_LINE}) {
            module_ctx ctx{};
            proc(cmd, &ctx);
            EXPECT_EQ(ctx.state_size, 1);
        }
        EXPECT_EQ(*(uint8_t*)block, before);
    }
}

TEST_F(ToolPanels, ColorsStartValues)
{
    // These are the copies SetUp took before the test body ran; as TearDown undoes the edits of
    // other tests, the order of the tests does not matter.
    for (const auto& c : palette0)
        for (int32_t v : c)
            EXPECT_EQ(v, 255);
    for (const dot_param_set& d : dots0) {
        EXPECT_EQ(d.col, 0);
        EXPECT_EQ(d.size, 8);
        EXPECT_EQ(d.size_wrap, 0);
        EXPECT_EQ(d.sin, 5000);
        EXPECT_EQ(d.size_sin, 5000);
        EXPECT_EQ(d.amp + d.mul + d.zsub + d.size_amp + d.size_mul, 0);
    }
}

std::vector<wire_row> colors_rows()
{
    std::vector<wire_row> rows = {{0, 0, GUI_KIND_CUSTOM, nullptr, 0, 0, 0}};
    // The palettes stand six cells apart, at columns 1, 7, 13 and so on. Each edits one colour of
    // three 32-bit components, hence 12 bytes.
    for (int32_t n = 0; n < COLORS_PALETTE_COLOURS; n++)
        rows.push_back({1 + 6 * n, 0, GUI_KIND_PALETTE, colors_palette[n], 12, 0, 255});
    for (int32_t g = 0; g < COLORS_DOT_SETS; g++) {
        // Each dot set takes a block of five rows from row 7 on: set 0 starts at row 7, set 1 at
        // row 12, set 2 at row 17.
        const int32_t r = 7 + 5 * g;
        dot_param_set& d = dot_params[g];
        rows.push_back({1, r, GUI_KIND_NUMBER, &d.col, 4, 0, 31});
        rows.push_back({1, r + 2, GUI_KIND_NUMBER, &d.size, 4, 0, 39});
        rows.push_back({18, r, GUI_KIND_SLIDER, &d.sin, 4, 1, 20000});
        rows.push_back({18, r + 1, GUI_KIND_SLIDER, &d.amp, 4, 0, 39});
        rows.push_back({18, r + 2, GUI_KIND_SLIDER, &d.mul, 4, 1, 20000});
        rows.push_back({15, r + 3, GUI_KIND_TOGGLE, &d.size_wrap, 1, 0, 1});
        rows.push_back({33, r, GUI_KIND_SLIDER, &d.size_sin, 4, 1, 20000});
        rows.push_back({33, r + 1, GUI_KIND_SLIDER, &d.size_amp, 4, 0, 39});
        rows.push_back({33, r + 2, GUI_KIND_SLIDER, &d.size_mul, 4, 1, 20000});
        rows.push_back({33, r + 3, GUI_KIND_SLIDER, &d.zsub, 4, 1, 512});
    }
    return rows;
}

TEST_F(ToolPanels, EveryColorsControlEditsItsOwnValue)
{
    module_ctx ctx = build(tool_colors_proc);
    expect_two_panels(ctx, "TQ-COLORS");
    embed(ctx.panel1);
    // The panel edits two separate global arrays, so both are passed along with their sizes.
    expect_wiring(*this, ctx.panel1, 8, 8, colors_rows(),
                  {{colors_palette, sizeof colors_palette}, {dot_params, sizeof dot_params}});
}

TEST_F(ToolPanels, BothColorsPanelsEditTheSameValues)
{
    module_ctx ctx = build(tool_colors_proc);
    // A second command 11 hands out the same windows.
    module_ctx again = build(tool_colors_proc);
    EXPECT_EQ(again.panel1, ctx.panel1);
    EXPECT_EQ(again.panel2, ctx.panel2);
    embed(ctx.panel1, 1);
    embed(ctx.panel2, 50);
    // Area 0's dot 2 size number: one notch up.
    mouse(8 + 8, 8 + 14 * 8 + 4, 0, 0, 1);
    EXPECT_EQ(dot_params[1].size, 9);
    // The second panel still shows the old 8 here, although the shared value is already 9; its
    // text changes only when it is drawn again.
    EXPECT_EQ(cell_text(15, 51, 3), "008");
    pass();
    pass();
    EXPECT_EQ(cell_text(15, 2, 3), "009");
    EXPECT_EQ(cell_text(15, 51, 3), "009");
}

TEST_F(ToolPanels, ColorsPanelPicture)
{
    // The three components get different values, 10, 40 and 200, so a swap among them would change
    // the picture.
    colors_palette[1][2] = 200;
    colors_palette[1][1] = 40;
    colors_palette[1][0] = 10;
    dot_params[2].size_wrap = 1;
    dot_params[0].amp = 20;
    module_ctx ctx = build(tool_colors_proc);
    embed(ctx.panel1);
    expect_golden("tool_colors_panel", 0, 0, 8 * 48, 8 * 24);
}

// The record is a parameter because the lower switches belong to whichever channel is shown; the
// upper ones point into the mixer state in any case.
std::vector<wire_row> generators_rows(pfx_record& rec)
{
    gen_state* mix[5] = {&mixer_state.cross_fade_gen, &mixer_state.cross_fade2_gen, &mixer_state.cross_fade3_gen,
                         &mixer_state.gen, &mixer_state.mouse_gen};
    std::vector<wire_row> rows = {
        {0, 0, GUI_KIND_CUSTOM, nullptr, 0, 0, 0},
        {38, 1, GUI_KIND_SLIDER, &mixer_state.gen_master_level, 4, 0, 127},
        {1, 1, GUI_KIND_LABEL, nullptr, 0, 0, 0},
        {1, 3, GUI_KIND_LABEL, nullptr, 0, 0, 0},
    };
    // Five mixer generators, seven cells apart at columns 1, 8, 15, 22 and 29, each with inv in
    // row 5 and neg two rows below.
    for (int32_t i = 0; i < 5; i++) {
        rows.push_back({1 + 7 * i, 5, GUI_KIND_TOGGLE, &mix[i]->inv, 1, 0, 1});
        rows.push_back({1 + 7 * i, 7, GUI_KIND_TOGGLE, &mix[i]->neg, 1, 0, 1});
    }
    rows.push_back({1, 10, GUI_KIND_TEXT_FN, nullptr, 0, 0, 0});
    rows.push_back({1, 12, GUI_KIND_LABEL, nullptr, 0, 0, 0});
    for (int32_t i = 0; i < PFX_GEN_COUNT; i++)
        rows.push_back({1 + 7 * i, 14, GUI_KIND_TOGGLE, &rec.gens[i].inv, 1, 0, 1});
    // Unlike the mixer's switches, which are listed in pairs, the channel's come as all inv first
    // and then all neg, hence the second loop.
    for (int32_t i = 0; i < PFX_GEN_COUNT; i++)
        rows.push_back({1 + 7 * i, 16, GUI_KIND_TOGGLE, &rec.gens[i].neg, 1, 0, 1});
    return rows;
}

TEST_F(ToolPanels, EveryGeneratorsControlEditsItsOwnValue)
{
    module_ctx ctx = build(tool_generators_proc);
    expect_two_panels(ctx, "GENERATORS");
    embed(ctx.panel1);
    // The lower switches act on the channel the posteffects windows show.
    for (int32_t channel : {0, 2}) {
        // Adds the channel number to failure messages, since the same checks run twice.
        SCOPED_TRACE(channel);
        pfx_gui_channel = channel;
        // The panel is built only once. Changing pfx_gui_channel is enough to send its lower
        // switches to another record, so the expected rows are made anew for each channel.
        expect_wiring(*this, ctx.panel1, 8, 8, generators_rows(records[channel]),
                      {{&mixer_state, sizeof mixer_state}, {&records[channel], sizeof(pfx_record)}});
    }
}

TEST_F(ToolPanels, GeneratorsTitleAndSwitchesFollowTheChannel)
{
    module_ctx ctx = build(tool_generators_proc);
    // Only channel index 1 gets the flag, so the lamp must light for that channel alone and go out
    // again on the next.
    records[1].gens[3].neg = 1;
    embed(ctx.panel1);
    for (int32_t c = 0; c < PFX_CHANNELS; c++) {
        pfx_gui_channel = c;
        display_pass();
        display_pass();
        // Channels are counted from 0 in the code and from 1 in the title. The 24 cells read are
        // exactly the length of the title with a one-digit number.
        EXPECT_EQ(cell_text(1 + 10, 2, 24), "POSTEFFECTS " + std::to_string(c + 1) + " generators");
        // GEN 4's neg lamp: on only for channel 2's record.
        EXPECT_EQ(glyph(1 + 22 + 4, 1 + 16), c == 1 ? 162 : 160) << c;
    }
    // The loop ends with the last channel still selected, index 3, so the title says 4.
    EXPECT_STREQ(tool_generators_title(), "POSTEFFECTS 4 generators");
}

TEST_F(ToolPanels, GeneratorsPanelPicture)
{
    mixer_state.gen_master_level = 100;
    mixer_state.cross_fade2_gen.inv = 1;
    mixer_state.mouse_gen.neg = 1;
    // Together with the two lines above, this lights one switch in the upper inv row, one in the
    // upper neg row and one in the lower inv row, each in a different column.
    records[0].gens[5].inv = 1;
    module_ctx ctx = build(tool_generators_proc);
    embed(ctx.panel1);
    expect_golden("tool_generators_panel", 0, 0, 8 * 48, 8 * 24);
}

}   // namespace
