// The gradient table of the gradient map: 256 pixel words between two
// colours along a wave.
#pragma once
#include <cstdint>

// grad_interval_type.
enum pfx_grad_wave : uint8_t {
    PFX_GRAD_SAW = 0,
    PFX_GRAD_TRG = 1,
    PFX_GRAD_SIN = 2,
    PFX_GRAD_SQR = 3,
    PFX_GRAD_RND = 4,   // a crt_rand draw per entry
};

// Fills table[256] with words 0x00RRGGBB running from the low colour (the
// high one with inv set) toward the other along the wave of `interval`
// entries (1..256), its phase `pos` (0..255) at entry 0: entry i takes the
// wave's value r (0..interval) at step (pos + i) mod interval + 1 and each
// component is start + (end - start) x r / interval. Arguments outside their
// ranges are brought into them; an unknown wave gives the start colour.
void pfx_grad_table(uint32_t table[256], int32_t low_r, int32_t low_g, int32_t low_b, int32_t high_r,
                    int32_t high_g, int32_t high_b, int32_t interval, int32_t pos, uint8_t wave, uint8_t inv);
