// Sprite blits and alpha operations.
//
// The blits put a rectangle of a 32-bit picture onto a render-size frame
// (frame_width x frame_height, stride frame_width) at (x, y): w, h of -1 stand
// for the picture's width or height, (sx, sy) is the rectangle's corner in the
// picture. The rectangle is clipped to the clip window and to the picture.
// Every channel mix goes through coltab at a weight a of 0..127:
// coltab[a][source] + coltab[127 - a][frame]. A tint (non-zero) scales the
// source's B, G, R by its low, second and third byte (in 256ths) and mixes at
// full weight, or by the source alpha.
#pragma once
#include <cstdint>

#include "gfx/picture.h"

// Mixes B, G, R; the frame's alpha byte is never written. Without use_alpha
// the weight is (opacity x 255) >> 9 for the whole blit; with it A >> 1 at
// opacity 255, (A x opacity) >> 9 below.
void gfx_blit_sprite(uint32_t* frame, int x, int y, int w, int h, const picture* pic, int sx,
                     int sy, uint8_t use_alpha, uint32_t tint, uint8_t opacity);
// gfx_blit_sprite onto a frame of fw x fh pixels (stride fw), whatever the
// render size, clipped to that frame alone.
void gfx_blit_sprite_on(uint32_t* frame, int32_t fw, int32_t fh, int x, int y, int w, int h, const picture* pic,
                        int sx, int sy, uint8_t use_alpha, uint32_t tint, uint8_t opacity);
// Without use_alpha the source pixels are copied whole; with it B, G, R mix as
// in gfx_blit_sprite and (untinted) the source alpha, scaled by the opacity,
// accumulates into the frame's alpha up to 255.
void gfx_blit_sprite_alpha(uint32_t* frame, int x, int y, int w, int h, const picture* pic, int sx,
                           int sy, uint8_t use_alpha, uint32_t tint, uint8_t opacity);
// What gfx_blit_sprite at opacity 255 through the alpha draws of the whole
// picture keyed by luminance (opaque where it lies in lo .. hi, clear
// elsewhere), without making the keyed picture: B, G, R of the keyed-in
// pixels copied. Returns 0, drawing nothing, when the colour table's weights
// are not the computed ones or the picture shares bytes with the frame.
int gfx_blit_luma_key(uint32_t* frame, int x, int y, const picture* pic, int lo, int hi);

// Alpha operations on a 32-bit picture: they write only the fourth byte of
// each pixel. The 8-bit picture gives byte i to pixel i; only as many pixels
// as both pictures hold are touched.
void gfx_alpha_set(picture* pic, uint8_t value);
// keep 0 releases the 8-bit picture's pixels afterwards (its pointer becomes
// null; the loaded-bytes counter is not changed).
void gfx_alpha_from8(picture* pic32, picture* pic8, uint8_t keep);
void gfx_alpha_from8_lut(picture* pic32, const picture* pic8, const uint8_t* lut);
