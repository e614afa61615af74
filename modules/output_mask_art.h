// The show's output mask, drawn by code: a soft vignette that leaves the
// middle of the picture whole and darkens toward the corners. Written into
// the assets by the output-mask tool as "morunda-mask.tga".
#pragma once
#include <cstdint>

#define OUTPUT_MASK_ART_W 1920
#define OUTPUT_MASK_ART_H 1080

// w x h pixels B, G, R, A: grey levels, alpha 255.
void output_mask_art(uint32_t* px, int32_t w, int32_t h);
