// The MIDI touchpad as the MIDI mapper last saw it.
#pragma once
#include <cstdint>

struct midi_touchpad_state {
    uint8_t on;
    uint8_t x;        // 0..127
    uint8_t y;        // 0..127
    int32_t target;   // the channel the touchpad drives
    uint8_t configured;  // "midi_touchpad_on" is configured
    int32_t slot_target;   // the layer slot whose module follows it, -1 none
};

extern midi_touchpad_state midi_touchpad;

// Applies a touchpad axis link (76 x, 77 y) to a parameter: when the touchpad
// is on and drives the channel, stores min + axis x (max - min) / 127 into
// *value. 1 for those two links, else 0 and nothing done.
int32_t midi_touchpad_param(int32_t channel, int32_t* value, uint8_t link, int32_t min, int32_t max);
// 1 when the touchpad is on and the module of the layer slot follows it.
int32_t midi_touchpad_targets_slot(int32_t slot);
