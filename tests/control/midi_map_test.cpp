/*
 * Checks the table that ties MIDI controller numbers to named keys: the order of its rows, the
 * reads and toggles made through a key, lookups after the table or the key text changed, and the
 * binding of rows from configuration lines at start-up. A key answers reads only while its
 * controller is flagged in mod_input.cc_changed, so the read tests hold an applying object for the
 * length of a block. The table, mod_input and the touchpad state are globals, so a test sets the
 * state it depends on before it looks at results.
 */
#include <string>
#include <vector>

#include "control/midi_map.h"
#include "tests/control/midi_fixture.h"
#include "tests/log_capture.h"

namespace {

using MidiMap = MidiFixture;

// Walks the rows up to the one with a null name and compares text, not pointers. The first match
// wins, and -1 means that no row has this key.
int32_t row_of(const char* key)
{
    for (int32_t i = 0; midi_map_table[i].name; i++)
        if (std::string(midi_map_table[i].name) == key)
            return i;
    return -1;
}

TEST_F(MidiMap, TheTableHoldsItsKeysInOrder)
{
    int32_t n = 0;
    // The closing row with the null name is not counted, so MIDI_MAP_ROWS is the number of real
    // keys.
    while (midi_map_table[n].name)
        n++;
    EXPECT_EQ(n, MIDI_MAP_ROWS);
    // The samples sit at the edges of groups, since a row added or removed shifts every row behind
    // it. For instance 23 to 33 is a block of 11 rows, the next starts at 34, and two such blocks
    // end at 55.
    struct {
        const char* key;
        int32_t row;
    } cases[] = {
        {"midi_mixer_xfade", 0},          {"midi_mixer_master_level", 9},     {"midi_snap_screen", 10},
        {"midi_mixer_row_start", 22},     {"midi_mixer_fader_fmap", 23},      {"midi_mixer_fader_seq_delay", 33},
        {"midi_mixer_fader2_fmap", 34},   {"midi_mixer_fader3_seq_delay", 55}, {"midi_mixer_fader_gen_rnd", 56},
        {"midi_mixer_mouse_gen_rnd", 68}, {"midi_mixer_mouse_gen_dly", 71},   {"midi_posteffects_vid3d", 72},
        {"midi_posteffects_outline", 79}, {"midi_presets_autochange", 80},    {"midi_mixer_master_volume", 87},
        {"midi_touchpad_x", 88},          {"midi_touchpad_onoff", 90},        {"midi_touchpad_but1", 91},
        {"midi_touchpad_but12", 102},     {"midi_relative_source1", 103},     {"midi_relative_master", 106},
    };
    for (const auto& c : cases)
        EXPECT_EQ(row_of(c.key), c.row) << c.key;
}

// While one controller is being applied, as the application flags it.
struct applying {
    uint8_t c;
    // Makes a value live for the lifetime of the object. The destructor takes back only the flag,
    // so the value itself stays in cc_value afterwards.
    applying(uint8_t controller, uint8_t value) : c(controller)
    {
        mod_input.cc_value[c] = value;
        mod_input.cc_changed[c] = 1;
    }
    ~applying() { mod_input.cc_changed[c] = 0; }
};

TEST_F(MidiMap, ReadsOfALiveKey)
{
    configure({"midi_mixer_xfade=5", "midi_mixer_blur=5"});
    struct {
        int32_t v;
        int32_t byte;
    } bytes[] = {{0, 0}, {64, 128}, {126, 252}, {127, 255}};
    // The byte is v * 255 / 127 truncated: 64 gives 16320 / 127 = 128, 126 gives 252, and 127
    // reaches the full 255.
    for (const auto& b : bytes) {
        applying now(5, (uint8_t)b.v);
        // No read here can yield -7, so a call that leaves out untouched is noticed.
        int32_t out = -7;
        midi_map_read_byte("midi_mixer_xfade", &out);
        EXPECT_EQ(out, b.byte) << b.v;
        midi_map_read("midi_mixer_xfade", &out);
        EXPECT_EQ(out, b.v);
    }
    {
        applying now(5, 64);
        int32_t out = -7;
        midi_map_read_range("midi_mixer_xfade", &out, 0, 255);
        EXPECT_EQ(out, 128) << "16320 / 127 truncated";
        EXPECT_EQ(midi_map_changed("midi_mixer_blur"), 1) << "two keys on one controller are both live";
        EXPECT_EQ(midi_map_value("midi_mixer_blur"), 64);
        EXPECT_STREQ(midi_map_name_for_controller(5), "mixer_xfade") << "the earlier row names it";
        // Starting from 6 shows that a toggle flips the lowest bit and keeps the others: 6 becomes
        // 7, not 0. The byte form turns 1 into 0.
        int32_t flag = 6;
        uint8_t flag8 = 1;
        midi_map_toggle("midi_mixer_blur", &flag);
        midi_map_toggle_byte("midi_mixer_blur", &flag8);
        EXPECT_EQ(flag, 7);
        EXPECT_EQ(flag8, 0);
    }
    {
        applying now(5, 1);
        int32_t out = -7;
        // A range may run downwards. The step is 1 * (0 - 100) / 127, and C++ division truncates
        // towards zero, so the result is 100; rounding down would give 99.
        midi_map_read_range("midi_mixer_xfade", &out, 100, 0);
        EXPECT_EQ(out, 100) << "-100 / 127 truncates to 0";
    }
}

TEST_F(MidiMap, KeysThatAnswerNothing)
{
    // Controller 0 is chosen on purpose: rows without configuration also hold 0, so a lookup that
    // ignored the enabled field would wrongly answer for midi_mixer_blur.
    configure({"midi_mixer_xfade=0"});
    applying now(0, 99);
    struct {
        const char* key;
        int32_t controller;
    } cases[] = {
        {"midi_no_such_key", -1},        // not in the table
        {"MIDI_MIXER_XFADE", -1},        // case matters
        {"midi_mixer_blur", 0},          // in the table, not configured: bound to 0 but never live
        {nullptr, -1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(midi_map_changed(c.key), 0) << (c.key ? c.key : "null");
        EXPECT_EQ(midi_map_value(c.key), -1);
        EXPECT_EQ(midi_map_controller(c.key), c.controller);
        int32_t out = -7, flag = 0;
        uint8_t flag8 = 0;
        midi_map_read(c.key, &out);
        midi_map_read_byte(c.key, &out);
        midi_map_read_range(c.key, &out, 0, 255);
        midi_map_toggle(c.key, &flag);
        midi_map_toggle_byte(c.key, &flag8);
        EXPECT_EQ(out, -7);
        EXPECT_EQ(flag + flag8, 0);
    }
    // The configured key on the same controller still answers, so the silence above comes from the
    // keys and not from a controller that was never live.
    EXPECT_EQ(midi_map_value("midi_mixer_xfade"), 99);
}

// Lookups are remembered by the key text's address and the table: a text
// changed in place, another table, a row renamed or a table cut short must
// still be answered from what the table holds now.
TEST_F(MidiMap, LookupsFollowTheTableAndTheKeyText)
{
    // Static, so that the change functions below can name it: they are plain function pointers and
    // cannot capture a local.
    static midi_map_entry own[] = {
        {"midi_mixer_blur", 77, 1}, {"midi_b", 78, 1}, {"midi_c", 79, 1}, {"midi_mixer_xfade", 80, 1}, {nullptr, 0, 0},
    };
    // One buffer keeps the same address while its text changes, which is the case a lookup
    // remembered by address alone would get wrong.
    char key[32] = "midi_mixer_blur";
    configure({"midi_mixer_xfade=5", "midi_mixer_blur=6"});
    // The rows run in order and each builds on the state the earlier ones left, such as the buffer
    // text and the table in midi_map. Moving or dropping a row changes what the later ones should
    // expect.
    struct {
        const char* what;
        void (*change)(char* key);
        const char* key;   // null: the buffer
        int32_t controller;
    } cases[] = {
        {"the program's table", [](char*) {}, nullptr, 6},
        {"asked again", [](char*) {}, nullptr, 6},
        {"the text changed in place", [](char* k) { strcpy(k, "midi_mixer_xfade"); }, nullptr, 5},
        {"another table", [](char*) { midi_map = own; }, nullptr, 80},
        {"a literal in that table", [](char*) {}, "midi_mixer_blur", 77},
        {"the row's own text", [](char*) {}, own[2].name, 79},
        {"another row's own text", [](char*) {}, own[0].name, 77},
        {"its row renamed", [](char*) { own[3].name = "midi_d"; }, nullptr, -1},
        {"a later row", [](char*) {}, "midi_c", 79},
        {"the table cut short", [](char*) { own[1].name = nullptr; }, "midi_c", -1},
        {"the table whole again", [](char*) { own[1].name = "midi_b"; }, "midi_c", 79},
        {"the program's table again", [](char*) { midi_map = midi_map_table; }, "midi_mixer_blur", 6},
        {"its row's own text", [](char*) {}, midi_map_table[0].name, 5},
    };
    for (const auto& c : cases) {
        c.change(key);
        const char* k = c.key ? c.key : key;
        EXPECT_EQ(midi_map_controller(k), c.controller) << c.what;
        // The second call asks the same question with nothing changed between, so it covers the
        // remembered answer as well as the fresh one.
        EXPECT_EQ(midi_map_controller(k), c.controller) << c.what << ", remembered";
    }
    // The array outlives the test, so a renamed row would break a repeated run in the same
    // process.
    own[3].name = "midi_mixer_xfade";
}

TEST_F(MidiMap, NothingIsLiveBetweenApplications)
{
    configure({"midi_mixer_xfade=3", "midi_touchpad_x=4", "midi_mixer_mouse_gen_frq=9"});
    midi_apply_controller(3, 40);
    midi_apply_controller(9, 41);
    // Walks the whole table, so the rows bound to 3, 4 and 9 and all unconfigured ones are checked
    // alike once both applications have returned.
    for (const midi_map_entry* e = midi_map; e->name; e++) {
        EXPECT_EQ(midi_map_changed(e->name), 0) << e->name;
        EXPECT_EQ(midi_map_value(e->name), -1) << e->name;
    }
    EXPECT_EQ(mod_input.cc_value[3], 40) << "the last value is kept";
    EXPECT_EQ(mixer_state.mouse_gen.freq, 41) << "a mouse generator key answers on its own";
}

TEST_F(MidiMap, StartUpBindsConfiguredKeys)
{
    // The controller is kept in 8 bits: 300 becomes 300 - 256 = 44 and -1 becomes 255. A word as
    // value is looked up as another configuration key, as with knob_a. Naming the key is enough to
    // set enabled, even without a usable number.
    struct {
        std::vector<const char*> lines;
        int32_t controller;
        int32_t enabled;
    } cases[] = {
        {{}, 0, 0},
        {{"midi_mixer_xfade=7"}, 7, 1},
        {{"knob_a=12", "midi_mixer_xfade=knob_a"}, 12, 1},
        {{"midi_mixer_xfade=knob_b"}, 0, 1},   // a word that is no key
        {{"midi_mixer_xfade=300"}, 44, 1},
        {{"midi_mixer_xfade=-1"}, 255, 1},
        {{"midi_mixer_xfade"}, 0, 1},           // no value
    };
    for (const auto& c : cases) {
        confman_clear();
        confman_add_line("interactive");
        for (const char* l : c.lines)
            confman_add_line(l);
        // The table keeps its rows between rounds, so the knob_b case, which expects 0 right after
        // a round that gave 12, also shows that start-up overwrites old bindings.
        midi_mapper_init();
        EXPECT_EQ(midi_map_table[0].controller, c.controller) << (c.lines.empty() ? "empty" : c.lines.back());
        EXPECT_EQ(midi_map_table[0].enabled, c.enabled);
    }
}

TEST_F(MidiMap, EmptyConfigurationStartsAllOff)
{
    // The capture has to exist before configure runs, since start-up writes the lines counted
    // below.
    LogCapture log;
    configure({});
    std::vector<std::string> lines = log.lines();
    for (const midi_map_entry* e = midi_map; e->name; e++) {
        EXPECT_EQ(e->controller, 0) << e->name;
        EXPECT_EQ(e->enabled, 0) << e->name;
    }
    EXPECT_EQ(midi_touchpad.configured, 0);
    EXPECT_EQ(midi_touchpad.slot_target, -1);
    EXPECT_EQ(midi_touchpad.channel_target, -1);
    for (const midi_relative_bank& b : midi_relative_banks) {
        // The banks report bound 1 without any configured key, so bound does not tell whether a
        // key was given.
        EXPECT_EQ(b.bound, 1);
        EXPECT_EQ(b.base, 0);
    }
    EXPECT_EQ(lines_with(lines, "> midi_mapper < init"), 1);
    EXPECT_EQ(lines_with(lines, "touchpad on"), 0);
}

TEST_F(MidiMap, StartUpEmptiesTheRingAndSetsTheTouchpad)
{
    // Ring and touchpad are dirtied by hand first; otherwise the zeros checked below could be left
    // from before and prove nothing.
    midi_cc_ring.write = 5;
    midi_cc_ring.entries[3].value = 9;
    midi_touchpad.on = 1;
    midi_touchpad.x = 40;
    LogCapture log;
    configure({"midi_touchpad_on", "midi_relative_master=64"});
    std::vector<std::string> lines = log.lines();
    EXPECT_EQ(midi_cc_ring.write, 0);
    EXPECT_EQ(midi_cc_ring.entries[3].value, 0);
    EXPECT_EQ(midi_touchpad.configured, 1);
    EXPECT_EQ(midi_touchpad.mode, 1);
    EXPECT_EQ(midi_touchpad.on, 0);
    EXPECT_EQ(midi_touchpad.x, 0);
    EXPECT_EQ(lines_with(lines, "> midi_mapper < touchpad on (0+0 @ 0)"), 1);
    // midi_relative_master is row 106, three after midi_relative_source1 at 103, hence bank index
    // 3. Its number lands in base.
    EXPECT_EQ(midi_relative_banks[3].base, 64);
}

}  // namespace
