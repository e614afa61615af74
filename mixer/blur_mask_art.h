// The show's motion-blur mask, drawn by code and written into the assets by
// the mixer assets tool: black in the middle (the live picture), rising
// smoothly to white at the corners (the longest trails).
#pragma once
#include <cstdint>

#define BLUR_MASK_ART_W 320
#define BLUR_MASK_ART_H 180

// Fills w x h bytes.
void blur_mask_art_make(uint8_t* px, int32_t w, int32_t h);
