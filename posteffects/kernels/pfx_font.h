// The posteffects fonts: raw glyph files named by the font list, each with a
// brightness map that picks the glyph drawn for an average brightness.
//
// A font file is glyph after glyph, each cell_h rows of cell_w / 8 bytes, top
// row first, left byte first, bit 7 the leftmost pixel, a set bit ink.
#pragma once
#include <cstdint>

#define PFX_FONTS_MAX 32
#define PFX_FONT_NAME 16
#define PFX_FONT_NAME_CHARS 8
#define PFX_FONT_GLYPHS_MAPPED 256   // glyph numbers a map can hold

struct pfx_font {
    uint8_t* glyphs;                 // the whole file, kept for the run
    char name[PFX_FONT_NAME];        // shown by the posteffects window
    uint8_t brightness_map[256];     // glyph number for each brightness
    int32_t cell_w;                  // 8 or 16
    int32_t cell_h;                  // 8 or 16
    int32_t glyph_count;             // whole glyphs in the file, at least 1
};

extern pfx_font pfx_fonts[PFX_FONTS_MAX];
extern int32_t pfx_font_count;

// Loads one row of the font list ("zelvane\posteffects\font\" + file, size
// "8x8", "16x16" or "8x16") into the next record; a row that cannot be
// loaded leaves the table as it was.
void pfx_font_load(const char* file, const char* size);
// The same from the file's bytes, which the table then owns (freed when the
// row is refused): 1 when added.
int32_t pfx_font_add(const char* file, const char* size, uint8_t* data, int32_t length);
// Fills the brightness map of font number font from its glyphs. Glyphs
// numbered 256 or more are not entered.
void font_brightness_map_build(int32_t font, int32_t glyph_count, int32_t cell_w, int32_t cell_h);
// Frees the fonts and empties the table.
void pfx_fonts_clear();
