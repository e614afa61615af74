// The MIDI touchpad: two axis controllers, an on/off controller and twelve
// buttons (all MIDI map keys) make a two-axis surface whose mode and target
// the buttons choose. In modes 1-4 and 6-9 the axes set mixer values, in
// mode 5 they move the mouse, in modes 10-13 they store x and y for one
// layer's module or one posteffects channel.
#pragma once
#include <cstdint>

struct midi_touchpad_state {
    uint8_t configured;       // "midi_touchpad_on" is configured: the step runs
    uint8_t on;               // set by the on/off controller
    uint8_t button;           // pressed button 1..12 applied with the next message, 0 none
    uint8_t mode;             // 0..13
    uint8_t x;                // 0..127, stored in modes 10-13
    uint8_t y;
    int32_t slot_target;      // layer slot 0..3 whose module follows it, -1 none
    int32_t channel_target;   // posteffects channel 0..3 that follows it, -1 none
};

extern midi_touchpad_state midi_touchpad;

// Everything 0, both targets -1.
void midi_touchpad_reset();
// The touchpad's step for the controller being applied: the queued button,
// then the on/off key, the axes (while on) or a button press. Values are
// held to 0..127, so every target stays in its range.
void midi_touchpad_apply();
// Applies a touchpad axis link ('L' x, 'M' y) to a parameter: when the
// touchpad is on and drives the channel, stores min + axis x (max - min) / 127
// into *value. 1 for those two links, else 0 and nothing done.
int32_t midi_touchpad_param(int32_t channel, int32_t* value, uint8_t link, int32_t min, int32_t max);
// 1 when the touchpad is on and the module of the layer slot follows it.
int32_t midi_touchpad_targets_slot(int32_t slot);
