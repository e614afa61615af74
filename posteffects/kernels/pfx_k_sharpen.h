// The sharpen kernel: a 3 x 3 sharpen of a render-size frame into another.
#pragma once
#include <cstdint>

// Every byte of the interior of scratch becomes 5 c - n - s - e - w of the
// frame's bytes (the pixel and its four neighbours), held to 0..255; the
// border rows and columns are copied. A frame under 3 pixels in a direction
// is copied whole. Nothing is written when either is null or they are one.
void pfx_k_sharpen(uint32_t* scratch, const uint32_t* frame);
