// The launchpad tool: the random trigger's timing, the record pick and the
// transition it asks for, the spectrum follower's bands and values, that
// only the first tool slot acts, and the panel.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "app/engine_numeric.h"
#include "app/engine_state.h"
#include "control/lpad.h"
#include "gui/tools/tool_launchpad.h"
#include "mixer/mixer.h"
#include "mixer/xfade.h"
#include "modules/mod_slot.h"
#include "modules/mod_startup.h"
#include "modules/mod_table.h"
#include "platform/plat_rand.h"
#include "tests/gui/gui_fixture.h"
#include "tests/gui/panel_wiring.h"
#include "tests/gui/tools/tool_panel_area.h"
#include "tests/mod_host_state.h"

namespace {

// Saves the globals the tool reads and writes, then starts each test from the tool's defaults with
// a silent spectrum, an idle transition and no records pads. Tests set launchpad_block directly,
// move the clock with tick_at() and read the outcome from xfade_run, lpad_request or the mixer's
// generators.
struct Launchpad : GuiFixture {
    mixer_state_rec mixer0;
    xfade_run_rec xfade0 = xfade_run;
    lpad_request_rec request0 = lpad_request;
    int32_t records0 = lpad_records_count;
    int32_t time0 = engine_time_ms;
    std::vector<float> spectrum0;
    uint8_t pad_data[4] = {1, 2, 3, 4};

    void SetUp() override
    {
        GuiFixture::SetUp();
        memcpy((void*)&mixer0, (void*)&mixer_state, sizeof mixer0);
        float* s = engine_spectrum();
        spectrum0.assign(s, s + ENGINE_SPECTRUM_LEVELS);
        memset(s, 0, ENGINE_SPECTRUM_LEVELS * sizeof(float));
        xfade_run = xfade_run_rec{};
        // The tests read -1 as no pad picked.
        lpad_request.state_slot = -1;
        lpad_records_count = 0;
        module_ctx ctx{};
        tool_launchpad_proc(MOD_CMD_INIT, &ctx);
        launchpad_last_trigger = 0;
        launchpad_cur_interval = 0;
    }
    void TearDown() override
    {
        // The pads point at pad_data inside this fixture, so they must be emptied before it is
        // destroyed.
        for (int32_t i = 0; i < 3; i++)
            lpad_pad_table[LPAD_RECORDS_FIRST + i] = lpad_slot{};
        memcpy((void*)&mixer_state, (void*)&mixer0, sizeof mixer0);
        memcpy(engine_spectrum(), spectrum0.data(), spectrum0.size() * sizeof(float));
        xfade_run = xfade0;
        lpad_request = request0;
        lpad_records_count = records0;
        engine_time_ms = time0;
        launchpad_block = launchpad_state{};
        launchpad_last_trigger = 0;
        GuiFixture::TearDown();
    }
    // Sets the clock outright, so a test can jump to either side of an interval without waiting.
    static void tick_at(int32_t ms)
    {
        engine_time_ms = ms;
        module_ctx ctx{};
        tool_launchpad_proc(MOD_CMD_TICK, &ctx);
    }
    // A records pad holding a state file, flagged or not.
    void record_pad(int32_t i, uint8_t flag)
    {
        // TearDown clears three pads, so i must stay below 3. The count goes up by one per call,
        // so pads are added from 0 without gaps.
        lpad_pad_table[LPAD_RECORDS_FIRST + i].data = pad_data;
        lpad_pad_table[LPAD_RECORDS_FIRST + i].flag = flag;
        lpad_records_count++;
    }
};

TEST_F(Launchpad, TheRowAndTheDefaults)
{
    const module_desc* row = nullptr;
    for (int32_t i = 0; mod_table_rows[i].proc; i++)
        if (!strcmp(mod_table_rows[i].name, "launchpad"))
            row = &mod_table_rows[i];
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->proc, tool_launchpad_proc);
    EXPECT_STREQ(row->short_name, "launchp");
    EXPECT_EQ(row->kind, MOD_KIND_TOOL);
    // A value that is not the default, so the 10000 below proves that command 0 writes the block.
    launchpad_block.time = 5;
    module_ctx ctx{};
    tool_launchpad_proc(MOD_CMD_INIT, &ctx);
    EXPECT_EQ(ctx.tool_flag, 1);
    EXPECT_EQ(ctx.state_block, &launchpad_block);
    EXPECT_EQ(ctx.state_size, (int32_t)sizeof(launchpad_state));
    const launchpad_state& st = launchpad_block;
    EXPECT_EQ(st.randomize + st.crossfade + st.fade_type + st.fft, 0);
    EXPECT_EQ(st.time, 10000);
    EXPECT_EQ(st.trnd, 0);
    EXPECT_EQ(st.fade, 250);
    for (int32_t n = 0; n < 3; n++) {
        EXPECT_EQ(st.mul[n], 0);
        // Three bands side by side, at levels 0, 256 and 512.
        EXPECT_EQ(st.pos[n], 256 * n);
        EXPECT_EQ(st.target[n], 0);
    }
    // Command 1 leaves the block alone.
    launchpad_block.time = 777;
    tool_launchpad_proc(MOD_CMD_RESET, &ctx);
    EXPECT_EQ(launchpad_block.time, 777);
}

TEST_F(Launchpad, TheTriggerFiresOnlyAfterMoreThanTheInterval)
{
    // The default time of 10000 with no random part gives a fixed interval. Counted from a last
    // trigger of 0, a tick at 10000 is not yet late enough and one at 10001 is.
    launchpad_block.randomize = 1;
    launchpad_block.crossfade = 1;
    launchpad_block.fade_type = 2;
    launchpad_block.fade = 1500;
    // No flagged pad: the transition starts all the same.
    tick_at(10000);
    EXPECT_EQ(xfade_run.state, XFADE_IDLE);
    EXPECT_EQ(launchpad_cur_interval, 10000);
    tick_at(10001);
    EXPECT_EQ(xfade_run.state, XFADE_START);
    EXPECT_EQ(xfade_run.type, XFADE_BLOW);
    EXPECT_EQ(xfade_run.duration, 1500);
    EXPECT_EQ(xfade_run.param, 100);
    EXPECT_EQ(launchpad_last_trigger, 10001);
    EXPECT_EQ(lpad_request.state_slot, -1);
    // Back to idle, so that the next start can only come from a new trigger.
    xfade_run = xfade_run_rec{};
    // Exactly 10000 after the trigger at 10001, so still nothing; one millisecond more fires.
    tick_at(20001);
    EXPECT_EQ(xfade_run.state, XFADE_IDLE);
    tick_at(20002);
    EXPECT_EQ(xfade_run.state, XFADE_START);
    // Without crossfade only the pick.
    xfade_run = xfade_run_rec{};
    launchpad_block.crossfade = 0;
    record_pad(0, 0);
    record_pad(1, 1);
    // 10001 after the trigger at 20002. Pad 1 is the one flagged pad, so the pick is certain
    // whatever the random number.
    tick_at(30003);
    EXPECT_EQ(xfade_run.state, XFADE_IDLE);
    EXPECT_EQ(lpad_request.state_slot, LPAD_RECORDS_FIRST + 1);
    // Switched off, nothing.
    launchpad_block.randomize = 0;
    lpad_request.state_slot = -1;
    // Almost 60000 after the last trigger, so it is the switch that stops it, not the interval.
    tick_at(90000);
    EXPECT_EQ(lpad_request.state_slot, -1);
    EXPECT_EQ(launchpad_last_trigger, 30003);
}

TEST_F(Launchpad, EachTickDrawsAFreshRandomExtension)
{
    launchpad_block.randomize = 1;
    launchpad_block.trnd = 5000;
    for (uint32_t seed : {1u, 7u, 99u}) {
        crt_srand(seed);
        // Seeding twice with the same number lets the test draw the tick's random number in
        // advance. The extension is 0 to 4999, so the interval lies in 10000 to 14999.
        const int32_t want = 10000 + crt_rand() % 5000;
        crt_srand(seed);
        // 1000 is below the shortest interval, so these ticks renew the interval without firing.
        tick_at(1000);
        EXPECT_EQ(launchpad_cur_interval, want) << seed;
        EXPECT_GE(launchpad_cur_interval, 10000);
        EXPECT_LT(launchpad_cur_interval, 15000);
    }
    // An interval at the top of the range does not overflow.
    launchpad_block.time = INT32_MAX;
    tick_at(1000);
    // Adding the random part to the largest int32_t would wrap to a negative interval and fire at
    // once; the sum is held at the maximum instead.
    EXPECT_EQ(launchpad_cur_interval, INT32_MAX);
    EXPECT_EQ(launchpad_last_trigger, 0);
}

TEST_F(Launchpad, TheSpectrumBandsAndTheirValues)
{
    float* s = engine_spectrum();
    launchpad_block.fft = 1;
    struct band_case {
        int32_t band, pos, mul;
        uint8_t target;
        float first, rest;   // s[pos] and each of the other 255 levels
        int32_t want;
    };
    const float inf = std::numeric_limits<float>::infinity();
    // The wanted value is the sum of the band's 256 levels times the factor, cut to a whole number
    // and held to 0..128. So 0.5 x 100 gives 50, 127.75 gives 127, and 100 x 10000 or infinity
    // gives 128; a negative sum and a NaN give 0.
    const band_case cases[] = {
        {0, 0, 100, 0, 0.5f, 0.0f, 50},
        {1, 256, 1, 1, 0.25f, 0.5f, 127},       // 0.25 + 255 x 0.5 = 127.75
        {2, 768, 100, 2, 1.0f / 256, 1.0f / 256, 100},   // levels 768..1023
        {0, 0, 256, 1, 0.5f, 0.0f, 128},        // 128 exactly
        {0, 0, 10000, 2, 100.0f, 0.0f, 128},
        {1, 0, 1, 0, inf, 0.0f, 128},
        {2, 0, 100, 0, -0.5f, 0.0f, 0},
        {2, 0, 1, 0, std::nanf(""), 0.0f, 0},
        {1, 900, 2, 0, 1.0f, 0.0f, 2},          // held to 768: level 900 lies in 768..1023
    };
    for (const band_case& c : cases) {
        SCOPED_TRACE(c.band * 1000 + c.pos);
        memset(s, 0, ENGINE_SPECTRUM_LEVELS * sizeof(float));
        // The last band that fits into 1024 levels starts at 768, so position 900 is read as 768.
        const int32_t pos = c.pos > 768 ? 768 : c.pos;
        for (int32_t i = 1; i < 256; i++)
            s[pos + i] = c.rest;
        s[pos] = c.first;
        // Moves the one non-zero level of the band to 900. With factor 2 the held band gives 2,
        // while a band really starting at 900 would also take in the 1000 at level 1024 and give
        // 128.
        if (c.pos > 768) {
            s[pos] = 0;
            s[c.pos] = c.first;   // inside the held band
        }
        // Levels just outside the band count for nothing.
        if (pos > 0)
            s[pos - 1] = 1000.0f;
        // One such level taken by mistake would lift the first case from 50 to 128. For position
        // 768 this is level 1024, so the spectrum buffer must be longer than 1024 levels.
        s[pos + 256] = 1000.0f;
        launchpad_state& st = launchpad_block;
        // Clears what the case before set; a factor of 0 keeps the other two bands from writing.
        for (int32_t n = 0; n < 3; n++) {
            st.mul[n] = 0;
            st.pos[n] = 0;
        }
        st.mul[c.band] = c.mul;
        st.pos[c.band] = c.pos;
        st.target[c.band] = c.target;
        // The band selects the generator and the target selects its field: 0 rand, 1 sin, 2 freq.
        gen_state* gens[3] = {&mixer_state.cross_fade_gen, &mixer_state.cross_fade2_gen, &mixer_state.cross_fade3_gen};
        // 77 is none of the wanted values, so a field still at 77 was not written.
        for (gen_state* g : gens)
            g->rand = g->sin = g->freq = 77;
        tick_at(0);
        int32_t* fields[3] = {&gens[c.band]->rand, &gens[c.band]->sin, &gens[c.band]->freq};
        for (int32_t f = 0; f < 3; f++)
            EXPECT_EQ(*fields[f], f == c.target ? c.want : 77) << f;
        for (int32_t n = 0; n < 3; n++)
            if (n != c.band) {
                EXPECT_EQ(gens[n]->rand + gens[n]->sin + gens[n]->freq, 3 * 77);
            }
    }
}

TEST_F(Launchpad, FactorsZeroChangeNothing)
{
    float* s = engine_spectrum();
    for (int32_t i = 0; i < 1024; i++)
        s[i] = 1.0f;
    launchpad_block.fft = 1;
    // Every level is 1 and fft is on, so the zero factors alone must prevent the write. A written
    // 0 would count as a change too, unless the field already held 0.
    mixer_state_rec before;
    memcpy((void*)&before, (void*)&mixer_state, sizeof before);
    tick_at(0);
    EXPECT_EQ(memcmp((void*)&before, (void*)&mixer_state, sizeof before), 0);
    // With fft off the factors write nothing either.
    launchpad_block.fft = 0;
    launchpad_block.mul[0] = 100;
    tick_at(0);
    EXPECT_EQ(memcmp((void*)&before, (void*)&mixer_state, sizeof before), 0);
}

// Ignores every command, so the posteffects engine plays no part in the slot test.
void no_pfx(uint8_t, module_ctx*) {}

// The table is a local array, so the host must be restored before the function returns. The checks
// are EXPECT and not ASSERT, as a fatal one would return early and skip the restoring.
TEST_F(Launchpad, OnlyTheFirstToolSlotActs)
{
    mod_host_saved host;
    host.save();
    pfx_record* channels0[MOD_CHANNELS];
    memcpy(channels0, mod_pfx_channel, sizeof channels0);
    const int32_t tools0 = mod_tool_count;
    const int32_t over0 = mod_overcontrol;
    module_desc rows[2] = {{tool_launchpad_proc, "launchpad", "launchp", MOD_KIND_TOOL, MOD_LOADED, nullptr, nullptr,
                            &launchpad_block, (int32_t)sizeof(launchpad_state)},
                           {}};
    mod_table = rows;
    mod_pfx_proc = no_pfx;
    memset(mod_pfx_channel, 0, sizeof mod_pfx_channel);
    for (mod_slot& s : mod_slots)
        s.module = MOD_NONE;
    mod_tool_count = 1;
    mod_overcontrol = 0;
    launchpad_block.randomize = 1;
    launchpad_block.crossfade = 1;
    // Past the default interval of 10000 with the last trigger at 0, so the first tick that
    // reaches the tool fires.
    engine_time_ms = 20000;
    // The tool is first put in the second tool slot alone, then also in the first.
    mod_slots[MOD_SLOT_TOOL2].module = 0;
    mixer_tick(20);
    EXPECT_EQ(xfade_run.state, XFADE_IDLE) << "the second tool slot is not ticked";
    EXPECT_EQ(launchpad_last_trigger, 0);
    mod_slots[MOD_SLOT_TOOL].module = 0;
    mixer_tick(20);
    EXPECT_EQ(xfade_run.state, XFADE_START);
    EXPECT_EQ(launchpad_last_trigger, 20000);
    host.restore();
    memcpy(mod_pfx_channel, channels0, sizeof channels0);
    mod_tool_count = tools0;
    mod_overcontrol = over0;
}

// Each row gives cell, kind, edited value, its size in bytes and its range.
std::vector<wire_row> panel_rows()
{
    launchpad_state& st = launchpad_block;
    std::vector<wire_row> rows = {
        {0, 0, GUI_KIND_CUSTOM, nullptr, 0, 0, 0},
        {1, 1, GUI_KIND_TOGGLE, &st.randomize, 1, 0, 1},
        {15, 1, GUI_KIND_TOGGLE, &st.crossfade, 1, 0, 1},
        {30, 1, GUI_KIND_TOGGLE, &st.fft, 1, 0, 1},
        {7, 13, GUI_KIND_CYCLE, &st.fade_type, 1, 0, 2},
        {1, 3, GUI_KIND_SLIDER, &st.time, 4, 100, 30000},
        {6, 3, GUI_KIND_SLIDER, &st.trnd, 4, 1, 10000},
        {11, 3, GUI_KIND_SLIDER, &st.fade, 4, 100, 5000},
    };
    for (int32_t n = 0; n < 3; n++)
        rows.push_back({16 + 5 * n, 3, GUI_KIND_SLIDER, &st.mul[n], 4, 0, 10000});
    // The sliders end at 768, the same limit to which the follower holds a position.
    for (int32_t n = 0; n < 3; n++)
        rows.push_back({31 + 5 * n, 3, GUI_KIND_SLIDER, &st.pos[n], 4, 0, 768});
    for (int32_t n = 0; n < 3; n++)
        rows.push_back({18, 13 + n, GUI_KIND_CYCLE, &st.target[n], 1, 0, 2});
    return rows;
}

TEST_F(Launchpad, OnePanelWhoseControlsEditTheirOwnValues)
{
    module_ctx ctx{};
    tool_launchpad_proc(MOD_CMD_BUILD_GUI, &ctx);
    ASSERT_NE(ctx.panel1, nullptr);
    // Unlike the clipboard, this tool fills in one panel and leaves the second null.
    EXPECT_EQ(ctx.panel2, nullptr);
    EXPECT_STREQ(ctx.panel1->name, "LAUNCHPAD");
    EXPECT_EQ(ctx.panel1->private_items, 0);
    tool_panel_area(*this, ctx.panel1);
    expect_wiring(*this, ctx.panel1, 8, 8, panel_rows(), {{&launchpad_block, sizeof launchpad_block}});
}

TEST_F(Launchpad, PanelPicture)
{
    // Mixes default and changed values, with one factor at mid-range and one position at its upper
    // end, so the picture shows controls in different states.
    launchpad_block.randomize = 1;
    launchpad_block.fft = 1;
    launchpad_block.fade_type = 1;
    launchpad_block.mul[1] = 5000;
    launchpad_block.pos[2] = 768;
    launchpad_block.target[2] = 2;
    module_ctx ctx{};
    tool_launchpad_proc(MOD_CMD_BUILD_GUI, &ctx);
    tool_panel_area(*this, ctx.panel1);
    expect_golden("tool_launchpad_panel", 0, 0, 8 * 48, 8 * 24);
}

}  // namespace
