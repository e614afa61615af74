// Routing of input events to modules. The global record holds the current
// event from the moment an input handler fills it until the end of the tick.
#pragma once
#include <cstdint>

#include "modules/module.h"

extern mod_env mod_input;

#define MOD_HOST_INPUT_BYTES 128
// The module host's input block.
extern uint8_t mod_host_input[MOD_HOST_INPUT_BYTES];

// A pointer event on view 3-7 goes to slot view - 3 and, for the layer slots,
// to the slot's posteffects channel; other views reach nothing.
void mod_input_to_mouse_target(int32_t view);
// The event goes to the key-focus target (mod_key_focus).
void mod_input_to_focus();
// Ends the tick's event: kind, key, scan code, wheel, enter and the joystick
// events are reset; held keys and buttons, views and MIDI values stay.
void mod_input_clear();
