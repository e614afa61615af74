// The log's listing of the MIDI map onto a frame.
#pragma once
#include <cstdint>

// One line "name controller enabled" per MIDI map row, 8 pixels apart from
// the top-left corner, in the proportional 6 x 6 font.
void midi_map_print(uint32_t* frame);
