/*
 * Feeds single script commands to the executor and checks where they arrive: in the modules of the
 * slots, in the post-effect channels, or in the shared slot, key and MIDI state. A test usually
 * sets up mod_slots, the focus and the held keys, calls exec, then compares the deliveries
 * gathered in input_calls_seen, shortened by input_briefs. In a brief the digit before the colon
 * is the slot or channel, and the number after it is the command. Deliveries pile up from call to
 * call, so input_calls_seen must be cleared before the next step is checked.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "control/midi_input.h"
#include "control/midi_map.h"
#include "records/rec_keys.h"
#include "tests/records/input_fixture.h"

namespace {

using ScriptInput = InputFixture;

TEST_F(ScriptInput, SourcePutsAModuleIntoASlot)
{
    mod_slots[0].module = FAKE_BLACK;
    LogCapture log;
    exec("source", "down,plasma");
    // Slot 0 held the black module, so that one gets command 7 first, and only then does plasma
    // get command 1.
    EXPECT_EQ(input_briefs(), (std::vector<std::string>{"b0:7", "p0:1"})) << "release, then reset";
    EXPECT_EQ(mod_slots[0].module, FAKE_PLASMA);
    input_calls_seen.clear();
    // Slot names and module names as fields: trimmed, lower-cased.
    exec("source", " MST , Black ");
    // The word "mst" is slot 3. It was empty, so there is no command 7 before the 1.
    EXPECT_EQ(mod_slots[3].module, FAKE_BLACK);
    EXPECT_EQ(input_briefs(), (std::vector<std::string>{"b3:1"}));
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(ScriptInput, SourceEmptiesOrReportsAMissingModule)
{
    fill_slots();
    LogCapture log;
    // The word "s3" counts from one and means index 2. Emptying a slot releases its module and
    // resets nothing, hence the single brief.
    exec("source", "s3,<none>");
    EXPECT_EQ(mod_slots[2].module, MOD_NONE);
    EXPECT_EQ(input_briefs(), (std::vector<std::string>{"p2:7"}));
    input_calls_seen.clear();
    exec("source", "tool,<none>");
    exec("source", "s3,<none>");   // already empty
    EXPECT_TRUE(input_calls_seen.empty());
    EXPECT_EQ(mod_slots[MOD_SLOT_TOOL].module, FAKE_TOOL);
    EXPECT_TRUE(log.lines().empty());

    log.start();
    exec("source", "tool,plasma");
    EXPECT_EQ(mod_slots[MOD_SLOT_TOOL].module, FAKE_TOOL);
    EXPECT_TRUE(input_calls_seen.empty());
    // A missing name still empties an ordinary slot: the black module in slot 1 is released and
    // nothing takes its place.
    exec("source", "up,nosuchmodule");
    EXPECT_EQ(mod_slots[1].module, MOD_NONE);
    EXPECT_EQ(input_briefs(), (std::vector<std::string>{"b1:7"}));
    // A module that is not loaded counts as missing.
    exec("source", "down,copper");
    EXPECT_EQ(mod_slots[0].module, MOD_NONE);
    EXPECT_EQ(log.lines(), (std::vector<std::string>{"Records: can't find source plasma",
                                                     "Records: can't find source nosuchmodule",
                                                     "Records: can't find source copper"}));
    // Without a text, nothing.
    exec("source", nullptr);
    EXPECT_EQ(mod_slots[3].module, FAKE_BLACK);
}

TEST_F(ScriptInput, StateLinesGoToTheSlotsModules)
{
    fill_slots();
    exec("state", "all,speed,50");
    // The word "all" covers slots 0 to 3 in order. The tool slot is filled too but gets no line.
    EXPECT_EQ(input_briefs(), (std::vector<std::string>{"p0:6", "b1:6", "p2:6", "b3:6"}));
    for (const input_call& c : input_calls_seen)
        EXPECT_EQ(c.line, "speed,50");
    input_calls_seen.clear();
    exec("state", "right, Speed ,50");
    EXPECT_EQ(input_briefs(), (std::vector<std::string>{"p2:6"}));
    EXPECT_EQ(input_calls_seen[0].line, " Speed ,50") << "the rest is handed on as it is";
    input_calls_seen.clear();
    // None of these may deliver: two slots joined in one word, the tool slot, a slot word with no
    // line after it, and an empty text.
    for (const char* args : {"downup,speed,50", "updown,x", "tool,speed,50", "all", "master", ""})
        exec("state", args);
    EXPECT_TRUE(input_calls_seen.empty());
    // An empty slot takes nothing.
    mod_slots[1].module = MOD_NONE;
    exec("state", "up,x");
    EXPECT_TRUE(input_calls_seen.empty());
}

TEST_F(ScriptInput, PosteffectLinesGoToTheChannelAndAskForARedraw)
{
    exec("posteffect", "master, Blur,1");
    EXPECT_EQ(input_briefs(), (std::vector<std::string>{"P3:6"}));
    EXPECT_EQ(input_calls_seen[0].line, " Blur,1");
    EXPECT_EQ(pfx_windows_redraw, 0) << "no GUI shown";
    gui_shown = 1;
    input_calls_seen.clear();
    // For this word "all" names no channel, so no line is delivered, yet the redraw is still asked
    // for because a line was present.
    exec("posteffect", "all,blur,1");
    EXPECT_TRUE(input_calls_seen.empty());
    EXPECT_EQ(pfx_windows_redraw, 1) << "whatever the slot word";
    pfx_windows_redraw = 0;
    exec("posteffect", "s2,blur,1");
    EXPECT_EQ(input_briefs(), (std::vector<std::string>{"P1:6"}));
    EXPECT_EQ(pfx_windows_redraw, 1);
    // Without a line: nothing at all.
    pfx_windows_redraw = 0;
    input_calls_seen.clear();
    exec("posteffect", "master");
    exec("combo", "master");
    EXPECT_TRUE(input_calls_seen.empty());
    EXPECT_EQ(pfx_windows_redraw, 0);
    // The tool slot has no delivery to check here; the redraw flag alone shows that combo took the
    // text, unlike the call without a line above.
    exec("combo", "tool,apply,3");
    EXPECT_EQ(pfx_windows_redraw, 1);
}

TEST_F(ScriptInput, KeysGoToTheNamedLayerWithTheirModifiers)
{
    fill_slots();
    mod_key_focus = 2;
    mod_input.shift = 0;
    // Both the general control flag and the right-hand one are set, so the checks can tell which
    // of them the command's own modifiers replace during the call.
    mod_input.ctrl_right = 1;   // held live
    mod_input.ctrl = 1;
    exec("key_down", "up,shift-A");
    EXPECT_EQ(input_briefs(), (std::vector<std::string>{"b1:3", "P1:3"}));
    for (const input_call& c : input_calls_seen) {
        EXPECT_EQ(c.focus, 1);
        EXPECT_EQ(c.kind, MOD_EVENT_KEY_DOWN);
        EXPECT_EQ(c.key, 65);
        EXPECT_EQ(c.scan, -1);
        EXPECT_EQ(c.shift, 1);
        EXPECT_EQ(c.ctrl, 0) << "cleared: the text names no control key";
        EXPECT_EQ(c.rctrl, 1) << "a side key held live stays";
    }
    // Focus and modifiers are borrowed for the call: focus was 1 and shift 1 during delivery, and
    // both are back at 2 and 0 afterwards. Only the key code is left behind.
    EXPECT_EQ(mod_key_focus, 2);
    EXPECT_EQ(mod_input.shift, 0);
    EXPECT_EQ(mod_input.ctrl, 1);
    EXPECT_EQ(mod_input.ctrl_right, 1);
    EXPECT_EQ(mod_input.key, 65) << "the key stays in the record";

    struct {
        const char* args;
        uint8_t key;
        uint8_t ctrl, lctrl, alt, ralt, shift;
    } cases[] = {
        {"down,space", 32, 0, 0, 0, 0, 0},         {"down,lctrl-enter", 13, 1, 1, 0, 0, 0},
        {"down,-", 45, 0, 0, 0, 0, 0},             {"down,shift--", 45, 0, 0, 0, 0, 1},
        {"down,ralt-7", '7', 0, 0, 1, 1, 0},       {"down,lctrlshift-SPACE", 32, 1, 1, 0, 0, 1},
        {"down,\b", 8, 0, 0, 0, 0, 0},             {"down,\xBE", 0xBE, 0, 0, 0, 0, 0},
    };
    mod_input.ctrl_right = mod_input.ctrl = 0;
    // The held keys were cleared just above, so each case sees the modifiers of its own text only.
    // A dash both separates and can be the key: "-" alone is key 45, and in "shift--" the first
    // dash ends the modifier and the second is the key. A side key also sets its general flag, as
    // lctrl sets ctrl.
    for (const auto& c : cases) {
        input_calls_seen.clear();
        exec("key_down", c.args);
        ASSERT_EQ(input_briefs(), (std::vector<std::string>{"p0:3", "P0:3"})) << c.args;
        const input_call& k = input_calls_seen[0];
        EXPECT_EQ(k.key, c.key) << c.args;
        EXPECT_EQ(k.ctrl, c.ctrl) << c.args;
        EXPECT_EQ(k.lctrl, c.lctrl) << c.args;
        EXPECT_EQ(k.alt, c.alt) << c.args;
        EXPECT_EQ(k.ralt, c.ralt) << c.args;
        EXPECT_EQ(k.shift, c.shift) << c.args;
    }
    // One sum covers five flags: if any case had left a modifier set, it would no longer be zero.
    EXPECT_EQ(mod_input.ctrl + mod_input.ctrl_left + mod_input.alt + mod_input.alt_right + mod_input.shift, 0);
}

TEST_F(ScriptInput, KeyTargets)
{
    fill_slots();
    // With this focus nobody receives the "all" key. The calls after it name a layer but give no
    // key, so they stop before any delivery.
    mod_key_focus = 6;
    exec("key_up", "all,A");
    exec("key_up", "down,");      // no key
    exec("key_up", "down");
    exec("key_down", "mst");
    EXPECT_TRUE(input_calls_seen.empty());
    // Here two joined slot words are accepted, unlike in a state line. They select both lower
    // layers, and each module is served before its own channel.
    exec("key_up", "s1s2,lalt-B");
    EXPECT_EQ(input_briefs(), (std::vector<std::string>{"p0:3", "P0:3", "b1:3", "P1:3"}));
    EXPECT_EQ(input_calls_seen[0].kind, MOD_EVENT_KEY_UP);
    EXPECT_EQ(input_calls_seen[0].focus, MOD_FOCUS_BOTH);
    EXPECT_EQ(input_calls_seen[0].lalt, 1);
    // A word that names no layer leaves the focus: the tool's here.
    input_calls_seen.clear();
    mod_key_focus = MOD_FOCUS_TOOL;
    exec("key_down", "tool,X");
    EXPECT_EQ(input_briefs(), (std::vector<std::string>{"t4:3"}));
    EXPECT_EQ(mod_key_focus, MOD_FOCUS_TOOL);
    // Nothing is recorded, and the mixer's keys do not see them.
    EXPECT_TRUE(rec_events().empty());
}

TEST_F(ScriptInput, MouseWordsDeliverToTheFocus)
{
    fill_slots();
    mod_key_focus = 3;
    // Mouse words carry no slot name, so they follow mod_key_focus. Focus 3 means the module in
    // slot 3 and then channel 3, twice over for the two words.
    exec("mouse_position", "10,20");
    exec("mouse_buttons", "1,0");
    EXPECT_EQ(input_briefs(), (std::vector<std::string>{"b3:3", "P3:3", "b3:3", "P3:3"}));
    EXPECT_EQ(input_calls_seen[0].kind, MOD_EVENT_POINTER);
    input_calls_seen.clear();
    // The kind is set to something the pointer words would have overwritten, so that a wheel word
    // changing it would show.
    mod_input.kind = MOD_EVENT_KEY_DOWN;
    exec("mouse_wheel", "-120");
    exec("mouse_wheel_button", "1");
    EXPECT_EQ(input_briefs(), (std::vector<std::string>{"b3:3", "P3:3", "b3:3", "P3:3"}));
    EXPECT_EQ(input_calls_seen[0].kind, MOD_EVENT_KEY_DOWN) << "the wheel words keep the kind";
}

TEST_F(ScriptInput, MidiControllersAreAppliedAgain)
{
    fill_slots();
    static const midi_map_entry map[] = {{"midi_mixer_xfade", 21, 1}, {"midi_mixer_blur", 22, 0}, {nullptr, 0, 0}};
    midi_map = map;
    mod_input.shift = 1;
    // A controller goes to all four slot modules and then all four channels, whatever the focus.
    // The key name is looked up in midi_map, here giving controller 21, and the modifier in front
    // of the value is in force for these calls.
    exec("midiOFF", "midi_mixer_xfade,lctrl-100");
    ASSERT_EQ(input_briefs(),
              (std::vector<std::string>{"p0:3", "b1:3", "p2:3", "b3:3", "P0:3", "P1:3", "P2:3", "P3:3"}));
    for (const input_call& c : input_calls_seen) {
        EXPECT_EQ(c.kind, MOD_EVENT_MIDI_CC);
        EXPECT_EQ(c.midi_controller, 21);
        EXPECT_EQ(c.midi_value, 100);
        EXPECT_EQ(c.cc_changed, 1);
        EXPECT_EQ(c.ctrl, 1);
        EXPECT_EQ(c.lctrl, 1);
        EXPECT_EQ(c.shift, 0);
    }
    EXPECT_EQ(mod_input.ctrl + mod_input.ctrl_left, 0) << "during the call only";
    // Shift was held before the call and absent from the text, so it read 0 during delivery and
    // has to come back as 1.
    EXPECT_EQ(mod_input.shift, 1);
    EXPECT_EQ(mod_input.cc_changed[21], 0);

    struct {
        const char* args;
        uint8_t controller, value;
    } cases[] = {
        {"7,64", 7, 64},                    // no key of that name: the number
        {"midi_mixer_blur,5", 22, 5},       // bound, not enabled
        {"MIDI_MIXER_XFADE,1", 21, 1},      // fields are lower-cased
        {"nosuchkey,ralt-3", 0, 3},         // no number: controller 0
        {"300,shift-300", 44, 44},          // modulo 256
        {"-1,-1", 255, 1},                  // the value after the last dash
    };
    // Controller and value are stored in eight bits: 300 becomes 300 - 256 = 44, and -1 becomes
    // 255. In the value field a dash ends the modifiers, so "-1" gives 1 and not 255.
    for (const auto& c : cases) {
        input_calls_seen.clear();
        exec("midiOFF", c.args);
        ASSERT_FALSE(input_calls_seen.empty()) << c.args;
        EXPECT_EQ(input_calls_seen[0].midi_controller, c.controller) << c.args;
        EXPECT_EQ(input_calls_seen[0].midi_value, c.value) << c.args;
    }
    EXPECT_TRUE(rec_events().empty()) << "nothing is recorded";
}

TEST_F(ScriptInput, MusicModuleReportsRunTheirTriggers)
{
    rec_event_add(0, "trigger", "module_instrument,3,music_stop", 0);
    rec_event_add(0, "trigger", "module_instrument,3,nop", 0);
    rec_event_add(0, "trigger", "module_position,4,0,log,at 4", 0);
    // Running the frame at time 0 registers the three triggers; the reports that follow are sent
    // straight to the executor.
    script_frame(0);
    engine_time_ms = 500;
    exec("module_instrument", "3,on");
    EXPECT_EQ(script_instruments[3].on, 1);
    // Both triggers wait for instrument 3, but the first one uses up the new note. The second
    // therefore never posts its nop, which is why only music_stop appears in the list below.
    EXPECT_EQ(script_instruments[3].new_note, 0) << "taken by the first trigger";
    exec("module_instrument", "3,note,60");
    exec("module_instrument", "3,volume,90");
    EXPECT_EQ(script_instruments[3].note, 60);
    EXPECT_EQ(script_instruments[3].volume, 90);
    exec("module_instrument", "3,off");
    // Numbers 40 and -1 name no usable instrument and must pass without posting anything.
    exec("module_instrument", "40,on");
    exec("module_instrument", "-1,on");
    exec("module_position", "4,0");
    EXPECT_EQ(script_module_pos.position, 4);
    EXPECT_EQ(script_module_pos.row, 0);
    exec("module_position", "4,1");
    // Triggered commands are posted at the engine time, 500, while the triggers themselves stand
    // at 0, so filtering on the time leaves just what was fired. Position 4,0 fires the log line;
    // 4,1 only moves the row.
    std::vector<ev> posted;
    for (const ev& e : rec_events())
        if (e.time == 500)
            posted.push_back(e);
    EXPECT_EQ(posted, (std::vector<ev>{{500, "music_stop", "<none>", 0}, {500, "log", "at 4", 0}}));
    EXPECT_EQ(script_module_pos.row, 1);
}

} // namespace
