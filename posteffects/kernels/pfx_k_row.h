// Row lane moves: one colour lane (bytes 4 apart, one a pixel) of a render
// width row moved sideways into another row. The caller picks blue, green or
// red by passing the addresses of byte 0, 1 or 2 of both rows' first pixel;
// only the destination's lane bytes are written, and the two rows must not
// overlap. Both take the width from frame_width.
#pragma once
#include <cstdint>

// With wrap-around: dst[i] = src[(i + n) mod W] for any n (the lane turns left
// by n mod W, taken in 0 .. W - 1).
void pfx_k_row_rotate(const uint8_t* src, uint8_t* dst, int32_t n);

// Without wrap-around: n is brought into 0 .. W - 1 as the rotation does;
// below half the width the lane moves left by it, from half the width on it
// moves right by W - n. Uncovered bytes become 0. So a small positive n moves
// left by n and a small negative one right by -n.
void img_row_shift_lane(const uint8_t* src, uint8_t* dst, int32_t n);

// The blue, green and red lanes of a row moved together as img_row_shift_lane
// moves each; the fourth byte of every dst pixel is kept. The same bytes as
// three lane calls, a pixel at a time.
void img_row_shift_rgb(const uint32_t* src, uint32_t* dst, int32_t n);
