// The tone effects' choices and the gamma curve.
#pragma once
#include <cstdint>

// Where copper draws its bands (copper_type).
enum pfx_copper_type : uint8_t {
    PFX_COPPER_LEFT = 0,
    PFX_COPPER_RIGHT = 1,
    PFX_COPPER_TOP = 2,
    PFX_COPPER_BOTTOM = 3,
    PFX_COPPER_ALL = 4,   // draws nothing
    PFX_COPPER_LEFT_RIGHT = 5,
    PFX_COPPER_TOP_BOTTOM = 6,
};

// The phosphor pattern of crt (crt_type): v1 blue, green, red pixel by pixel
// along the whole frame; v2 red, green, blue row by row; v3 column by column.
enum pfx_crt_type : uint8_t {
    PFX_CRT_V1 = 0,
    PFX_CRT_V2 = 1,
    PFX_CRT_V3 = 2,
};

// The gamma curve of a level 0..255 (128 the identity): b = L / 128 below
// 128 and (2 L - 128) / 128 above, summed in single precision; entry i is
// 255 x (i / 255)^(1 / b) truncated. Level 0 sends everything below 255 to 0.
void pfx_gamma_curve(int32_t level, uint8_t curve[256]);
