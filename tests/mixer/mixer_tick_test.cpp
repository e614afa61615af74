/*
 * Drives mixer_tick with chosen frame times and checks who is called, in which order and with how
 * much time. The fixture puts recording procs into the module table, the overcontrol source and
 * the posteffect channels; they append to calls, while played collects the presets the automatic
 * change picks. Further tests step the generators directly and follow preset scripts to the event
 * reader. Most expectations depend on rests carried from one tick to the next, so each test starts
 * with mixer_ticks reset.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/engine_state.h"
#include "gui/win_presets.h"
#include "mixer/preset.h"
#include "mixer_fixture.h"
#include "modules/mod_slot.h"
#include "modules/mod_startup.h"
#include "modules/mod_table.h"
#include "tests/records/rec_fixture.h"

namespace {

// One log takes the calls of the three procs, so their order relative to each other can be checked
// as well as their arguments.
struct tick_call {
    char who;   // 's' a slot's module, 'o' the overcontrol module, 'p' posteffects
    uint8_t slot;
    uint8_t cmd;
    uint8_t arg;
};

// These are globals because the procs are plain function pointers with no place for a fixture;
// SetUp empties both.
std::vector<tick_call> calls;
std::vector<int32_t> played;

void slot_proc(uint8_t cmd, module_ctx* ctx)
{
    calls.push_back({'s', ctx->slot, cmd, ctx->arg});
}

void over_proc(uint8_t cmd, module_ctx* ctx)
{
    calls.push_back({'o', ctx->slot, cmd, ctx->arg});
}

void pfx_proc(uint8_t cmd, module_ctx* ctx)
{
    calls.push_back({'p', ctx->slot, cmd, ctx->arg});
}

// A used entry marked for the automatic change.
void mark(int32_t bank, int32_t entry)
{
    preset_banks[bank].entries[entry].used = 1;
    preset_mark_set(bank, entry, 1);
}

void play(int32_t bank, int32_t entry)
{
    // Bank and entry become one number, so a sequence can be compared as a list: entry 6 of bank 1
    // is PRESET_ENTRIES + 6.
    played.push_back(bank * PRESET_ENTRIES + entry);
}

struct MixerTickTest : MixerTest {
    void SetUp() override
    {
        MixerTest::SetUp();
        memcpy(saved_slots, mod_slots, sizeof mod_slots);
        saved_table = mod_table;
        saved_pfx = mod_pfx_proc;
        memcpy(saved_channels, mod_pfx_channel, sizeof saved_channels);
        saved_tools = mod_tool_count;
        saved_over = mod_overcontrol;
        saved_presets = presets_gui;
        memset(rows, 0, sizeof rows);
        rows[0] = {slot_proc, "src", "src", MOD_KIND_SOURCE, MOD_LOADED, nullptr, nullptr, nullptr, 0};
        rows[1] = {over_proc, "over", "over", MOD_KIND_SOURCE, MOD_LOADED, nullptr, nullptr, nullptr, 0};
        mod_table = rows;
        mod_pfx_proc = pfx_proc;
        // The channels share one small buffer. It just has to give them a non-null record, as
        // pfx_proc reads nothing but the context.
        for (int32_t c = 0; c < MOD_CHANNELS; c++)
            mod_pfx_channel[c] = (pfx_record*)channel_bytes;
        // Speed 100 passes time on unscaled, and tick_steps 0 asks for milliseconds rather than
        // whole 20 ms ticks.
        for (mod_slot& s : mod_slots) {
            s.module = MOD_NONE;
            s.speed = 100;
            s.tick_steps = 0;
        }
        mod_tool_count = 0;
        mod_overcontrol = 0;
        presets_gui = {};
        preset_clear_all();
        // The last value of -1 means no step has been played yet, so step 0 itself counts as a
        // change and plays on the first tick.
        mixer_ticks = {0, {0, 0, 0, 0}, 0, -1};
        mixer_autochange_play = play;
        calls.clear();
        played.clear();
    }
    void TearDown() override
    {
        memcpy(mod_slots, saved_slots, sizeof mod_slots);
        // mod_table points into this fixture object, so it has to be set back before the object
        // goes away.
        mod_table = saved_table;
        mod_pfx_proc = saved_pfx;
        memcpy(mod_pfx_channel, saved_channels, sizeof saved_channels);
        mod_tool_count = saved_tools;
        mod_overcontrol = saved_over;
        presets_gui = saved_presets;
        preset_clear_all();
        // The player goes back to the preset window's function, which is also what one of the
        // tests installs for itself.
        mixer_autochange_play = win_presets_pick;
        MixerTest::TearDown();
    }
    // The tick bytes of one receiver and slot over the recorded calls.
    std::vector<int32_t> args(char who, uint8_t slot)
    {
        std::vector<int32_t> a;
        for (const tick_call& c : calls)
            if (c.who == who && c.slot == slot && c.cmd == MOD_CMD_TICK)
                a.push_back(c.arg);
        return a;
    }
    module_desc rows[3];
    alignas(16) uint8_t channel_bytes[64] = {};
    mod_slot saved_slots[MOD_SLOTS];
    module_desc* saved_table;
    mod_proc saved_pfx;
    pfx_record* saved_channels[MOD_CHANNELS];
    int32_t saved_tools, saved_over;
    presets_gui_rec saved_presets;
};

}   // namespace

TEST_F(MixerTickTest, SlotSpeedScalesTheTimeOrTheWholeTicks)
{
    // A frame of 40 ms at speed 250 gives 100 ms. Counted in ticks it is 2 ticks of 20 ms, times
    // 2.5, giving 5; at speed 50 the 2 ticks become 1.
    mod_slots[0].module = 0;
    mod_slots[0].speed = 250;
    mod_slots[1].module = 0;
    mod_slots[1].speed = 250;
    mod_slots[1].tick_steps = 1;
    mod_slots[2].module = 0;
    mod_slots[2].speed = 50;
    mod_slots[2].tick_steps = 1;
    for (int i = 0; i < 4; i++)
        mixer_tick(40);
    EXPECT_EQ(args('s', 0), (std::vector<int32_t>{100, 100, 100, 100})) << "milliseconds";
    EXPECT_EQ(args('s', 1), (std::vector<int32_t>{5, 5, 5, 5})) << "whole 20 ms ticks";
    EXPECT_EQ(args('s', 2), (std::vector<int32_t>{1, 1, 1, 1})) << "half speed: a tick every 40 ms";
    EXPECT_EQ(args('s', 3), (std::vector<int32_t>{})) << "an empty slot gets nothing";
    EXPECT_EQ(args('p', 0), (std::vector<int32_t>{2, 2, 2, 2})) << "posteffects count unscaled whole ticks";
    mod_slots[0].speed = 255;
    calls.clear();
    // 200 ms at speed 255 is 510, which does not fit the one-byte argument and arrives as 254.
    mixer_tick(200);
    EXPECT_EQ(args('s', 0), (std::vector<int32_t>{510 % 256})) << "the tick byte wraps";
}

TEST_F(MixerTickTest, ShortFramesCarryTheirRest)
{
    mod_slots[3].module = 0;
    mod_slots[3].tick_steps = 1;
    for (int i = 0; i < 6; i++)
        mixer_tick(13);
    // The running sum is 13, 26, 39, 52, 65, 78 ms, which passes a multiple of 20 on the second,
    // fourth and fifth frame. 18 ms are left over, and the 2 ms frame further down completes them.
    std::vector<int32_t> want = {0, 1, 0, 1, 1, 0};
    EXPECT_EQ(args('s', 3), want);
    for (uint8_t c = 0; c < MOD_CHANNELS; c++)
        EXPECT_EQ(args('p', c), want) << "channel " << (int)c;
    calls.clear();
    mixer_tick(-500);
    EXPECT_EQ(args('s', 3), (std::vector<int32_t>{0})) << "a clock that went back gives no time";
    mixer_tick(2);
    EXPECT_EQ(args('s', 3), (std::vector<int32_t>{0, 1})) << "the rest of 18 ms stayed";
}

TEST_F(MixerTickTest, ToolTicksOnlyWhenAToolExistsWithSlotThreesTime)
{
    mod_slots[3].module = 0;
    // Slot 3 runs at half speed and the tool slot at 100, so a tool argument of 20 for a 40 ms
    // frame shows whose speed was used.
    mod_slots[3].speed = 50;
    mod_slots[MOD_SLOT_TOOL].module = 0;
    mixer_tick(40);
    EXPECT_EQ(args('s', MOD_SLOT_TOOL), (std::vector<int32_t>{})) << "no tool, no slot-4 tick";
    mod_tool_count = 1;
    mixer_tick(40);
    EXPECT_EQ(args('s', MOD_SLOT_TOOL), (std::vector<int32_t>{20}));
    EXPECT_EQ(args('s', 5), (std::vector<int32_t>{}));
    auto renders = [] {
        int n = 0;
        for (const tick_call& c : calls)
            n += c.slot == MOD_SLOT_TOOL && c.cmd == MOD_CMD_RENDER;
        return n;
    };
    EXPECT_EQ(renders(), 0);
    uint8_t saved_preview = preview_mode;
    // The fixture does not save preview_mode, so it is set for this one tick and put back before
    // the check.
    preview_mode = 8;
    mixer_tick(40);
    preview_mode = saved_preview;
    EXPECT_EQ(renders(), 1) << "the preview of the tool renders its layer";
}

TEST_F(MixerTickTest, OvercontrolSourceGetsTheWholeTicks)
{
    // Picks rows[1], whose proc is over_proc. 45 ms give 2 ticks and leave 5 ms, which with the
    // next 15 ms make the third.
    mod_overcontrol = 1;
    mixer_tick(45);
    mixer_tick(15);
    EXPECT_EQ(args('o', 0), (std::vector<int32_t>{2, 1}));
    std::string order;
    for (const tick_call& c : calls)
        order += c.who;
    EXPECT_EQ(order, "oppppopppp") << "the overcontrol source before the channels";
}

TEST_F(MixerTickTest, AutochangeOrdersOverThreeMarkedPresets)
{
    mark(0, 0);
    mark(0, 3);
    mark(1, 6);
    // The marked presets lie in two banks, so the order has to run across the bank border.
    const int32_t p0 = 0, p1 = 3, p2 = PRESET_ENTRIES + 6;
    presets_gui.autochange = 1;
    presets_gui.autochange_time = 1000;
    // Mode 0 runs forward and mode 1 backward from the last preset. Mode 2 goes forth and back,
    // playing p2 twice in a row at the far end but p0 once at the near one.
    struct {
        int32_t mode;
        std::vector<int32_t> want;
    } cases[] = {
        {2, {p0, p1, p2, p2, p1, p0, p1}},
        {1, {p2, p1, p0, p2, p1, p0, p2}},
        {0, {p0, p1, p2, p0, p1, p2, p0}},
    };
    for (auto& c : cases) {
        presets_gui.autochange_mode = c.mode;
        // Clock and last step are set back together; otherwise the next mode would begin in the
        // middle of its sequence.
        mixer_ticks.autochange_clock = 0;
        mixer_ticks.autochange_last = -1;
        played.clear();
        for (int i = 0; i < 4 * 7 - 1; i++)   // up to 6750 ms: steps 0 to 6
            mixer_tick(250);
        EXPECT_EQ(played, c.want) << "mode " << c.mode;
    }
}

TEST_F(MixerTickTest, AutochangeWithoutMarksOrTimeNeverStalls)
{
    presets_gui.autochange = 1;
    presets_gui.autochange_time = 0;
    mixer_tick(100);
    EXPECT_TRUE(played.empty()) << "nothing marked";
    // The clock runs on although there was nothing to play.
    EXPECT_EQ(mixer_ticks.autochange_clock, 100);
    mark(2, 1);
    mark(2, 2);
    mixer_ticks.autochange_clock = 0;
    for (int i = 0; i < 3; i++)
        mixer_tick(15);
    EXPECT_EQ(played.size(), 3u) << "a time of 0 acts as the shortest, 15 ms";
    presets_gui.autochange = 0;
    int32_t clock = mixer_ticks.autochange_clock;
    mixer_tick(100);
    EXPECT_EQ(mixer_ticks.autochange_clock, clock) << "the clock stands while switched off";
    presets_gui.autochange = 1;
    presets_gui.autochange_mode = 3;
    presets_gui.autochange_time = 20;
    played.clear();
    // The expectation for mode 3 is not a fixed order, just that what it plays is one of the two
    // marked entries.
    for (int i = 0; i < 40; i++)
        mixer_tick(20);
    for (int32_t p : played)
        EXPECT_TRUE(p == 2 * PRESET_ENTRIES + 1 || p == 2 * PRESET_ENTRIES + 2) << p;
}

TEST_F(MixerTickTest, GeneratorMovesTheMixedPositionNotTheRecordedOne)
{
    // The operator's position plus the generator's base is clamped to 0..255: 20 - 40 gives 0 and
    // 250 + 40 gives 255.
    mixer_state.cross_fade = 20;
    mixer_state.cross_fade_gen.base = -40;
    mixer_state.cross_fade2 = 250;
    mixer_state.cross_fade2_gen.base = 40;
    mixer_state.cross_fade3 = 100;
    mixer_state.cross_fade3_gen.base = 40;
    mixer_state.cross_fade3_gen.on = 0;
    mixer_state.frame_ms = 40;
    mixer_gens_step();
    EXPECT_EQ(mixer_state.cross_fade, 0);
    EXPECT_EQ(mixer_state.cross_fade_eff, 20);
    // The step leaves the moved position in cross_fade and the operator's in cross_fade_eff; the
    // swap exchanges them. It has to follow the step, or the recorder would see the generator's
    // movement.
    mixer_xfade_swap_prev();
    EXPECT_EQ(mixer_state.cross_fade, 20) << "the recorder sees the operator's position";
    EXPECT_EQ(mixer_state.cross_fade_eff, 0) << "the compositor mixes with the generator's";
    EXPECT_EQ(mixer_state.cross_fade2_eff, 255);
    EXPECT_EQ(mixer_state.cross_fade3_eff, 100) << "a generator switched off moves nothing";
    EXPECT_EQ(mixer_state.cross_fade3, 100);
}

TEST_F(MixerTickTest, GeneratorsStepWithTheirScales)
{
    // The same frequency, wave and amplitude go to the three generators, so their different
    // outputs come from the scale each is stepped with.
    for (gen_state* g : {&mixer_state.gen, &mixer_state.mouse_gen, &mixer_state.cross_fade_gen}) {
        g->freq = 0;
        g->wave = 2;
        g->sin = 10;
    }
    mixer_state.cross_fade_gen.hold = 1;
    // Two steps of 19 ms make 38 ms, yet the cross-fade output is still expected at 0 afterwards.
    mixer_state.frame_ms = 19;
    mixer_gens_step();
    mixer_gens_step();
    EXPECT_EQ(mixer_state.gen.out_a, 10) << "master chain: scale 1";
    EXPECT_EQ(mixer_state.mouse_gen.out_a, 40) << "mouse: scale 4";
    EXPECT_EQ(mixer_state.cross_fade_gen.out_a, 0) << "cross-fade: no whole 20 ms unit at 19 ms, held";
    mixer_state.frame_ms = 40;
    mixer_gens_step();
    EXPECT_EQ(mixer_state.cross_fade_gen.out_a, 20) << "2 units of 2: scale 2";
}

TEST_F(MixerTickTest, DuePresetScriptReachesTheReaderOnce)
{
    RecFixture::reset();
    preset_entry& p = preset_banks[0].entries[2];
    p.used = 1;
    p.script = "mixer,gray,1\r\n+10,mixer,blur,4\r\n";
    engine_time_ms = 1000;
    // Inserted at 1000 with a delay of 500, so the script falls due at 1500.
    preset_insert(0, 2, 500);
    mixer_tick(20);
    EXPECT_TRUE(rec_events().empty()) << "not due before 1500";
    engine_time_ms = 1600;
    mixer_tick(20);
    EXPECT_EQ(rec_events(), (std::vector<ev>{{1600, "mixer", "gray,1", 0}, {1610, "mixer", "blur,4", 0}}));
    mixer_tick(20);
    EXPECT_EQ(rec_events().size(), 2u) << "read once";
    RecFixture::reset();
}

TEST_F(MixerTickTest, AutochangeThroughTheWindowPlaysAtOnce)
{
    RecFixture::reset();
    // The real preset window function takes the place of the recording one, so the script goes the
    // whole way to the reader.
    mixer_autochange_play = win_presets_pick;
    mark(0, 1);
    preset_banks[0].entries[1].script = "mixer,gray,1\r\n";
    presets_gui.autochange = 1;
    presets_gui.autochange_time = 1000;
    engine_time_ms = 40;
    // The event is there after a single tick and carries that tick's time, so the pick and the
    // reading of the script both happen within it.
    mixer_tick(40);
    EXPECT_EQ(rec_events(), (std::vector<ev>{{40, "mixer", "gray,1", 0}}));
    RecFixture::reset();
}
