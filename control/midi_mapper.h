// The MIDI mapper: start-up of the MIDI map, the touchpad and the relative
// knobs, and the application of one controller change.
#pragma once
#include <cstdint>

// Eight relative knobs on consecutive controllers from base.
struct midi_relative_bank {
    uint8_t base;
    uint8_t bound;   // the bank takes part
};

#define MIDI_RELATIVE_BANKS 4
#define MIDI_RELATIVE_KNOBS 8

// Source 1, source 2, source 3, master: bank b belongs to layer slot b, whose
// module reads knob k at knob_delta/knob_changed[b * 8 + k] of its input.
extern midi_relative_bank midi_relative_banks[MIDI_RELATIVE_BANKS];

// Once at engine start: binds the map keys found in the configuration (a key
// whose value names another configured key takes that key's number),
// empties the controller ring, resets the touchpad, binds the relative banks
// and starts an attached launch pad.
void midi_mapper_init();
// Applies one controller value, live or replayed: stores it in the input
// record and flags it new, turns a relative-bank controller into a knob step
// (any other goes to the touchpad when it is configured), lets the mixer
// apply its keys, offers it to the modules of slots 0-3 and to the four
// posteffects channels, then lowers the flags.
void midi_apply_controller(uint8_t controller, uint8_t value);
