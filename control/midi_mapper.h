// The MIDI mapper: MIDI map, touchpad keys and launch pad set-up.
#pragma once
#include <cstdint>

void midi_mapper_init();
// Applies one controller value as live MIDI input does: the value is stored
// in the input record and offered to the modules of slots 0 to 3 and to the
// four posteffects channels.
void midi_apply_controller(uint8_t controller, uint8_t value);
