// The MIDI mapper: MIDI map, touchpad keys and launch pad set-up.
#pragma once

void midi_mapper_init();
