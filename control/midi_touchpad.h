// The MIDI touchpad as the MIDI mapper last saw it.
#pragma once
#include <cstdint>

struct midi_touchpad_state {
    uint8_t on;
    uint8_t x;        // 0..127
    uint8_t y;        // 0..127
    int32_t target;   // the channel the touchpad drives
};

extern midi_touchpad_state midi_touchpad;
