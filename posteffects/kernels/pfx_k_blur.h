// The blur kernels: six fixed weight grids over the pixel's own row and the
// rows below it (never the pixel itself), each summing whole pixels byte by
// byte, alpha included, and dividing by the weight sum with truncation. A
// blur writes the interior of the channel's scratch frame and exchanges it
// with *frame; the band it leaves (1, 1, 2, 2, 3, 4 pixels for sizes 1 to 6)
// is refilled by pfx_k_blur_border.
#pragma once
#include <cstdint>

void pfx_k_blur1(uint32_t** frame, int32_t channel);
void pfx_k_blur2(uint32_t** frame, int32_t channel);
void pfx_k_blur3(uint32_t** frame, int32_t channel);
void pfx_k_blur4(uint32_t** frame, int32_t channel);
void pfx_k_blur5(uint32_t** frame, int32_t channel);
void pfx_k_blur6(uint32_t** frame, int32_t channel);

// The band width a blur size (1..6) leaves; 0 for any other size.
int32_t pfx_k_blur_band(int32_t size);

// Refills the band of n pixels (1..4) of a render-size frame in place: each
// band row mirrors the inner rows across its edge (row i takes row
// 2n - 1 - i, row H - 1 - i takes row H - 2n + i, columns n..W-1-n), then
// every row's band columns mirror its inner columns the same way. n below 1,
// or a band wider than half the frame, changes nothing.
void pfx_k_blur_border(uint32_t* pixels, int32_t n);

// The size-2 average from src into dst (two different render-size frames):
// the outer one-pixel ring of dst and the whole of src stay as they were.
void img_blur_down(const uint32_t* src, uint32_t* dst);
