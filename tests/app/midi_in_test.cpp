/*
 * Feeds raw MIDI messages to the input callback and checks what the engine side makes of them. The
 * callback queues each message, and app_midi_in_tick later turns the queue into clock tempo and
 * position, controller ring entries, note and launch pad queues, monitor lines and timeline music
 * control. midi_input_tick then empties the ring and the launch pad queue. A test therefore sends,
 * ticks and then looks at the global state, which is reset before each test. Time comes from a
 * fake clock for the tempo and from engine_time_ms for the controller slots.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <string>

#include "app/engine_state.h"
#include "app/midi_in.h"
#include "config/confman.h"
#include "control/midi_input.h"
#include "gui/gui_input.h"
#include "app/midi_monitor_list.h"
#include "platform/plat_thread.h"
#include "records/timeline.h"
#include "tests/app/sound_fixture.h"

namespace {

// Atomic because the last test sets it from a second thread.
std::atomic<uint32_t> fake_now{0};
uint32_t fake_clock()
{
    return fake_now.load();
}

enum { CLOCK_DEV = 2, LPAD_DEV = 3, KEYS_DEV = 1 };

// Packs a short message with the status in the low byte: 0xB0, 12, 10 becomes 0x0A0CB0. The device
// number travels as the callback's instance argument.
void send(int device, uint8_t status, uint8_t data1 = 0, uint8_t data2 = 0)
{
    app_midi_in_proc(nullptr, 0x3C3, (uintptr_t)device, status | data1 << 8 | data2 << 16, 0);
}

// Sends the 24 clocks of a quarter note spread evenly over span ms.
void quarter_note(uint32_t from, uint32_t span)
{
    // Counting from 1 puts the last clock exactly at from + span. With a span of 500 the first
    // comes after 20 ms, as the division drops the fraction.
    for (uint32_t k = 1; k <= 24; k++) {
        fake_now = from + span * k / 24;
        send(CLOCK_DEV, 0xF8);
    }
}

// The tick must come first, since messages still queued would otherwise be applied to the fresh
// state. The "interactive" line and the enabled flag belong together: without the line the next
// message switches the input off, and adding the line back does not switch it on again.
void reset_midi_state()
{
    app_midi_in_tick();   // whatever an earlier test left queued
    confman_clear();
    confman_add_line("interactive");
    midi_in_enabled = 1;
    midi_in_clock = fake_clock;
    fake_now = 1000;
    bpm = 90;
    bpm_sync = 1;
    timeline_midi_start_play = 0;
    show_ready = 1;
    gui_shown = 0;
    engine_time_ms = 0;
    midi_clock_device = CLOCK_DEV;
    lpad_in_device = LPAD_DEV;
    midi_clock = {};
    midi_cc_ring = {};
    midi_note_queue = {};
    lpad_queue = {};
    midi_monitor_lines = {};
    midi_monitor_list = {};
    gui_input_state = {};
}

class MidiIn : public ::testing::Test {
protected:
    void SetUp() override { reset_midi_state(); }
    void TearDown() override
    {
        // Puts the real clock back so that code running after the test does not read the frozen
        // fake time.
        midi_in_clock = plat_time_ms;
        show_ready = 0;
    }
};

int ring_entries()
{
    // Equal indexes mean an empty ring. Adding the size keeps the result positive once write has
    // wrapped around to a value below read.
    return (midi_cc_ring.write - midi_cc_ring.read + MIDI_CC_RING_SIZE) % MIDI_CC_RING_SIZE;
}

const midi_cc_entry& ring_newest()
{
    // The write index points at the newest entry itself, not at the next free one, so this is
    // meaningful only while the ring is not empty.
    return midi_cc_ring.entries[midi_cc_ring.write];
}

TEST_F(MidiIn, ClockTempoFromTwentyFourClocks)
{
    struct {
        uint32_t span;
        int32_t bpm;
    } cases[] = {{500, 120}, {50, 999}, {1000, 60}, {2000, 30}, {60000, 1}, {70000, 1}};
    // The tempo is 60000 / span, held between 1 and 999: 500 ms gives 120, 50 ms would give 1200
    // and is cut to 999, and 70000 ms still gives 1.
    for (const auto& c : cases) {
        bpm = 90;
        fake_now = 5000;
        // The start message sets the count to zero and makes 5000 the time the quarter note is
        // measured from.
        send(CLOCK_DEV, 0xFA);
        quarter_note(5000, c.span);
        EXPECT_EQ(bpm, 90) << "nothing changes before the engine tick";
        // All clocks are taken in this one tick, yet the span comes out right, so each message
        // must carry the time at which the callback received it.
        app_midi_in_tick();
        EXPECT_EQ(bpm, c.bpm) << "24 clocks in " << c.span << " ms";
        EXPECT_EQ(midi_clock.count, 0);
        EXPECT_EQ(midi_clock.start_ms, 5000 + c.span);
    }
    // 24 clocks at one instant measure nothing, but the count starts again.
    bpm = 77;
    fake_now = 7000;
    send(CLOCK_DEV, 0xFA);
    quarter_note(7000, 0);
    app_midi_in_tick();
    EXPECT_EQ(bpm, 77);
    EXPECT_EQ(midi_clock.count, 0);
    // The next quarter note is measured from the last one.
    quarter_note(7000, 400);
    app_midi_in_tick();
    // No start message came in between: the 400 ms count from the last clock at 7000, and 60000 /
    // 400 is 150.
    EXPECT_EQ(bpm, 150);
}

TEST_F(MidiIn, ClockPositionCountsModulo768)
{
    send(CLOCK_DEV, 0xFA);
    // 770 clocks are 2 past the cycle of 768. They are all queued before a single tick, so the
    // queue has to be large enough to hold them.
    for (int i = 0; i < 770; i++)
        send(CLOCK_DEV, 0xF8);
    app_midi_in_tick();
    EXPECT_EQ(midi_clock.position, 2);
    send(CLOCK_DEV, 0xFA);
    app_midi_in_tick();
    EXPECT_EQ(midi_clock.position, 0);
}

TEST_F(MidiIn, ClockOnlyFromTheClockInputInExternalSyncOnceTheShowIsReady)
{
    struct {
        const char* what;
        uint8_t sync;
        int32_t clock_device;
        int from;
        uint8_t ready;
        bool counts;
    } cases[] = {
        {"all set", 1, CLOCK_DEV, CLOCK_DEV, 1, true},
        {"internal sync", 0, CLOCK_DEV, CLOCK_DEV, 1, false},
        {"no clock input", 1, -1, CLOCK_DEV, 1, false},
        {"another input", 1, CLOCK_DEV, KEYS_DEV, 1, false},
        {"show not ready", 1, CLOCK_DEV, CLOCK_DEV, 0, false},
    };
    // Each case after the first breaks one condition. The reset leaves the fake time at 1000, so
    // clocks at 1500 measure 500 ms, or 120 bpm, where they count.
    for (const auto& c : cases) {
        reset_midi_state();
        bpm_sync = c.sync;
        midi_clock_device = c.clock_device;
        show_ready = c.ready;
        send(c.from, 0xFA);
        fake_now = 1500;
        for (int i = 0; i < 24; i++)
            send(c.from, 0xF8);
        send(c.from, 0x90, 60, 100);   // a note on the clock input ends with the clock
        app_midi_in_tick();
        EXPECT_EQ(bpm, c.counts ? 120 : 90) << c.what;
        // Where the clock does not count, the note is handled like one from any other input and
        // reaches the note queue.
        EXPECT_EQ(midi_note_queue.count, c.counts ? 0 : 1) << c.what;
    }
}

TEST_F(MidiIn, ControllersInOne20msSlotLeaveOneEntry)
{
    engine_time_ms = 100;
    send(KEYS_DEV, 0xB0, 12, 10);
    send(KEYS_DEV, 0xB0, 12, 11);
    send(KEYS_DEV, 0xB0, 12, 12);
    app_midi_in_tick();
    // The three changes share controller and slot, so the later values replace the first and 12
    // remains.
    ASSERT_EQ(ring_entries(), 1);
    EXPECT_EQ(ring_newest().controller, 12);
    EXPECT_EQ(ring_newest().value, 12);
    EXPECT_EQ(ring_newest().device, KEYS_DEV);
    EXPECT_EQ(ring_newest().time, 100);

    engine_time_ms = 119;   // same slot, another controller: a new entry
    send(KEYS_DEV, 0xB3, 13, 5);
    app_midi_in_tick();
    EXPECT_EQ(ring_entries(), 2);
}

TEST_F(MidiIn, RepeatsInALaterSlotAreDropped)
{
    engine_time_ms = 100;
    send(KEYS_DEV, 0xB0, 12, 12);
    app_midi_in_tick();
    engine_time_ms = 140;
    send(KEYS_DEV, 0xB0, 12, 12);
    app_midi_in_tick();
    EXPECT_EQ(ring_entries(), 1) << "a repeat of the newest entry adds nothing";
    EXPECT_EQ(midi_monitor_list.messages, 1u) << "and reaches no monitor";
    // A new value for the same controller is no repeat, so it gets its own entry.
    send(KEYS_DEV, 0xB0, 12, 13);
    app_midi_in_tick();
    EXPECT_EQ(ring_entries(), 2);
    EXPECT_EQ(ring_newest().time, 140);

    midi_input_tick();   // the tick empties the ring: the next repeat counts
    send(KEYS_DEV, 0xB0, 12, 13);
    app_midi_in_tick();
    EXPECT_EQ(ring_entries(), 1);
}

TEST_F(MidiIn, LaunchPadNotesAndControllersGoTheirWays)
{
    // The last three numbers are the expected counts in the launch pad queue, note queue and ring.
    // The channel in the low four bits makes no difference, a clock from the launch pad goes
    // nowhere, and note-off counts for the launch pad but not for the keys.
    struct {
        int from;
        uint8_t status;
        int lpad, notes, ring;
    } cases[] = {
        {LPAD_DEV, 0x90, 1, 0, 0}, {LPAD_DEV, 0xB0, 1, 0, 0}, {LPAD_DEV, 0x80, 1, 0, 0},
        {LPAD_DEV, 0xF8, 0, 0, 0}, {KEYS_DEV, 0x90, 0, 1, 0}, {KEYS_DEV, 0x9F, 0, 1, 0},
        {KEYS_DEV, 0xB0, 0, 0, 1}, {KEYS_DEV, 0xBF, 0, 0, 1}, {KEYS_DEV, 0x80, 0, 0, 0},
        {KEYS_DEV, 0xE0, 0, 0, 0}, {KEYS_DEV, 0xF2, 0, 0, 0},
    };
    for (const auto& c : cases) {
        reset_midi_state();
        send(c.from, c.status, 36, 127);
        app_midi_in_tick();
        EXPECT_EQ(lpad_queue.count, c.lpad) << std::hex << (int)c.status << " from " << c.from;
        EXPECT_EQ(midi_note_queue.count, c.notes) << std::hex << (int)c.status << " from " << c.from;
        EXPECT_EQ(ring_entries(), c.ring) << std::hex << (int)c.status << " from " << c.from;
    }
    reset_midi_state();
    // 0xC5 loses its top bit and becomes 0x45, 0xFF becomes 0x7F; the status keeps its channel.
    send(LPAD_DEV, 0x92, 0xC5, 0xFF);   // data bytes keep 7 bits
    app_midi_in_tick();
    ASSERT_EQ(lpad_queue.count, 1);
    EXPECT_EQ(lpad_queue.msgs[0].status, 0x92);
    EXPECT_EQ(lpad_queue.msgs[0].data1, 0x45);
    EXPECT_EQ(lpad_queue.msgs[0].data2, 0x7F);
    midi_input_tick();
    EXPECT_EQ(lpad_queue.count, 0) << "the input tick takes the queue";
}

TEST_F(MidiIn, MonitorLinesShowMapNamesAndScrollUp)
{
    // Each entry is a name, a controller number and an on switch, and a null name ends the map.
    // The monitor drops the "midi_" prefix, cuts the rest to 32 characters, and shows a
    // switched-off entry by its number, decimal and then hex.
    static const midi_map_entry map[] = {
        {"midi_fader_a", 7, 1},
        {"midi_switched_off", 8, 0},
        {"midi_a_name_far_longer_than_thirty_two_letters", 9, 1},
        {nullptr, 0, 0},
    };
    const midi_map_entry* saved = midi_map;
    midi_map = map;
    // Seven controllers for six lines: the first, with value 60, scrolls out.
    uint8_t controllers[] = {1, 2, 3, 7, 8, 9, 26};
    for (int i = 0; i < 7; i++) {
        engine_time_ms = i * 20;   // a slot each
        fake_now = 3000 + i;
        send(KEYS_DEV, 0xB0, controllers[i], (uint8_t)(60 + i));
        app_midi_in_tick();
    }
    midi_map = saved;
    const char* names[] = {"cc 2 (2)", "cc 3 (3)", "fader_a", "cc 8 (8)", "a_name_far_longer_than_thirty_tw", "cc 26 (1a)"};
    const char* values[] = {"61", "62", "63", "64", "65", "66"};
    for (int i = 0; i < MIDI_MONITOR_LINES; i++) {
        EXPECT_STREQ(midi_monitor_lines.names[i], names[i]) << i;
        EXPECT_STREQ(midi_monitor_lines.values[i], values[i]) << i;
    }
    // The time of the last message by the fake clock, 3000 + 6, not by engine time.
    EXPECT_EQ(midi_monitor_lines.time, 3006u);
}

TEST_F(MidiIn, MonitorListKeepsTheLast75)
{
    // Of 80 messages the list keeps 75, so controllers 0 to 4 fall out and 5 becomes the first
    // item, while the message total goes on counting.
    for (int i = 0; i < 80; i++) {
        engine_time_ms = 40 * i;
        send(KEYS_DEV, 0xB0, (uint8_t)i, 1);
    }
    app_midi_in_tick();
    EXPECT_EQ(midi_monitor_list.count, MIDI_MONITOR_LIST_MAX);
    EXPECT_EQ(midi_monitor_list.messages, 80u);
    EXPECT_EQ(midi_monitor_list.items[0].controller, 5);
    const midi_monitor_item& last = midi_monitor_list.items[MIDI_MONITOR_LIST_MAX - 1];
    EXPECT_EQ(last.controller, 79);
    EXPECT_STREQ(last.name, "cc 79 (4f)");
    EXPECT_EQ(last.device, KEYS_DEV);
    EXPECT_EQ(last.flag, 0);
    EXPECT_EQ(last.time, 40 * 79);
}

TEST_F(MidiIn, GuiSeesControllersOnlyWhileShown)
{
    send(KEYS_DEV, 0xB0, 20, 99);
    app_midi_in_tick();
    // The cleared state already reads as a mouse event, so this shows that the controller left it
    // untouched.
    EXPECT_EQ(gui_input_state.kind, GUI_EVENT_MOUSE);
    gui_shown = 1;
    send(KEYS_DEV, 0xB1, 21, 98);
    app_midi_in_tick();
    EXPECT_EQ(gui_input_state.kind, GUI_EVENT_MIDI);
    EXPECT_EQ(gui_input_state.midi_controller, 21);
    EXPECT_EQ(gui_input_state.midi_value, 98);
}

TEST_F(MidiIn, WithoutInteractiveTheInputSwitchesItselfOff)
{
    confman_clear();
    send(KEYS_DEV, 0x90, 60, 100);
    app_midi_in_tick();
    EXPECT_EQ(midi_note_queue.count, 0);
    EXPECT_EQ(midi_in_enabled.load(), 0);
    confman_add_line("interactive");
    send(KEYS_DEV, 0x90, 60, 100);
    app_midi_in_tick();
    EXPECT_EQ(midi_note_queue.count, 0) << "off stays off";
}

TEST_F(MidiIn, AFullQueueDropsMessagesWithoutWaiting)
{
    for (int i = 0; i < MIDI_IN_QUEUE + 100; i++)
        send(CLOCK_DEV, 0xF8);
    app_midi_in_tick();
    // The 100 clocks past the queue's size are lost, so the position advances by the queue size
    // alone.
    EXPECT_EQ(midi_clock.position, MIDI_IN_QUEUE % MIDI_CLOCK_CYCLE);
    send(CLOCK_DEV, 0xF8);
    app_midi_in_tick();
    EXPECT_EQ(midi_clock.position, (MIDI_IN_QUEUE + 1) % MIDI_CLOCK_CYCLE) << "room again after the tick";
}

// Adds the MIDI state to the sound fixture. The base is set up first and torn down last, and the
// timeline state is cleared because the test marks its music as loaded and on.
class MidiInThread : public SoundThread {
protected:
    void SetUp() override
    {
        SoundThread::SetUp();
        reset_midi_state();
    }
    void TearDown() override
    {
        midi_in_clock = plat_time_ms;
        show_ready = 0;
        timeline_state = timeline_state_rec{};
        SoundThread::TearDown();
    }
};

TEST_F(MidiInThread, StartAndStopDriveTheTimelineMusic)
{
    write_clip("timeline.wav", 20000, 1);
    ASSERT_EQ(sound_open(SOUND_SLOT_TIMELINE, "timeline.wav"), 0);
    timeline_state.music_loaded = timeline_state.music_on = 1;
    plat_audio_stream* music = sound_slots[SOUND_SLOT_TIMELINE].stream;

    send(CLOCK_DEV, 0xFA);
    app_midi_in_tick();
    EXPECT_FALSE(plat_audio_playing(music)) << "only with timeline_midi_start_play";

    timeline_midi_start_play = 1;
    engine_time_ms = 4000;
    send(CLOCK_DEV, 0xFA);
    EXPECT_FALSE(plat_audio_playing(music)) << "the engine tick starts it, not the callback";
    app_midi_in_tick();
    EXPECT_TRUE(plat_audio_playing(music));
    // The start also rewinds engine time, from 4000 to 0.
    EXPECT_EQ(engine_time_ms, 0);
    send(CLOCK_DEV, 0xFC);
    app_midi_in_tick();
    EXPECT_FALSE(plat_audio_playing(music));
}

// A MIDI input thread feeds the callback while the engine thread runs its
// ticks: the tempo, the ring and the monitors change only on the engine side.
struct feeder {
    plat_thread thread;
    std::atomic<int> sent;
};

// Sends 480 clocks at 120 bpm, each followed by a controller change. k % 4 differs from one step
// to the next, even from 24 to the following 1, so no change is dropped as a repeat or merged into
// the entry before it.
int feed_quarter_notes(void* arg)
{
    feeder* f = (feeder*)arg;
    fake_now = 10000;
    send(CLOCK_DEV, 0xFA);
    for (int q = 0; q < 20; q++) {
        for (uint32_t k = 1; k <= 24; k++) {
            fake_now = 10000 + q * 500 + 500 * k / 24;
            send(CLOCK_DEV, 0xF8);
            send(KEYS_DEV, 0xB0, (uint8_t)(k % 4), (uint8_t)q);
            // Counted after both sends, so once the engine side reads 480 every message has been
            // handed to the callback.
            f->sent++;
            if (f->sent % 50 == 0)
                plat_sleep_ms(1);   // let the queue drain now and then
        }
    }
    return 0;
}

TEST_F(MidiIn, CallbackThreadFeedsTheEngineTick)
{
    feeder f{};
    ASSERT_EQ(plat_thread_start(&f.thread, feed_quarter_notes, &f), 0);
    while (f.sent < 480) {
        // app_midi_in_tick is not called in this loop, so the input tick has to take the
        // callback's queue itself.
        midi_input_tick();
        engine_time_ms += 20;
        plat_sleep_ms(1);
    }
    plat_thread_join(&f.thread);
    // Takes whatever was queued after the loop's last tick; without it the totals below could fall
    // short.
    midi_input_tick();
    EXPECT_EQ(midi_monitor_list.messages, 480u) << "every controller change arrived once";
    EXPECT_EQ(bpm, 120);
    EXPECT_EQ(midi_clock.position, 480 % MIDI_CLOCK_CYCLE);
    EXPECT_EQ(ring_entries(), 0) << "the input tick drains the ring";
}

}   // namespace
