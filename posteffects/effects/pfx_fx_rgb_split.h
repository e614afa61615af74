// The RGB split: how its level acts, and the wrapping lane shift it makes of
// each colour.
#pragma once
#include <cstdint>

// rgb_split_level_type: "int" scales the three points by the level, "rot"
// carries each point toward the next ones, "int+rot" does both.
enum pfx_rgbs_type : uint8_t {
    PFX_RGBS_INT = 0,
    PFX_RGBS_ROT = 1,
    PFX_RGBS_INT_ROT = 2,
};

// Shifts one lane of a render-size frame into another frame's same lane: dst
// and src are byte 0, 1 or 2 of the first pixels of two different frames
// (the same byte of both; otherwise nothing is written).
// Pixel (x, y) of dst gets src's byte at column (x - dx) mod W of row
// (y + dy) mod H; the other lanes of dst are not written. dx and dy are
// reduced modulo W and H first, so any offset is safe.
void pfx_lane_shift_wrap(uint8_t* dst, const uint8_t* src, int32_t dx, int32_t dy);
