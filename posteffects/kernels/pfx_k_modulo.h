// The modulo kernel: every colour byte becomes a position ramp taken modulo
// the byte's own value, so bright bytes keep most of the ramp, dark ones give
// fine bands and black stays black.
#pragma once
#include <cstdint>

enum pfx_modulo_type : uint8_t {
    PFX_MODULO_TENT = 0,      // columns tent, rows tent
    PFX_MODULO_FALL_TENT = 1, // columns falling, rows tent
    PFX_MODULO_FALL = 2,      // columns falling, rows falling
};
#define PFX_MODULO_TYPES 3

// The two ramp shapes over n entries (divisions truncating): falling,
// entry i = 255 (n - 1 - i) / (n - 1); tent, with h = n / 2, entries i and
// n - 1 - i = 255 i / (h - 1) for i < h, and 255 in the middle entry of an
// odd n. A ramp too short to divide by is all 255 (falling) or 0 (tent).
void pfx_modulo_ramp(uint8_t* ramp, int n, int tent);

// In place on the render frame: with X the column ramp and Y the row ramp of
// the type, B becomes Y[y] mod B, G becomes X[x] mod G and R becomes
// (X[x] + Y[y]) mod R, each 0 where the byte is 0; alpha stays. Other types
// change nothing.
void pfx_k_modulo(uint32_t* frame, uint8_t type);
