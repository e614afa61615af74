// The vertical 3D kernels: the frame as a relief seen from the front, every
// pixel lifted upward by its brightness (luma kinds) or each colour byte by
// itself (rgb kinds), by up to level rows; lower rows cover or blend over
// the lifted rows above them. Each writes the channel's scratch frame from
// *frame and exchanges the two; level 0 leaves the frame.
#pragma once
#include <cstdint>

// Solid columns: every row painted once, by the nearest source pixel lifted
// onto it (rgb: each colour byte apart, alpha of the scratch frame kept).
void pfx_k_vertical3d_line_luma(uint32_t** frame, int32_t channel, uint8_t level);
void pfx_k_vertical3d_line_rgb(uint32_t** frame, int32_t channel, uint8_t level);
// Wires: every fourth row plotted lift + 1 rows up, on black.
void pfx_k_vertical3d_wire_luma(uint32_t** frame, int32_t channel, uint8_t level);
void pfx_k_vertical3d_wire_rgb(uint32_t** frame, int32_t channel, uint8_t level);
// Streaks of lift + 2 rows fading upward, on black; needs the colour-mixing
// table.
void pfx_k_vertical3d_alfa_luma(uint32_t** frame, int32_t channel, uint8_t level);
