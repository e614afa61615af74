// The tile seam blend and the negate: two kernels that change a channel's
// frame in place.
#pragma once
#include <cstdint>

// The whole weight of the seam blend: a blended byte is
// (a x w_a + b x w_b) >> 24 with w_a + w_b = PFX_TILE_FULL, so 255 gives 254.
#define PFX_TILE_FULL (255u * 65536u)

// Cross-fades each edge band of `size` pixels into the band at the opposite
// edge: left with right over every row, then top with bottom over every
// column. At distance i from the edge, near = FULL - i x (FULL / size) and
// far = i x (FULL / size): first the right (bottom) pixel becomes
// right x far + left x near, then the left (top) pixel becomes
// left x far + (the new right) x near, in B, G and R; alpha stays. The band
// is at most min(W, H); a size below 1 changes nothing.
void pfx_k_tile_seams(uint32_t* frame, int32_t size);

// B, G and R of every pixel become 255 minus themselves; alpha stays.
void pfx_k_negate(uint32_t* frame);
