// The mosaic kernels: cells laid from the frame's top-left corner.
//
// pfx_k_mosaic repeats the first pixel of every size x size square, 1 x size
// run along a row or size x 1 run down a column, in place; cells at the right
// and bottom are cut short by the frame.
//
// pfx_k_mosaic8 and pfx_k_mosaic16 give every whole 8 x 8 (16 x 16) cell the
// whole value of its top-left pixel, in place; the strips right of the last
// whole cell column and below the last whole cell row stay.
//
// The shading kernels fill every whole cell's B, G and R by bilinear weights
// (pfx_mosaic_weights) between four corner values: the first pixels of the
// cell and of its right, lower and lower-right neighbours (interpol; a
// neighbour past the frame reads the frame's last column or row), or the
// means of the cell's four quadrants, truncated (smooth). They write the
// channel's scratch frame, whose alpha bytes stay as they were there, copy
// the part cells over unchanged, and exchange it with *frame.
#pragma once
#include <cstdint>

enum {
    PFX_MOSAIC_SQR = 0,
    PFX_MOSAIC_HOR = 1,
    PFX_MOSAIC_VER = 2,
};

enum {
    PFX_MOSAIC816_8 = 0,
    PFX_MOSAIC816_8_INTERPOL = 1,
    PFX_MOSAIC816_8_SMOOTH = 2,
    PFX_MOSAIC816_16 = 3,
    PFX_MOSAIC816_16_INTERPOL = 4,
    PFX_MOSAIC816_16_SMOOTH = 5,
};

// Any other type, or a size below 1, leaves the frame unchanged.
void pfx_k_mosaic(uint32_t** frame, int32_t type, int32_t size);
void pfx_k_mosaic8(uint32_t** frame);
void pfx_k_mosaic16(uint32_t** frame);
void pfx_k_mosaic8_interpol(uint32_t** frame, uint8_t channel);
void pfx_k_mosaic8_smooth(uint32_t** frame, uint8_t channel);
void pfx_k_mosaic16_interpol(uint32_t** frame, uint8_t channel);
void pfx_k_mosaic16_smooth(uint32_t** frame, uint8_t channel);
