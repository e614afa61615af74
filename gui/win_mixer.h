// What the mixer windows share with the rest of the show.
#pragma once
#include <cstdint>

// The fader map each of the three faders' map previews shows; -1 makes the
// preview copy its map again on its next refresh.
extern int32_t fader_map_shown[3];
