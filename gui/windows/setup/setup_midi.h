// The MIDI side of the setup editor: the labels of the MIDI device fields
// with their extra names.
#pragma once
#include <cstdint>

#include "app/midi_devices.h"

#define SETUP_MIDI_LABEL 25
#define SETUP_MIDI_EXTRA_MAX 4

// Names a device field offers after the devices.
struct setup_midi_extra_rec {
    char names[SETUP_MIDI_EXTRA_MAX][MIDI_DEVICE_ENTRY];
    int32_t count;
};
extern setup_midi_extra_rec setup_midi_extra_in;
extern setup_midi_extra_rec setup_midi_extra_out;

// The 25-character label of device field entry index: a device's name below
// the device count, then the extra names, padded with blanks (all blanks
// past the last entry). The buffer belongs to each function.
const char* setup_midi_in_name(int32_t index);
const char* setup_midi_out_name(int32_t index);
// Both extra-name lists emptied; a list whose devices are none becomes the
// single name "midi not found".
void setup_midi_names_reset();
