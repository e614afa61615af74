// Control input as the MIDI input side sees it: the controller ring, the
// queues of launch-pad messages and notes for the next tick, the MIDI
// monitor and the per-frame input tick.
#pragma once
#include <cstdint>

#include "control/midi_map.h"

#define MIDI_CC_RING_SIZE 1024

struct midi_cc_entry {
    int32_t time;         // engine time in ms
    uint8_t controller;
    uint8_t value;
    uint8_t device;       // the input's index
};

// Empty when write equals read; the writer stores at (write + 1) mod size,
// so at most MIDI_CC_RING_SIZE - 1 entries wait (then new ones are dropped).
struct midi_cc_ring_rec {
    midi_cc_entry entries[MIDI_CC_RING_SIZE];
    int32_t write;
    int32_t read;
};

extern midi_cc_ring_rec midi_cc_ring;

// Short messages waiting for the next tick. A full launch-pad queue drops
// later messages; a full note queue keeps the newest note in its last entry.
#define MIDI_POST_QUEUE 64

struct midi_short_msg {
    uint8_t status;
    uint8_t data1;
    uint8_t data2;
};

struct midi_post_queue {
    midi_short_msg msgs[MIDI_POST_QUEUE];
    int32_t count;
};

extern midi_post_queue midi_note_queue;
extern midi_post_queue lpad_queue;

// Indices of the inputs carrying the MIDI clock and the launch pad (-1: none).
extern int32_t midi_clock_device;
extern int32_t lpad_in_device;

#define MIDI_MONITOR_LINES 6

// The last controllers seen, newest on the last line.
struct midi_monitor_rec {
    char names[MIDI_MONITOR_LINES][64];
    char values[MIDI_MONITOR_LINES][16];
    uint32_t time;   // system time of the last update
};

extern midi_monitor_rec midi_monitor_lines;

void midi_post_note(uint8_t status, uint8_t note, uint8_t velocity);
void lpad_post_message(uint8_t status, uint8_t data1, uint8_t data2);
// Per frame, on the engine thread: takes in what the MIDI inputs received,
// hands every waiting launch-pad message to the launch pad, the newest
// waiting note to the presets and slots 0-3, then each waiting controller
// change in ring order, recorded as a "midi" event and then applied.
void midi_input_tick();
