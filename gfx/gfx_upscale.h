// Doubling of a bottom-up 320 x 240 frame, as video decoders and capture
// drivers deliver it, into an upright 640 x 480 frame.
#pragma once
#include <cstdint>

// Even pixels of even rows copy the source; the pixels between take, in B, G
// and R, the sum of the halves of their two neighbours and keep the alpha the
// destination held. The last column repeats the last source pixel and row 479
// copies row 478.
void gfx_upscale_320x240(uint32_t* dst, const uint32_t* src);
