// The pixelate interpolation kernel: in each colour lane (B, G, R, never
// alpha) the frame becomes flat blocks of their truncated mean, from a 4 x 4
// grid of floor(W / 4) x floor(H / 4) cells down: a cell whose lane range is
// above the threshold and that is wider than 2 pixels is cut into its four
// integer-half quarters (an odd last column or row lies in none and keeps
// its values), a 2-wide cell of range above 64 keeps its pixels, any other
// cell with pixels takes its mean. The band right of and below the grid
// stays as it is. In place; no scratch frame.
#pragma once
#include <cstdint>

void pfx_k_pixelate_interpol(uint32_t* frame, uint8_t threshold);

// The step on one cell of one lane: lane is the byte address of the lane in
// the cell's top-left pixel (rows frame_width pixels apart). The kernel
// gives the same bytes by judging the three lanes in one pass.
void pfx_pixelate_cell(uint8_t* lane, int32_t width, int32_t height, uint8_t threshold);
