// The contour kernels: a pixel joins the contour picture when a threshold of
// a fixed ladder separates its neighbours (some at or below it, some above).
// The luma kernel tests B + G + R of the right, upper and lower neighbours
// against 3s, 6s, ... below 768 and copies whole pixels; the rgb kernel tests
// each colour byte of the left, right, upper and lower neighbours against s,
// 2s, ... below 256 and copies single bytes (alpha 0). Tested are rows 1 to
// H - 2 in memory order less the first pixel of row 1 and the last of row
// H - 2, with neighbours in memory order too (a row's last pixel has the next
// row's first on its right).
//
// The contour picture is made in the channel's scratch frame; mode 0
// exchanges it with *frame (black where nothing was selected), mode 1 adds it
// to the frame, mode 2 subtracts it (both saturating, alpha included, no
// exchange). Another mode, or a frame of 2 pixels or less in a direction,
// changes nothing. A step below 16 counts as 16.
#pragma once
#include <cstdint>

enum {
    PFX_CNTR_LUMA = 0,
    PFX_CNTR_LIGHT_LUMA = 1,
    PFX_CNTR_DARK_LUMA = 2,
    PFX_CNTR_RGB = 3,
    PFX_CNTR_LIGHT_RGB = 4,
    PFX_CNTR_DARK_RGB = 5,
};

#define PFX_CNTR_STEP_MIN 16

void pfx_k_countour_luma(uint32_t** frame, int32_t channel, uint8_t step, uint8_t mode);
void pfx_k_countour_rgb(uint32_t** frame, int32_t channel, uint8_t step, uint8_t mode);
