/*
 * Carries MIDI messages from the input threads to the engine thread through a fixed ring, then
 * hands each one to a single consumer: clock, launch pad, notes or controllers. Callbacks write
 * slots and the tail under a lock, while the tick alone moves the head, so the engine thread never
 * waits for an input. Controller changes pass through a second ring that merges rapid repeats, and
 * only those it accepts reach the GUI event and the monitors.
 */
#include "app/midi_in.h"

#include <cstdio>
#include <cstring>
#include <mutex>

#include "app/engine_numeric.h"
#include "app/engine_state.h"
#include "app/midi_monitor_list.h"
#include "config/confman.h"
#include "control/midi_input.h"
#include "gui/gui_input.h"
#include "platform/plat_clock.h"
#include "records/timeline.h"

std::atomic<int32_t> midi_in_enabled{1};
midi_monitor_list_rec midi_monitor_list;
midi_clock_rec midi_clock;
uint32_t (*midi_in_clock)() = plat_time_ms;

struct midi_in_msg {
    uint32_t message;
    uint32_t instance;
    uint32_t time;   // system time of arrival
};

// Inputs may call from several threads: they take turns on the lock. The
// engine thread reads without it.
static std::mutex midi_in_post_lock;
static midi_in_msg midi_in_queue[MIDI_IN_QUEUE];
static std::atomic<uint32_t> midi_in_head;   // next to carry out
static std::atomic<uint32_t> midi_in_tail;   // next free

void app_midi_in_proc(plat_midi_in*, uint32_t, uintptr_t instance, uint32_t message, uint32_t)
{
    // Once the key is found missing the flag stays 0, so later messages return without another
    // lookup.
    if (!midi_in_enabled.load(std::memory_order_relaxed) || !confman_has("interactive")) {
        midi_in_enabled.store(0);
        return;
    }
    // The stamp is taken before the lock, so waiting for another input does not make the message
    // look later than it was.
    uint32_t now = midi_in_clock();
    std::lock_guard<std::mutex> hold(midi_in_post_lock);
    uint32_t tail = midi_in_tail.load(std::memory_order_relaxed);
    // Both counters run on and wrap at 32 bits; their unsigned difference is the number waiting.
    // Tail 5 with head 0xFFFFFFFE gives 7. The slot index stays continuous over the wrap because
    // 1024 divides 2^32.
    if (tail - midi_in_head.load(std::memory_order_acquire) >= MIDI_IN_QUEUE)
        return;
    midi_in_queue[tail % MIDI_IN_QUEUE] = midi_in_msg{message, (uint32_t)instance, now};
    // The release store comes after the slot is filled and pairs with the acquire load in the
    // tick, which therefore never sees a half-written message.
    midi_in_tail.store(tail + 1, std::memory_order_release);
}

// A MIDI clock message from the clock input.
static void midi_in_clock_message(uint8_t status, uint32_t now)
{
    switch (status) {
    case 0xFA:   // start
        midi_clock.start_ms = now;
        midi_clock.count = 0;
        midi_clock.position = 0;
        if (timeline_midi_start_play) {
            timeline_stop();
            timeline_start();
        }
        break;
    case 0xF8:   // clock, 24 a quarter note
        midi_clock.position = (midi_clock.position + 1) % MIDI_CLOCK_CYCLE;
        // Tempo comes from the time 24 clocks take: 500 ms gives 60000 / 500 = 120 bpm, and
        // fractions are dropped. A span of 0 keeps the old bpm and avoids a division by zero.
        if (++midi_clock.count >= 24) {
            uint32_t span = now - midi_clock.start_ms;
            if (span)
                bpm = engine_clamp((int32_t)(60000u / span), 1, 999);
            midi_clock.count = 0;
            midi_clock.start_ms = now;
        }
        break;
    case 0xFC:   // stop
        if (timeline_midi_start_play)
            timeline_stop();
        break;
    }
}

// Adds a controller change to the ring, folding it into the newest entry when
// that one is of the same controller and in the same 20 ms slot. 0 when the
// message repeats the newest entry in a later slot, or the ring is full, and
// is dropped.
static int midi_in_ring_add(uint8_t controller, uint8_t value, uint8_t device, int32_t now)
{
    midi_cc_ring_rec* ring = &midi_cc_ring;
    // The write index names the newest entry, not the free slot after it. When it equals the read
    // index nothing is waiting, so there is no entry to fold into.
    if (ring->write != ring->read) {
        midi_cc_entry* last = &ring->entries[ring->write];
        if (last->controller == controller) {
            // Slots are fixed, not measured from the last message: times 40 and 59 share one, 39
            // and 41 do not. Folding replaces the value only; the entry keeps its first time and
            // device.
            if (last->time / 20 == now / 20) {
                last->value = value;
                return 1;
            }
            if (last->value == value)
                return 0;
        }
    }
    int32_t next = (ring->write + 1) % MIDI_CC_RING_SIZE;
    if (next == ring->read)
        return 0;   // full: the waiting ones stay, the new one is dropped
    ring->entries[next] = midi_cc_entry{now, controller, value, device};
    ring->write = next;
    return 1;
}

static void midi_in_monitor(uint8_t controller, uint8_t value, uint8_t device, uint32_t arrived)
{
    char name[64];
    const char* mapped = midi_map_name_for_controller(controller);
    if (mapped)
        snprintf(name, sizeof name, "%.32s", mapped);
    else
        snprintf(name, sizeof name, "cc %d (%x)", controller, controller);

    midi_monitor_rec* m = &midi_monitor_lines;
    // The rows move up by one and the last row takes the new message; the ranges overlap, hence
    // memmove.
    memmove(m->names[0], m->names[1], sizeof m->names[0] * (MIDI_MONITOR_LINES - 1));
    memmove(m->values[0], m->values[1], sizeof m->values[0] * (MIDI_MONITOR_LINES - 1));
    snprintf(m->names[MIDI_MONITOR_LINES - 1], sizeof m->names[0], "%s", name);
    snprintf(m->values[MIDI_MONITOR_LINES - 1], sizeof m->values[0], "%d", value);
    m->time = arrived;

    midi_monitor_list_rec* l = &midi_monitor_list;
    l->messages++;
    // A count outside the list restarts it at 0 before it is used as an index.
    if (l->count < 0 || l->count > MIDI_MONITOR_LIST_MAX)
        l->count = 0;
    // A full list loses its oldest item: the count goes from 75 to 74 and the new item lands at
    // index 74.
    if (l->count == MIDI_MONITOR_LIST_MAX) {
        memmove(&l->items[0], &l->items[1], sizeof l->items[0] * (MIDI_MONITOR_LIST_MAX - 1));
        l->count--;
    }
    midi_monitor_item* it = &l->items[l->count++];
    snprintf(it->name, sizeof it->name, "%s", name);
    it->controller = controller;
    it->value = value;
    it->device = device;
    it->flag = 0;
    // Items carry engine time while the monitor lines carry system arrival time, so the two are
    // not comparable.
    it->time = engine_time_ms;
}

static void midi_in_message(const midi_in_msg* msg)
{
    // The message 0x4007B0 splits into status 0xB0, controller 7 and value 64.
    uint8_t status = (uint8_t)(msg->message & 0xFF);
    uint8_t data1 = (uint8_t)((msg->message >> 8) & 0x7F);
    uint8_t data2 = (uint8_t)((msg->message >> 16) & 0x7F);
    int32_t device = (int32_t)msg->instance;

    // This test must precede the 0xF0 cut below, which would drop the clock bytes 0xF8, 0xFA and
    // 0xFC. While it holds, notes and controllers from the clock device are swallowed here too.
    if (bpm_sync == 1 && midi_clock_device >= 0 && midi_clock_device == device && show_ready.load()) {
        midi_in_clock_message(status, msg->time);
        return;
    }
    if (status >= 0xF0)
        return;
    // The launch pad is matched by device before the message kinds are sorted, so its notes and
    // controllers stay out of the general paths.
    if (lpad_in_device >= 0 && lpad_in_device == device) {
        lpad_post_message(status, data1, data2);
        return;
    }
    if (status >= 0x90 && status <= 0x9F) {
        midi_post_note(status, data1, data2);
        return;
    }
    if (status < 0xB0 || status > 0xBF)
        return;
    if (!midi_in_ring_add(data1, data2, (uint8_t)device, engine_time_ms))
        return;
    if (gui_shown) {
        gui_input_state.kind = GUI_EVENT_MIDI;
        gui_input_state.midi_controller = data1;
        gui_input_state.midi_value = data2;
    }
    midi_in_monitor(data1, data2, (uint8_t)device, msg->time);
}

void app_midi_in_tick()
{
    uint32_t head = midi_in_head.load(std::memory_order_relaxed);
    // The tail is read once, so messages arriving during the loop wait for the next call and one
    // call handles at most a full queue.
    uint32_t tail = midi_in_tail.load(std::memory_order_acquire);
    while (head != tail) {
        midi_in_message(&midi_in_queue[head % MIDI_IN_QUEUE]);
        head++;
        // The head moves only after the message is carried out; until then the callback counts the
        // slot as taken and cannot overwrite it.
        midi_in_head.store(head, std::memory_order_release);
    }
}
