// Blits: put a region of a picture onto a render-size 32-bit frame. Common
// arguments: frame, the region's top-left frame position (x, y), its size
// (w, h; -1 stands for the picture's width or height), the picture and the
// region's top-left position in it (sx, sy). The region is clipped to the
// frame and to the picture: frame pixel (X, Y) shows picture pixel
// (X - x + sx, Y - y + sy) wherever anything is drawn. A picture without
// pixels draws nothing. The caller picks a 32-bit or 8-bit member by the
// picture's kind.
#pragma once
#include <cstdint>

#include "gfx/picture.h"

// 32-bit pictures.
void gfx_blit(uint32_t* frame, int32_t x, int32_t y, int32_t w, int32_t h, const picture* pic, int32_t sx,
              int32_t sy);
void gfx_blit_add(uint32_t* frame, int32_t x, int32_t y, int32_t w, int32_t h, const picture* pic, int32_t sx,
                  int32_t sy);
void gfx_blit_add_level(uint32_t* frame, int32_t x, int32_t y, int32_t w, int32_t h, const picture* pic,
                        int32_t sx, int32_t sy, uint8_t level);
void gfx_blit_coltab(uint32_t* frame, int32_t x, int32_t y, int32_t w, int32_t h, const picture* pic,
                     int32_t sx, int32_t sy);
// Skips picture pixels equal to the key colour (0x00RRGGBB) with alpha 255.
void gfx_blit_key(uint32_t* frame, int32_t x, int32_t y, int32_t w, int32_t h, const picture* pic, int32_t sx,
                  int32_t sy, uint32_t key);
// Fold-over add into cur_frame.
void gfx_blit_out_add_fold(int32_t x, int32_t y, int32_t w, int32_t h, const picture* pic, int32_t sx,
                           int32_t sy);

// 8-bit pictures.
void gfx_blit8_grey(uint32_t* frame, int32_t x, int32_t y, int32_t w, int32_t h, const picture* pic, int32_t sx,
                    int32_t sy);
void gfx_blit8_key(uint32_t* frame, int32_t x, int32_t y, int32_t w, int32_t h, const picture* pic, int32_t sx,
                   int32_t sy, uint8_t key);
void gfx_blit8_tint(uint32_t* frame, int32_t x, int32_t y, int32_t w, int32_t h, const picture* pic,
                    int32_t sx, int32_t sy, gfx_rgb colour);
// Adds the scaled value as grey (null colour) or as a black-to-colour ramp.
void gfx_blit8_add(uint32_t* frame, int32_t x, int32_t y, int32_t w, int32_t h, const picture* pic, int32_t sx,
                   int32_t sy, uint8_t level, gfx_rgb colour);
// Grey mixed through coltab; level 255 (and above) is plain grey, below 0
// counts as 0.
void gfx_blit8_grey_mix(uint32_t* frame, int32_t x, int32_t y, int32_t w, int32_t h, const picture* pic,
                        int32_t sx, int32_t sy, int32_t level);
