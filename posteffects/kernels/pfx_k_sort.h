// Pixel sort: the pixels, or the bytes, of every row of a render-size frame
// sorted in place.
#pragma once
#include <cstdint>

enum pfx_psort_kind {
    PFX_PSORT_RGB_ASC = 0,    // pixels as signed 32-bit values (A >= 128 counts negative)
    PFX_PSORT_RGB_DSC = 1,
    PFX_PSORT_GRAY_ASC = 2,   // luminance into alpha, then the row's 4 W bytes as one run
    PFX_PSORT_GRAY_DSC = 3,
};

// Any other kind, or a null frame, leaves the frame as it is.
void pfx_k_pixel_sort(uint32_t* frame, uint8_t kind);
