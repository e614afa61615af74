/*
 * Sends raw MIDI messages and checks what a tick makes of them, through the trace of calls and the
 * texts of recorded events. Controller changes wait in a ring: app_midi_in_tick moves them there,
 * and midi_input_tick also applies them and empties it. The tests set engine_time_ms by hand,
 * because the time of a message plays a part in whether it merges with a waiting one. The last
 * test sends from a second thread while the main one ticks.
 */
#include <cstring>
#include <string>
#include <vector>

#include "tests/control/midi_fixture.h"

namespace {

// The base set-up runs first and the device number is set after it. Messages sent with 3 as their
// fourth argument then count as coming from the launch pad.
struct MidiTick : MidiFixture {
    void SetUp() override
    {
        MidiFixture::SetUp();
        lpad_in_device = 3;
    }
};

TEST_F(MidiTick, NothingWaitingDoesNothing)
{
    midi_input_tick();
    EXPECT_TRUE(midi_trace.empty());
    EXPECT_TRUE(midi_events().empty());
}

TEST_F(MidiTick, TenValuesInOneSlotAreOneChange)
{
    configure({"midi_mixer_blur=7"});
    engine_time_ms = 100;
    for (uint8_t v = 1; v <= 10; v++)
        send(0xB0, 7, v);
    engine_time_ms = 119;
    midi_input_tick();
    EXPECT_EQ(midi_events(), (std::vector<std::string>{"midi mixer_blur,10"}));
    // One application leaves four 's' entries, one for each slot from 0 to 3; ten separate ones
    // would leave 40.
    EXPECT_EQ(seen_by('s').size(), 4u) << "one application";
    EXPECT_EQ(mixer_state.blur, 10);
}

TEST_F(MidiTick, TwoKnobsAlternate)
{
    // All four messages share one time, yet none merge, because the entry before each belongs to
    // the other knob. Merging across it would lose the order in which the knobs moved.
    engine_time_ms = 100;
    send(0xB0, 30, 1);
    send(0xB0, 31, 2);
    send(0xB0, 30, 3);
    send(0xB0, 31, 4);
    midi_input_tick();
    EXPECT_EQ(midi_events(), (std::vector<std::string>{"midi 30,1", "midi 31,2", "midi 30,3", "midi 31,4"}));
}

TEST_F(MidiTick, ARepeatWaitsForTheTick)
{
    engine_time_ms = 100;
    send(0xB0, 30, 9);
    engine_time_ms = 140;
    send(0xB0, 30, 9);   // repeats the waiting entry: dropped
    app_midi_in_tick();
    // app_midi_in_tick fills the ring without applying it, so the count can be read before
    // midi_input_tick takes the entry.
    EXPECT_EQ(ring_entries(), 1);
    midi_input_tick();
    send(0xB0, 30, 9);   // the entry was taken: appended
    midi_input_tick();
    EXPECT_EQ(midi_events(), (std::vector<std::string>{"midi 30,9", "midi 30,9"}));
}

TEST_F(MidiTick, LaunchPadThenNoteThenControllers)
{
    {
        // The lock is held only while the two pads are filled and is free again before the tick.
        // Note 36 is 2 * 16 + 4 and stands for index 2 * 8 + 4 = 20; note 37 is index 21.
        std::lock_guard<std::mutex> hold(lpad_lock);
        lpad_pad_table[20].data = (uint8_t*)strdup("a");
        lpad_pad_table[21].data = (uint8_t*)strdup("b");
    }
    midi_trace_leds = true;
    // Sent first but expected last: the tick handles the launch pad, then the note, then the
    // controllers, whatever order they arrived in.
    send(0xB0, 30, 9);
    send(0x91, 60, 0);    // velocity 0 is a note too
    send(0x90, 61, 100);  // the newer note wins
    send(0x90, 36, 127, 3);   // the pad of row 2, column 4 lights
    send(0x90, 37, 127, 3);   // the next pad: the old one back to the pad colour, the new one lit
    send(0xB0, 105, 127, 3);  // a press and its release in one frame: both reach the pad
    send(0xB0, 106, 0, 3);
    midi_input_tick();
    // Three LED messages, four entries for the one note that won, and eight for controller 30, at
    // indexes 7 to 14.
    ASSERT_EQ(midi_trace.size(), 3u + 4u + 8u);
    const int32_t leds[3][2] = {{36, 0x0F}, {36, 0x0D}, {37, 0x0F}};
    for (int i = 0; i < 3; i++) {
        EXPECT_EQ(midi_trace[i].who, 'L');
        EXPECT_EQ(midi_trace[i].slot, 0x90);
        EXPECT_EQ(midi_trace[i].kind, leds[i][0]);
        EXPECT_EQ(midi_trace[i].value, leds[i][1]);
    }
    for (int i = 3; i < 7; i++) {
        EXPECT_EQ(midi_trace[i].who, 's');
        EXPECT_EQ(midi_trace[i].slot, i - 3);
        EXPECT_EQ(midi_trace[i].kind, MOD_EVENT_MIDI_NOTE);
        EXPECT_EQ(midi_trace[i].note, 61);
    }
    EXPECT_EQ(midi_trace[7].kind, MOD_EVENT_MIDI_CC);
    EXPECT_EQ(midi_trace[14].who, 'P');
    EXPECT_EQ(lpad_page, 2) << "the release came last";
    midi_trace.clear();
    // The low four bits of the status byte are the channel, so 0x9F is a note-on like 0x90 and
    // 0x91 above.
    send(0x9F, 5, 0);
    midi_input_tick();
    ASSERT_EQ(midi_trace.size(), 4u);
    EXPECT_EQ(midi_trace[0].note, 5) << "a note-on with velocity 0 plays";
}

TEST_F(MidiTick, EventNamesAndModifiers)
{
    engine_time_ms = 2000;
    // Held modifiers are written in a fixed order, left ctrl, right ctrl, left alt, right alt,
    // shift, then a dash and the value. Without any, the value stands alone.
    struct {
        uint8_t controller, value;
        uint8_t lctrl, rctrl, lalt, ralt, shift;
        const char* text;
    } cases[] = {
        {0, 5, 0, 0, 0, 0, 0, "midi mixer_xfade,5"},   // controller 0 names the first row not configured
        {21, 5, 0, 0, 0, 0, 0, "midi 21,5"},
        {0, 64, 1, 0, 0, 0, 1, "midi mixer_xfade,lctrlshift-64"},
        {21, 64, 0, 0, 0, 1, 0, "midi 21,ralt-64"},
        {22, 1, 1, 1, 1, 1, 1, "midi 22,lctrlrctrllaltraltshift-1"},
    };
    for (const auto& c : cases) {
        rec_event_clear();
        mod_input.ctrl_left = c.lctrl;
        mod_input.ctrl_right = c.rctrl;
        mod_input.ctrl = c.lctrl | c.rctrl;
        mod_input.alt_left = c.lalt;
        mod_input.alt_right = c.ralt;
        mod_input.alt = c.lalt | c.ralt;
        mod_input.shift = c.shift;
        engine_time_ms += 40;
        send(0xB0, c.controller, c.value);
        midi_input_tick();
        EXPECT_EQ(midi_events(), (std::vector<std::string>{c.text}));
        // An empty list has first equal to end, so this must hold before first is read.
        ASSERT_NE(rec_event_list.first, rec_event_list.end);
        EXPECT_EQ(rec_event_list.first->time, engine_time_ms);
        EXPECT_EQ(rec_event_list.first->done, 1);
    }
    // The second fader row is the configured one, but row 0 also holds controller 0 and comes
    // earlier, so it supplies the name.
    configure({"midi_mixer_xfade2=0"});
    rec_event_clear();
    // The last case left every modifier set, which would otherwise show up in the text.
    mod_input = {};
    engine_time_ms += 40;
    send(0xB0, 0, 3);
    midi_input_tick();
    EXPECT_EQ(midi_events(), (std::vector<std::string>{"midi mixer_xfade,3"})) << "the first row, enabled or not";
}

TEST_F(MidiTick, AFullRingDropsOnlyNewOnes)
{
    // One place of the ring stays unused, so SIZE - 1 entries fit. Controllers 0 and 1 alternate
    // to keep entries from merging, and the six messages past that point use controller 5, so any
    // that got in would show in the events.
    for (int32_t i = 0; i < MIDI_CC_RING_SIZE + 5; i++) {
        engine_time_ms = 20 * i;
        bool extra = i >= MIDI_CC_RING_SIZE - 1;
        send(0xB0, extra ? 5 : (uint8_t)(i % 2), (uint8_t)(i % 128));
        if (i % 500 == 0)
            app_midi_in_tick();   // the callback's own queue holds 1024
    }
    app_midi_in_tick();
    EXPECT_EQ(ring_entries(), MIDI_CC_RING_SIZE - 1);
    midi_input_tick();
    std::vector<std::string> ev = midi_events();
    ASSERT_EQ(ev.size(), (size_t)MIDI_CC_RING_SIZE - 1);
    EXPECT_EQ(ev.front(), "midi mixer_xfade,0") << "the oldest are kept";
    EXPECT_EQ(ev.back(), "midi mixer_xfade,126");
}

// A MIDI thread feeds the callback while the engine thread ticks.
struct midi_feeder {
    plat_thread thread;
    // Atomic because the feeder writes it while the engine thread reads it.
    std::atomic<int32_t> sent;
};

int midi_feed(void* arg)
{
    midi_feeder* f = (midi_feeder*)arg;
    for (int32_t i = 0; i < 2000; i++) {
        MidiFixture::send(i % 3 == 0 ? 0x90 : 0xB0, (uint8_t)(i % 16), (uint8_t)(i % 128));
        // Stored after the send, so a count of 2000 means every message has been handed over.
        f->sent.store(i + 1);
        if (i % 100 == 0)
            plat_sleep_ms(1);
    }
    return 0;
}

TEST_F(MidiTick, ThreadFeedingWhileTheEngineTicks)
{
    // The bound controllers 1, 2 and 8 lie within the 0 to 15 the feeder sends, so the configured
    // paths run under load too.
    configure({"midi_touchpad_on", "midi_touchpad_onoff=1", "midi_mixer_blur=2", "midi_relative_source1=8"});
    midi_feeder f{};
    ASSERT_EQ(plat_thread_start(&f.thread, midi_feed, &f), 0);
    while (f.sent.load() < 2000) {
        midi_input_tick();
        engine_time_ms += 20;
        plat_sleep_ms(1);
    }
    plat_thread_join(&f.thread);
    // Messages may have arrived after the last tick in the loop; with the feeder joined, one more
    // tick takes all that is left.
    midi_input_tick();
    EXPECT_EQ(ring_entries(), 0);
    for (int32_t c = 0; c < 256; c++)
        EXPECT_EQ(mod_input.cc_changed[c], 0);
    EXPECT_FALSE(midi_events().empty());
}

}  // namespace
