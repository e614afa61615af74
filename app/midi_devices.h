// The MIDI device tables: names of the MIDI inputs and outputs and the
// handles of the open inputs. Nothing lists or opens devices in this build,
// so the tables stay empty during a run.
#pragma once
#include <cstdint>

#include "platform/plat_midi.h"

#define MIDI_DEVICES_MAX 32
#define MIDI_DEVICE_ENTRY 44

struct midi_device_entry {
    char name[MIDI_DEVICE_ENTRY];   // zero-terminated
};

extern midi_device_entry midi_in_names[MIDI_DEVICES_MAX];
extern int32_t midi_in_count;
extern midi_device_entry midi_out_names[MIDI_DEVICES_MAX];
extern int32_t midi_out_count;
extern plat_midi_in* midi_in_handles[MIDI_DEVICES_MAX];
// The output the launch pad's LEDs go to; null while none is open.
extern plat_midi_out* midi_out_handle;
// The output the transaction river's notes go to. Nothing opens it, so it
// stays null and every message sent on it is refused (the sender ignores it).
extern plat_midi_out* btcriver_midi_out;
// 1 while MIDI inputs are open; MIDI input work is skipped while it is 0.
extern uint8_t midi_in_open;

// Stops and closes every listed input; the count and the open flag go to 0.
void app_midi_in_close_all();
// Index of the first entry whose name contains text (case-sensitive), or -1.
int32_t midi_in_find(const char* text);
int32_t midi_out_find(const char* text);
