// Row lane shifts: one colour lane (bytes 4 apart, one a pixel) of a render
// width row moved sideways into another row. The caller picks blue, green or
// red by passing the addresses of byte 0, 1 or 2 of both rows' first pixel;
// only the destination's lane bytes are written.
#pragma once
#include <cstdint>

// Without wrap-around: a positive n below half the width moves the lane left
// by n, a negative one right by -n, the uncovered bytes becoming 0.
void img_row_shift_lane(const uint8_t* src, uint8_t* dst, int32_t n);
