#include "control/midi_touchpad.h"

midi_touchpad_state midi_touchpad;
