// The anaglyph: the frame in grey redrawn in blue and red, every pixel
// smearing its grey value g over d = level x g / 255 pixels, into the blue
// byte of itself and the d pixels to its left and into the red byte of the
// d - 1 pixels to its right (never into the last column), the pixels further
// right winning. Green and alpha are 0.
#pragma once
#include <cstdint>

// Reads *frame of channel 0..3, keeps the grey map g = (B + G + R) / 3 in
// the channel's second scratch frame, writes the channel's scratch frame and
// exchanges it with *frame. level is held to 0..320. Nothing happens when the
// channel's scratch frames are missing or one of them is the frame.
void pfx_k_anaglyph(uint32_t** frame, int32_t channel, int32_t level);
