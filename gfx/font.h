// The six built-in 1-bit bitmap fonts and the text routines that draw with
// them onto render-size frames and into pictures.
#pragma once
#include <cstdint>

#include "gfx/picture.h"

#define FONT_COUNT 6
#define FONT_DATA_BYTES 8448   // 256 glyphs of 16 rows of 2 bytes, and 256 widths
#define FONT_TEXT_MAX 256      // formatting buffer of the text routines

enum font_id : uint8_t {
    FONT_6X6_PROP = 0,  // proportional, codes 0..127
    FONT_6X6 = 1,       // codes 32..127
    FONT_8X8 = 2,       // code page 437
    FONT_16X16 = 3,     // codes 32..127 in heavy strokes
    FONT_8X16 = 4,      // code page 437
    FONT_8X14 = 5,      // code page 437
};

// One font, a fixed record of 8456 bytes. Glyph g (code - first_char) starts
// at byte g x height x bytes_per_row of data, rows top to bottom, pixel column
// j in bit 7 - (j mod 8) of byte j / 8. A proportional font keeps one width
// per glyph at data + width_table_offset + g: the columns drawn and the pen
// advance, blank space included.
struct bitmap_font {
    uint8_t default_width;   // advance of every character of a fixed-pitch font
    uint8_t height;          // rows per glyph and line height
    uint8_t bytes_per_row;
    uint8_t proportional;
    uint8_t first_char;
    uint8_t last_char;
    uint16_t width_table_offset;
    uint8_t data[FONT_DATA_BYTES];
};
static_assert(sizeof(bitmap_font) == 8456, "the font record is stored data");

extern const bitmap_font bitmap_fonts[FONT_COUNT];

// The colour of font_printf_screen, 0x00FFFFFF until changed. Each thread has
// its own, so a source that changes it on a render worker changes only its
// own text; it sets it back to white when its text is done.
extern thread_local uint32_t gfx_text_colour;

// One character with its top-left corner at (x, y), every pixel through the
// clip window; font_char2x draws every set bit as a 2 x 2 block.
void font_char(uint32_t* frame, uint16_t x, uint16_t y, uint8_t font, uint8_t code, uint32_t colour);
void font_char2x(uint32_t* frame, uint16_t x, uint16_t y, uint8_t font, uint8_t code, uint32_t colour);
// One character into a picture, only when it fits wholly; a 32-bit picture gets
// the colour, any other kind its low byte.
void font_char_pic(picture* pic, uint32_t colour, uint16_t x, uint16_t y, uint8_t code, uint8_t font);

// Formatted texts (at most 255 characters, longer ones are cut). A line feed
// takes the pen back to x one line lower; every other code is drawn and
// advances the pen, whether it showed or not. Texts from data go in as a "%s"
// argument, never as the format.
void font_printf_screen(uint32_t* frame, int x, int y, uint8_t font, const char* format, ...)
    __attribute__((format(printf, 5, 6)));
void font_printf(picture* pic, uint32_t colour, int x, int y, uint8_t font, const char* format, ...)
    __attribute__((format(printf, 6, 7)));
// Size of a formatted text: its widest line, and the height of one line per
// line feed plus one.
void font_measure(int* width, int* height, uint8_t font, const char* format, ...)
    __attribute__((format(printf, 4, 5)));
