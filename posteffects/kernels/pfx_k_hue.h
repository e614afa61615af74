// The hue kernel: turns the colours of a run of pixels around the colour
// circle through the colour-mixing table.
#pragma once
#include <cstdint>

#define PFX_HUE_LEVELS 384   // one whole turn: three thirds of 128 levels

// Level 0..383 chooses a third (level / 128) and a weight w = level mod 128:
// in the first third R fades toward G, G toward B and B toward R, in the
// second each one step further, in the third back to where they began. Each
// new byte is coltab[127 - w][a] + coltab[w][b] of the pixel's incoming bytes
// a and b, low 8 bits kept; alpha stays. Count -1 is the whole render frame;
// a count below 1, a level outside 0..383 or no colour table changes nothing.
void pfx_k_hue(uint32_t* frame, int32_t level, int32_t count);
