// The colors tool's palette, which the sources' "col" buttons take their
// colour from.
#pragma once
#include <cstdint>

#define COLORS_PALETTE_COLOURS 5

// Five colours, each three components 0..255 in the order blue, green, red;
// all start white.
extern int32_t colors_palette[COLORS_PALETTE_COLOURS][3];
