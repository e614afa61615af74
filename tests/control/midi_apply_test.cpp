/*
 * Hands controller values straight to midi_apply_controller, past the driver callback and its
 * ring, and checks where each one ends up. Configuration lines bind controllers to keys; a value
 * may turn a relative knob, reach the fake slot modules and posteffects channels through the
 * trace, drive the touchpad or set a mixer field. Several tests bind one controller twice to pin
 * down which binding wins. Tests that are not about the knobs move the four relative banks to
 * 100-107, so that the low controllers they use fall outside them. The touchpad keeps its mode and
 * queued button between messages, so the order of calls matters.
 */
#include <string>
#include <vector>

#include "tests/control/midi_fixture.h"

namespace {

using MidiApply = MidiFixture;

// A bank is eight controllers wide and source 2 holds knobs 8 to 15, so controller 43 with the
// bank at 40 is knob 8 + 3 = 11. The step is the low seven bits less 64: 1 gives -63, and 200 is
// 72 in seven bits and gives 8. The value 64 is the exception, expected as -64 and not 0.
TEST_F(MidiApply, RelativeKnobSteps)
{
    configure({"midi_relative_source2=40"});
    struct {
        uint8_t v;
        int8_t step;
    } cases[] = {{0, -64}, {1, -63}, {63, -1}, {64, -64}, {65, 1}, {127, 63}, {200, 8}};
    for (const auto& c : cases) {
        midi_trace.clear();
        midi_apply_controller(43, c.v);
        std::vector<midi_seen> slots = seen_by('s');
        ASSERT_EQ(slots.size(), 4u);
        // The receivers' view comes from a copy made during the call; the mod_input checks below
        // look at what remains after it.
        EXPECT_EQ(slots[0].knob_delta[8 + 3], c.step) << (int)c.v;
        EXPECT_EQ(slots[0].knob_changed[8 + 3], 1);
        EXPECT_EQ(mod_input.knob_delta[8 + 3], c.step) << "the step is kept";
        EXPECT_EQ(mod_input.knob_changed[8 + 3], 0) << "the flag is lowered";
        EXPECT_EQ(mod_input.cc_changed[43], 0);
        EXPECT_EQ(mod_input.cc_value[43], c.v);
    }
}

TEST_F(MidiApply, TheEarlierBankTakesAnOverlappingController)
{
    // The banks cover 10-17, 14-21 and 12-19. Controller 15 lies in all three and goes to source
    // 1; controller 19 has left source 1 and could be knob 5 of source 3 or knob 7 of the master.
    configure({"midi_relative_source1=10", "midi_relative_source3=14", "midi_relative_master=12"});
    midi_apply_controller(15, 70);
    const midi_seen s = seen_by('s')[0];
    EXPECT_EQ(s.knob_changed[5], 1) << "source 1 knob 5";
    EXPECT_EQ(s.knob_changed[16 + 1], 0);
    EXPECT_EQ(s.knob_changed[24 + 3], 0);
    midi_apply_controller(19, 70);
    // The trace is not cleared between the two messages, and each one adds four slot entries, so
    // entry 4 is the first of the second message.
    EXPECT_EQ(seen_by('s')[4].knob_changed[16 + 5], 1) << "source 3 before the master";
    EXPECT_EQ(seen_by('s')[4].knob_changed[24 + 7], 0);
}

TEST_F(MidiApply, EveryReceiverSeesTheMessageOnceWithItsFlag)
{
    // With the banks at 100-107, controller 21 is a plain controller and turns no knob.
    configure({"midi_relative_source1=100", "midi_relative_source2=100", "midi_relative_source3=100",
               "midi_relative_master=100"});
    midi_apply_controller(21, 90);
    // Four slots followed by four posteffects channels, which is why i % 4 gives the number within
    // either group. The changed flag is up while they look and down again afterwards.
    ASSERT_EQ(midi_trace.size(), 8u);
    for (int32_t i = 0; i < 8; i++) {
        const midi_seen& s = midi_trace[i];
        EXPECT_EQ(s.who, i < 4 ? 's' : 'P');
        EXPECT_EQ(s.slot, i % 4);
        EXPECT_EQ(s.kind, MOD_EVENT_MIDI_CC);
        EXPECT_EQ(s.controller, 21);
        EXPECT_EQ(s.value, 90);
        EXPECT_EQ(s.changed, 1);
    }
    EXPECT_EQ(mod_input.cc_changed[21], 0);
    mixer_state_rec before = mixer_state;
    EXPECT_EQ(memcmp(&before, &mixer_state, sizeof before), 0) << "no mixer key bound to 21";
}

TEST_F(MidiApply, MixerKeysAndTouchpadAxisOnOneController)
{
    configure({"midi_touchpad_on", "midi_touchpad_onoff=1", "midi_touchpad_x=2", "midi_mixer_xfade2=2",
               "midi_relative_source1=100", "midi_relative_source2=100", "midi_relative_source3=100",
               "midi_relative_master=100"});
    midi_apply_controller(1, 127);
    ASSERT_EQ(midi_touchpad.on, 1);
    // A value that neither binding would store, so the 20 below can only be a fresh write.
    mixer_state.cross_fade2 = 3;
    midi_apply_controller(2, 10);
    EXPECT_EQ(mixer_state.cross_fade2, 20) << "mode 1's x would store 20 too; the mixer key runs last";
}

// The touchpad: on/off on 1, x on 2, y on 3, buttons 1-12 on 11-22, banks away.
struct MidiTouchpad : MidiFixture {
    // The base set-up must come first: it saves the state that the tear-down puts back, and it
    // ends with an empty configuration that would wipe these bindings.
    void SetUp() override
    {
        MidiFixture::SetUp();
        configure({"midi_touchpad_on", "midi_touchpad_onoff=1", "midi_touchpad_x=2", "midi_touchpad_y=3",
                   "midi_touchpad_but1=11", "midi_touchpad_but2=12", "midi_touchpad_but3=13",
                   "midi_touchpad_but4=14", "midi_touchpad_but5=15", "midi_touchpad_but6=16",
                   "midi_touchpad_but7=17", "midi_touchpad_but8=18", "midi_touchpad_but9=19",
                   "midi_touchpad_but10=20", "midi_touchpad_but11=21", "midi_touchpad_but12=22",
                   "midi_relative_source1=100", "midi_relative_source2=100", "midi_relative_source3=100",
                   "midi_relative_master=100"});
    }
    // A press and its release: the press acts with the release.
    static void press(int32_t button)
    {
        // Button n sits on controller 10 + n. The release is needed as the next message that lets
        // the queued press act, and it queues nothing itself.
        midi_apply_controller((uint8_t)(10 + button), 127);
        midi_apply_controller((uint8_t)(10 + button), 0);
    }
};

TEST_F(MidiTouchpad, ButtonsActOneMessageLater)
{
    midi_apply_controller(12, 127);
    EXPECT_EQ(midi_touchpad.button, 2);
    EXPECT_EQ(midi_touchpad.mode, 1) << "a press acts with the next message";
    midi_apply_controller(12, 0);
    EXPECT_EQ(midi_touchpad.mode, 2);
    EXPECT_EQ(midi_touchpad.button, 0) << "a release queues nothing";
    midi_apply_controller(14, 127);
    // Controller 100 belongs to a relative bank, so it does not get as far as the touchpad's
    // queue. Controller 50 below is bound to no key, yet it lets the waiting button act.
    midi_apply_controller(100, 70);   // a bank controller leaves it queued
    EXPECT_EQ(midi_touchpad.button, 4);
    midi_apply_controller(50, 1);
    EXPECT_EQ(midi_touchpad.mode, 4);
}

TEST_F(MidiTouchpad, EachButtonQueuesItsOwnNumber)
{
    for (int32_t b = 1; b <= 12; b++) {
        midi_apply_controller((uint8_t)(10 + b), 127);
        EXPECT_EQ(midi_touchpad.button, b) << "button " << b;
        midi_apply_controller((uint8_t)(10 + b), 0);
        EXPECT_EQ(midi_touchpad.button, 0) << "button " << b << " released";
    }
}

TEST_F(MidiTouchpad, ModeButtonsTurnBetweenTwoModes)
{
    struct {
        int32_t button;
        // The modes are those wanted after repeated presses. A two-mode button goes to its second
        // mode only when its first is already set: from mode 1, button 5 gives 5, then 6, then 5
        // again. Button 7 has a single mode and stays at 9.
        std::vector<int> modes;
    } cases[] = {{5, {5, 6, 5}}, {6, {7, 8, 7}}, {7, {9, 9}}, {8, {0}}, {1, {1}}, {3, {3}}};
    for (const auto& c : cases) {
        for (int want : c.modes) {
            press(c.button);
            EXPECT_EQ(midi_touchpad.mode, want) << "button " << c.button;
        }
    }
}

TEST_F(MidiTouchpad, TargetButtonsToggleSlotAndChannel)
{
    for (int32_t b = 9; b <= 12; b++) {
        int32_t k = b - 9;
        // The first press targets the slot even though the previous button left a slot target of
        // its own; further presses alternate between channel and slot. Just one of the two targets
        // is set at a time, the other being -1.
        press(b);
        EXPECT_EQ(midi_touchpad.mode, 10 + k);
        EXPECT_EQ(midi_touchpad.slot_target, k);
        EXPECT_EQ(midi_touchpad.channel_target, -1);
        press(b);
        EXPECT_EQ(midi_touchpad.slot_target, -1);
        EXPECT_EQ(midi_touchpad.channel_target, k);
        press(b);
        EXPECT_EQ(midi_touchpad.slot_target, k);
        EXPECT_EQ(midi_touchpad.channel_target, -1);
    }
    press(2);
    EXPECT_EQ(midi_touchpad.slot_target, -1) << "buttons 1-8 clear both";
    EXPECT_EQ(midi_touchpad.channel_target, -1);
}

TEST_F(MidiTouchpad, AxesSetTheModesTargets)
{
    // The rows run in order and rely on it, because a second press of button 5 or 6 moves on to
    // that button's other mode. A null member means the axis must change nothing. Some targets
    // take the value doubled, 64 becoming 128, with 127 reaching the full 255 instead of 254;
    // others take it as it is.
    struct {
        int32_t button;   // 0: mode 1 as at start
        uint8_t x, y;
        int32_t mixer_state_rec::*fx;
        int32_t want_x;
        int32_t mixer_state_rec::*fy;
        int32_t want_y;
    } cases[] = {
        {0, 64, 127, &mixer_state_rec::cross_fade2, 128, &mixer_state_rec::cross_fade, 255},
        {2, 5, 6, &mixer_state_rec::brightness, 5, &mixer_state_rec::contrast, 6},
        {3, 126, 7, &mixer_state_rec::colorize_color, 252, &mixer_state_rec::colorize, 7},
        {4, 8, 9, &mixer_state_rec::blur, 8, &mixer_state_rec::time_distort, 9},
        {5, 0, 0, nullptr, 0, nullptr, 0},   // mode 5: the mouse, checked below
        {5, 10, 11, &mixer_state_rec::key_down, 20, &mixer_state_rec::key_up, 22},
        {6, 12, 13, &mixer_state_rec::effect_row_pos_add, 12, &mixer_state_rec::effect_row_start_add, 13},
        {6, 14, 15, nullptr, 0, &mixer_state_rec::effect_row_size, 15},
        {7, 16, 17, &mixer_state_rec::cross_fade3, 32, nullptr, 0},
    };
    midi_apply_controller(1, 1);
    for (const auto& c : cases) {
        if (c.button)
            press(c.button);
        // The press has already been made, so this row still serves to move from mode 5 to mode 6
        // for the next one.
        if (!c.fx && !c.fy)
            continue;
        mixer_state_rec before = mixer_state;
        midi_apply_controller(2, c.x);
        midi_apply_controller(3, c.y);
        // Built from a copy of the whole record with just the wanted fields changed, so a write to
        // any other mixer field fails the comparison too.
        mixer_state_rec want = before;
        if (c.fx)
            want.*c.fx = c.want_x;
        if (c.fy)
            want.*c.fy = c.want_y;
        EXPECT_EQ(memcmp(&want, &mixer_state, sizeof want), 0) << "mode " << (int)midi_touchpad.mode;
    }
}

TEST_F(MidiTouchpad, ModesThatIgnoreAnAxisConsultNoButton)
{
    midi_apply_controller(1, 1);
    // Buttons 2 and 3 share the controllers of x and y. If an axis message in mode 0 were passed
    // on to the buttons, it would leave 2 or 3 queued.
    configure({"midi_touchpad_on", "midi_touchpad_onoff=1", "midi_touchpad_x=2", "midi_touchpad_y=3",
               "midi_touchpad_but2=2", "midi_touchpad_but3=3", "midi_touchpad_but8=8",
               "midi_relative_source1=100", "midi_relative_source2=100", "midi_relative_source3=100",
               "midi_relative_master=100"});
    midi_apply_controller(1, 1);
    midi_apply_controller(8, 127);
    midi_apply_controller(8, 0);
    ASSERT_EQ(midi_touchpad.mode, 0);
    mixer_state_rec before = mixer_state;
    midi_apply_controller(2, 99);
    midi_apply_controller(3, 99);
    EXPECT_EQ(midi_touchpad.button, 0) << "mode 0: the axes end the step";
    EXPECT_EQ(memcmp(&before, &mixer_state, sizeof before), 0);
}

TEST_F(MidiTouchpad, SourceModesStoreXAndY)
{
    midi_apply_controller(1, 127);
    // Button 10 gives mode 11 with slot 1 as its target, so the channel queries below leave v
    // alone until a second press turns the target to channel 1.
    press(10);
    midi_apply_controller(2, 100);
    midi_apply_controller(3, 200);   // a replayed value is held to 127
    EXPECT_EQ(midi_touchpad.x, 100);
    EXPECT_EQ(midi_touchpad.y, 127);
    EXPECT_EQ(midi_touchpad_targets_slot(1), 1);
    EXPECT_EQ(midi_touchpad_targets_slot(0), 0);
    int32_t v = 5;
    EXPECT_EQ(midi_touchpad_param(1, &v, 'L', 0, 254), 1);
    EXPECT_EQ(v, 5) << "the slot follows, not the channel";
    press(10);
    EXPECT_EQ(midi_touchpad_param(1, &v, 'L', 0, 254), 1);
    // 'L' reads x, scaled between the last two arguments: 0 + 100 * 254 / 127 = 200. 'M' reads y,
    // and its range may run downwards: 10 + 127 * (0 - 10) / 127 = 0.
    EXPECT_EQ(v, 200);
    EXPECT_EQ(midi_touchpad_param(1, &v, 'M', 10, 0), 1);
    EXPECT_EQ(v, 0);
    midi_apply_controller(1, 0);
    EXPECT_EQ(midi_touchpad.on, 0);
    v = 5;
    EXPECT_EQ(midi_touchpad_param(1, &v, 'L', 0, 254), 1) << "off: 1, unchanged";
    EXPECT_EQ(v, 5);
    EXPECT_EQ(midi_touchpad_param(1, &v, 0, 0, 254), 0);
    // The slot target is itself -1 here, meaning none, so a question about slot -1 must not count
    // as a match.
    EXPECT_EQ(midi_touchpad_targets_slot(-1), 0);
}

TEST_F(MidiTouchpad, AxesOnlyWhileOn)
{
    // The touchpad starts switched off, so the axis must leave this value in place.
    mixer_state.cross_fade2 = 3;
    midi_apply_controller(2, 50);
    EXPECT_EQ(mixer_state.cross_fade2, 3);
    press(2);
    EXPECT_EQ(midi_touchpad.mode, 2) << "buttons work while off";
}

TEST_F(MidiTouchpad, ReplayedValuesStayInRange)
{
    midi_apply_controller(1, 1);
    struct {
        int32_t button;
        int32_t mixer_state_rec::*f;
        int32_t want;
    } cases[] = {
        {1, &mixer_state_rec::cross_fade2, 255},
        {2, &mixer_state_rec::brightness, 127},
        {7, &mixer_state_rec::cross_fade3, 255},
    };
    for (const auto& c : cases) {
        press(c.button);
        // 200 is first held to 127 and then scaled, so the doubled targets end at 255 and
        // brightness at 127.
        midi_apply_controller(2, 200);
        EXPECT_EQ(mixer_state.*c.f, c.want) << "button " << c.button;
    }
    press(5);
    midi_apply_controller(2, 255);
    midi_apply_controller(3, 128);
    std::vector<std::string> ev = midi_events();
    ASSERT_EQ(ev.size(), 2u);
    // Only the second event has both axes set here. The vertical axis runs upwards, so 128, held
    // to 127, is the top row 0.
    EXPECT_EQ(ev[1], "mouse_position 639,0");
}

TEST_F(MidiTouchpad, MouseMode)
{
    midi_apply_controller(1, 1);
    press(5);
    ASSERT_EQ(midi_touchpad.mode, 5);
    engine_time_ms = 3000;
    // Drops the entries left by the press, so that the count below belongs to the x message alone.
    midi_trace.clear();
    midi_apply_controller(2, 127);
    EXPECT_EQ(seen_by('s').size(), 4u) << "slots 0-3 (the key focus is none)";
    EXPECT_EQ(seen_by('s')[0].kind, MOD_EVENT_POINTER);
    // The pointer area is 640 by 480 with y turned over: 127 is row 0 and 0 is row 479. The row
    // was already 0, so this message repeats the position, yet it still records an event.
    midi_apply_controller(3, 127);
    midi_apply_controller(3, 0);
    std::vector<std::string> ev = midi_events();
    ASSERT_EQ(ev.size(), 3u);
    EXPECT_EQ(ev[0], "mouse_position 639,0");
    EXPECT_EQ(ev[1], "mouse_position 639,0");
    EXPECT_EQ(ev[2], "mouse_position 639,479");
}

TEST_F(MidiTouchpad, KeysSharingAController)
{
    struct {
        std::vector<const char*> lines;
        uint8_t controller;
        // More than a label: its first letter picks the branch of the switch below and its
        // beginning decides whether the touchpad is switched on beforehand. A new row needs
        // wording that suits both.
        const char* what;
    } cases[] = {
        {{"midi_touchpad_x=5", "midi_touchpad_y=5"}, 5, "x and y: only x"},
        {{"midi_touchpad_onoff=5", "midi_touchpad_x=5"}, 5, "on/off on an axis: only on/off"},
        {{"midi_touchpad_x=5", "midi_touchpad_but2=5"}, 5, "a button on an axis while on: the axis"},
        {{"midi_touchpad_but2=5", "midi_touchpad_but3=5"}, 5, "two buttons: the lower"},
    };
    for (const auto& c : cases) {
        confman_clear();
        confman_add_line("midi_touchpad_on");
        for (const char* l : c.lines)
            confman_add_line(l);
        // Added last because the earlier line for a key wins, which keeps the second row's on/off
        // key on controller 5.
        confman_add_line("midi_touchpad_onoff=1");   // unless a line above binds it
        for (const char* l : {"midi_relative_source1=100", "midi_relative_source2=100", "midi_relative_source3=100",
                              "midi_relative_master=100"})
            confman_add_line(l);
        midi_mapper_init();
        // In the on/off row the touchpad stays off, so that the shared controller must be what
        // switches it on.
        if (std::string(c.what).rfind("on/off", 0) != 0)
            midi_apply_controller(1, 1);
        mixer_state.cross_fade = mixer_state.cross_fade2 = 0;
        // 64 serves all the rows: it is doubled to 128 on the x axis, and being nonzero it also
        // counts as a press and as on.
        midi_apply_controller(c.controller, 64);
        switch (c.what[0]) {
        case 'x':
            EXPECT_EQ(mixer_state.cross_fade2, 128) << c.what;
            EXPECT_EQ(mixer_state.cross_fade, 0) << c.what;
            break;
        case 'o':
            EXPECT_EQ(midi_touchpad.on, 1) << c.what;
            EXPECT_EQ(mixer_state.cross_fade2, 0) << c.what;
            break;
        case 'a':
            EXPECT_EQ(mixer_state.cross_fade2, 128) << c.what;
            EXPECT_EQ(midi_touchpad.button, 0) << c.what;
            break;
        default:
            EXPECT_EQ(midi_touchpad.button, 2) << c.what;
        }
    }
}

// The bindings are present but the "midi_touchpad_on" line is not, so neither the on/off key nor a
// full press and release of button 2 may change the touchpad.
TEST_F(MidiApply, NotConfiguredTheTouchpadNeverRuns)
{
    configure({"midi_touchpad_onoff=1", "midi_touchpad_x=2", "midi_touchpad_but2=3", "midi_relative_source1=100",
               "midi_relative_source2=100", "midi_relative_source3=100", "midi_relative_master=100"});
    midi_apply_controller(1, 1);
    midi_apply_controller(3, 127);
    midi_apply_controller(3, 0);
    EXPECT_EQ(midi_touchpad.on, 0);
    EXPECT_EQ(midi_touchpad.mode, 0);
    EXPECT_EQ(midi_touchpad_targets_slot(-1), 0);
}

}  // namespace
