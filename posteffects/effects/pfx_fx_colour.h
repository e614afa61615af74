// What the colour, tone and frame-memory effects share.
#pragma once
#include <cstdint>

#include "modules/module.h"

// The frame of a process call, or null when the call names no frame, no
// record or a channel outside 0..3.
uint32_t* pfx_fx_colour_frame(module_ctx* ctx);
// Mixes the channel's frame *frame with its scratch frame (holding an
// effect's picture) by a frame mix type 0..9 at level 1..255 and leaves the
// result as *frame. dir 0 mixes the picture into the frame at the level;
// otherwise the frame is mixed into the picture at 255 - level (lumashade
// keeps the level) and the picture side becomes the frame. "offset" builds
// in the second scratch frame, which takes the place of the side mixed into.
// Nothing happens at level 0, with another type, or without the frames.
void pfx_frame_mix(uint32_t** frame, int32_t channel, int32_t level, uint8_t type, uint8_t dir);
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
