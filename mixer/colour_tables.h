// The mixer's constant colour tables, made by tools/colourgen
// (mixer/colour_tables.cpp).
#pragma once
#include <cstdint>

// The hue wheel: 256 entries of R, G, B running from red (entry 0) through
// yellow (41), green, cyan, blue and magenta back towards red (entry 255),
// one channel at a time rising or falling along a smooth ramp. The colorize
// and key colours index it; so does the GUI's palette element.
extern const uint8_t hue_palette[256][3];
// The tone curves of the master grading's brightness: the brightening curve
// lies on or above the identity and reaches 255 at entry 241; the darkening
// curve lies on or below it and is 0 up to entry 52. Both rise monotonically.
extern const uint8_t tone_curve_up[256];
extern const uint8_t tone_curve_down[256];
