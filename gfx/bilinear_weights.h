// The weight tables of the bilinear scalers.
#pragma once
#include <cstdint>

// Entry [fy][fx] for the vertical and horizontal fractions in sixteenths of a
// pixel (0..15): the weights of the top-left, top-right, bottom-left and
// bottom-right source pixels, 255 x (16 - fx) x (16 - fy) / 256 and its three
// companions, cut toward zero. A sum of four source bytes times their
// weights, shifted right by 8, gives the interpolated byte.
extern uint8_t gfx_bilinear_weights[16][16][4];

// Fills the table; the picture library's start-up calls it before any user.
void gfx_bilinear_weights_init();
// Fills any table of this shape with the same values.
void gfx_bilinear_weights_fill(uint8_t table[16][16][4]);
