// The luma pixel and luma blur kernels: a size per pixel from its
// brightness. The "luma" variants take B + G + R of the pixel and treat it
// whole; the "rgb" variants take each colour byte's own value for that byte.
// With flag 0 dark pixels get the largest size, with flag 1 bright ones.
//
// Luma pixel: cell size c = 1 + level x (767 - sum) / 767 (flag 0) or
// 1 + level x sum / 767 (flag 1), 255 in place of 767 for the rgb variant;
// the pixel (or byte) takes the one at the top-left corner of the c x c cell
// of the grid of multiples of c that holds it.
//
// Luma blur: distance d from the same ramps without the 1 +; each colour byte
// becomes the eight-sample spread average at d: the sum of (sample >> 3) at
// the corners and side midpoints of the square of half-side d, an offset that
// would leave the frame taken as 0 (so the sample comes from the pixel's own
// column or row).
//
// Each writes the channel's (or the calling source slot's) scratch frame
// and exchanges it with *frame; the rgb pixel kernel and both blurs leave
// the alpha bytes of the result as the scratch frame held them. A flag other
// than 0 or 1, or a frame of 2 pixels or less in a direction, changes
// nothing.
#pragma once
#include <cstdint>

enum {
    PFX_LUMA_LIGHT_LUMA = 0,
    PFX_LUMA_DARK_LUMA = 1,
    PFX_LUMA_LIGHT_RGB = 2,
    PFX_LUMA_DARK_RGB = 3,
};

void pfx_k_luma_pixel_luma(uint32_t** frame, int32_t channel, uint8_t flag, uint8_t level);
void pfx_k_luma_pixel_rgb(uint32_t** frame, int32_t channel, uint8_t flag, uint8_t level);
void pfx_k_luma_blur_luma(uint32_t** frame, int32_t channel, uint8_t flag, uint8_t level);
void pfx_k_luma_blur_rgb(uint32_t** frame, int32_t channel, uint8_t flag, uint8_t level);
// The luma blur of a frame whose rows outside [lit_first, lit_end) have no
// colour (blue, green and red 0): the same bytes as pfx_k_luma_blur_luma,
// the rows too far from the lit ones to reach them written without
// sampling.
void pfx_k_luma_blur_luma_lit(uint32_t** frame, int32_t channel, uint8_t flag, uint8_t level, int lit_first,
                              int lit_end);
