// The MIDI input callback. An open MIDI input calls app_midi_in_proc for
// every short message, on a thread of its own; the callback only stamps the
// message and queues it. The engine thread carries the queued messages out
// once a frame (app_midi_in_tick, from the MIDI input tick): MIDI clock
// tempo, timeline start and stop, launch-pad messages, notes, the controller
// ring and the monitors.
#pragma once
#include <atomic>
#include <cstdint>

#include "platform/plat_midi.h"

// Messages waiting for the engine thread; more are dropped.
#define MIDI_IN_QUEUE 1024
// Clocks of the clock position's cycle.
#define MIDI_CLOCK_CYCLE 768

// 1 until the callback finds the configuration without "interactive".
extern std::atomic<int32_t> midi_in_enabled;

struct midi_clock_rec {
    uint32_t start_ms;   // system time of the last quarter note
    int32_t count;       // clocks since then, 0..23
    int32_t position;    // clocks modulo MIDI_CLOCK_CYCLE
};

extern midi_clock_rec midi_clock;

// The system clock the callback stamps messages with (ms).
extern uint32_t (*midi_in_clock)();

// The callback: message holds the status in bits 0-7 and the data bytes in
// bits 8-15 and 16-22; instance is the input's index; kind and time are not
// used.
void app_midi_in_proc(plat_midi_in* handle, uint32_t kind, uintptr_t instance, uint32_t message, uint32_t time);
// Engine thread: carries out the messages queued since the last call.
void app_midi_in_tick();
