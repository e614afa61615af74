// Pixel helpers shared by the drawing primitives.
#pragma once
#include <cstdint>

#include "gfx/picture.h"

// The 32-bit pixel value of a drawing colour: R<<16 | G<<8 | B, alpha 0.
inline uint32_t gfx_rgb_value(gfx_rgb c)
{
    return (uint32_t)c[0] << 16 | (uint32_t)c[1] << 8 | c[2];
}

// Mixes colour (0x00RRGGBB) into *px: each of B, G, R becomes
// ((colour byte x put) >> shift) + ((old byte x keep) >> shift), the two terms
// truncated separately; the alpha byte stays.
inline void gfx_mix_pixel(uint32_t* px, uint32_t colour, uint32_t put, uint32_t keep, int shift)
{
    uint32_t d = *px;
    uint32_t out = d & 0xFF000000u;
    for (int sh = 0; sh < 24; sh += 8) {
        uint32_t c = colour >> sh & 255, o = d >> sh & 255;
        out |= (((c * put) >> shift) + ((o * keep) >> shift)) << sh;
    }
    *px = out;
}

// Mixes a colour over *px through the colour-mixing table at level k (0..127):
// each of B, G, R becomes mixed[byte] + row[old byte] (low eight bits), where
// mixed holds the colour's bytes B, G, R already looked up in row k and row is
// row 127 - k; the alpha byte stays.
inline void gfx_coltab_mix_pixel(uint32_t* px, const uint8_t mixed[3], const uint8_t* row)
{
    uint32_t d = *px;
    uint32_t out = d & 0xFF000000u;
    for (int i = 0; i < 3; i++)
        out |= (uint32_t)(uint8_t)(mixed[i] + row[d >> (8 * i) & 255]) << (8 * i);
    *px = out;
}
