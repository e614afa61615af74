// Picture copies onto the GUI surface. Each takes the destination's top left
// (x, y), the region's size (w, h; -1 for the picture's whole width or
// height) and its top left in the picture (sx, sy); clips to the surface's
// clip rectangle (and the surface) and to the picture, writes by its own
// rule and reports the rectangle written. A null picture logs "NULLPIC".
#pragma once
#include <cstdint>

#include "gfx/picture.h"

// 32-bit: all four bytes copied.
void gui_blit(int32_t x, int32_t y, int32_t w, int32_t h, const picture* pic, int32_t sx, int32_t sy);
// 32-bit: a source word equal to the key with its top byte 255 is skipped.
void gui_blit_key(int32_t x, int32_t y, int32_t w, int32_t h, const picture* pic, int32_t sx, int32_t sy,
                  uint32_t key);
// 8-bit as grey.
void gui_blit8_grey(int32_t x, int32_t y, int32_t w, int32_t h, const picture* pic, int32_t sx, int32_t sy);
// 8-bit as a ramp from black to the colour.
void gui_blit8_tint(int32_t x, int32_t y, int32_t w, int32_t h, const picture* pic, int32_t sx, int32_t sy,
                    gfx_rgb colour);
// 8-bit as grey, the key index skipped.
void gui_blit8_key(int32_t x, int32_t y, int32_t w, int32_t h, const picture* pic, int32_t sx, int32_t sy,
                   uint8_t key);
// 8-bit as grey, the key index skipped, the recolour index in the colour.
void gui_blit8_key_recolour(int32_t x, int32_t y, int32_t w, int32_t h, const picture* pic, int32_t sx,
                            int32_t sy, uint8_t key, uint8_t recolour, gfx_rgb colour);
// The whole picture at a cell offset from the element: 32-bit as gui_blit,
// 8-bit as gui_blit8_grey, any other kind not at all.
void gui_blit_cell(int32_t col, int32_t row, const picture* pic);
