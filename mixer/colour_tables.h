// The mixer's constant colour tables.
#pragma once
#include <cstdint>

// The hue wheel: 256 entries of R, G, B running from red (entry 0) through
// yellow, green, cyan, blue and magenta back towards red (entry 255). The
// colorize and key colours index it; so does the GUI's palette element.
extern const uint8_t hue_palette[256][3];
