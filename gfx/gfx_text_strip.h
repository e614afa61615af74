// Text in a strip font: one 8-bit picture whose row 0 holds the glyphs side by
// side, each closed by a separator byte of 127. The glyph of the space starts
// at column 0, that of code c (33 and up) after the (c - 32)-th separator. The
// glyph height is the first row below row 0 whose byte in column 0 is 127. A
// byte of 255 inside a glyph is ink.
#pragma once
#include <cstdint>

#include "gfx/picture.h"

#define STRIP_SEPARATOR 127
#define STRIP_INK 255

// Prints text with the top left of its first glyph at (x, y) in the colour,
// every pixel through the clip window. CR and LF each move down one glyph
// height and back to x; a glyph advances its width + 1. Codes the strip holds
// no closed glyph for are skipped.
void gfx_text_strip(uint32_t* frame, const picture* font, int32_t x, int32_t y, const char* text, gfx_rgb rgb);
