// What the colour, tone and frame-memory effects share.
#pragma once
#include <cstdint>

#include "modules/module.h"

// The frame of a process call, or null when the call names no frame, no
// record or a channel outside 0..3.
uint32_t* pfx_fx_colour_frame(module_ctx* ctx);
// A colour of three fields R, G, B (each brought into 0..255) as the pixel
// word R x 65536 + G x 256 + B.
uint32_t pfx_fx_colour_word(const int32_t rgb[3]);

// The dither matrix of a type 0..4 as a square of side 4, 8 or 16, indexed
// [y][x] (types 0 and 1 turned to that order; type 4 drawn anew with
// crt_rand). Returns the side, or 0 for another type.
int pfx_dither_matrix(uint8_t type, uint8_t m[256]);
// A matrix entry m pulled toward 128 by a level 0..128:
// (trunc((128 level + (128 - level) m - 16384) / 128) + 128) mod 256.
uint8_t pfx_dither_pull(int m, int level);
