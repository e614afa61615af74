// Colour histogram of a render-size frame: 768 counters, bins 0..255 blue,
// 256..511 green, 512..767 red.
#pragma once
#include <cstdint>

#define GFX_HISTOGRAM_BINS 768

// Clears the counters and counts about 160 x 120 sample pixels of the frame.
void gfx_histogram(int32_t* hist, const uint32_t* frame);
// Scales each channel's bins in place to 0..height, smoothing neighbours.
void gfx_histogram_scale(int32_t* hist, int32_t height);
