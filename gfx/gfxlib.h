// The picture library's start-up and the tables it builds once, read by every
// thread afterwards without a lock.
#pragma once
#include <cstdint>

#include "gfx/picture.h"

// 0! to 32! (exact up to 22!, the nearest double from 23! on).
#define GFX_FACTORIALS 33
extern double gfx_factorials[GFX_FACTORIALS];

// The dot sprites: 32 colours x 40 sizes of soft-edged discs, size step k
// being a square of 3k + 8 pixels with the shape in the alpha byte.
#define GFX_DOT_COLOURS 32
#define GFX_DOT_SIZES 40
extern picture gfx_dotcol;   // the dot colours: B, G, R of its first 32 pixels
extern picture gfx_dots[GFX_DOT_COLOURS][GFX_DOT_SIZES];

// Starts the library, once, on the engine thread before any user of its
// tables: the colour-mixing table from "zelvane\coltab.dat", the grid tables
// (whether or not the GUI is shown), the bilinear weights of both scaler
// families, the factorials, the dot sprites in the colours of
// "zelvane\dotcol.tga", and the picture decoder's un-premultiply option.
// Missing or unfit files fall back to tables computed here; when the
// colour-mixing table cannot be allocated nothing else is built.
void gfxlib_init();

// Single steps of the start-up.
void gfx_factorials_init();
void gfx_dots_build();

// Dot colour c (0..31, B, G, R in the low 24 bits) of the built-in set, used
// when the dot-colour picture is missing or unfit.
uint32_t gfx_dot_colour_builtin(int c);
// Alpha byte of pixel (x, y) of the dot sprite of size step k.
uint8_t gfx_dot_alpha(int k, int x, int y);
