// Whole-frame and single-pixel primitives on render-size 32-bit frames:
// clear, fill, rectangles, pixels, thumbnails, channel copies, inversion,
// texture warps and the 256 x 256 plane splitter.
#pragma once
#include <cstdint>

#include "gfx/picture.h"

#define GFX_THUMB8_W 32
#define GFX_THUMB8_H 24
#define GFX_THUMB32_W 80
#define GFX_THUMB32_H 60

// All pixels black with alpha 0; a null frame clears cur_frame.
void gfx_clear(uint32_t* frame);
// All pixels the colour (alpha 0).
void gfx_fill(uint32_t* frame, gfx_rgb colour);
// Pixels x0..x1 of rows y0..y1, both ends included and clipped to the frame,
// set to the colour or XOR-ed with it; nothing when x1 < x0 or y1 < y0.
void gfx_fill_rect(uint32_t* frame, int32_t x0, int32_t y0, int32_t x1, int32_t y1, gfx_rgb colour);
void gfx_xor_rect(uint32_t* frame, int32_t x0, int32_t y0, int32_t x1, int32_t y1, gfx_rgb colour);
// Outlines: top, right, bottom, left side, drawn with gfx_line or gfx_line_aa.
void gfx_rect(uint32_t* frame, int32_t x0, int32_t y0, int32_t x1, int32_t y1, gfx_rgb colour);
void gfx_rect_aa(uint32_t* frame, int32_t x0, int32_t y0, int32_t x1, int32_t y1, gfx_rgb colour,
                 uint8_t opacity);

// Inside the clip window only: sets the whole pixel, or mixes the colour
// (0x00RRGGBB) in at opacity a.
void gfx_putpixel(uint32_t* frame, int32_t x, int32_t y, uint32_t value);
void gfx_putpixel_alpha(uint32_t* frame, int32_t x, int32_t y, uint32_t colour, uint8_t a);

// Nearest-sample thumbnails: a frame-size 8-bit map into 32 x 24 bytes, and a
// frame into 80 x 60 pixels. Note the opposite argument orders.
void gfx_thumb8_32x24(const uint8_t* map, uint8_t* thumb);
void gfx_thumb80x60(uint32_t* thumb, const uint32_t* frame);

// Copies byte channel (0 = B, 1 = G, 2 = R, 3 = A; others are clamped to 0..3) of
// every frame pixel into a frame-size 8-bit map.
void gfx_channel_to8(uint8_t* map, const uint32_t* frame, int32_t channel);

// Inverts B, G, R and keeps alpha: of cur_frame, or of a 32-bit picture.
void gfx_invert_out();
void gfx_invert_pic(picture* pic);

// Texture warps: output pixel i takes texel u + 256 x v of a 256 x 256
// texture, with u = (u_map[i] + du) mod 255 and v likewise. The _key form
// leaves pixels whose texel is 0.
void gfx_warp_out(const uint8_t* u_map, const uint8_t* v_map, const uint32_t* texture, uint8_t du, uint8_t dv);
void gfx_warp_out_key(const uint8_t* u_map, const uint8_t* v_map, const uint32_t* texture, uint8_t du,
                      uint8_t dv);
void gfx_warp256(uint32_t* dst, const uint8_t* u_map, const uint8_t* v_map, const uint32_t* texture, uint8_t du,
                 uint8_t dv);

// Splits 65536 three-byte pixels into three planes of 65536 bytes, then
// releases the source with free().
void gfx_split_planes256(uint8_t* src, uint8_t* dst);
