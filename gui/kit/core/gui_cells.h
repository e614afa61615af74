// The character-cell screen: 8 x 8-pixel cells over the GUI surface, written
// as bytes in five planes and painted when they change, with the GUI font,
// the markup text writer, a blinking underline cursor and the font's glyphs
// as outlined pictures.
#pragma once
#include <cstddef>
#include <cstdint>

#include "gfx/picture.h"

#define GUI_GLYPH_EMPTY 255
#define GUI_CELL_COUNT_MASK 0x3F  // paint passes still due
#define GUI_CELL_SHADED 0x40
#define GUI_CELL_NO_BG 0x80
#define GUI_FONT_BYTES 2048       // 256 glyphs of 8 rows, bit 7 leftmost
#define GUI_TEXT_MAX 1024         // formatting buffer of the text writers
#define GUI_GLYPH_PIC_SIDE 10

// The underline cursor: where it is, where the repaint last handled it, its
// shown state (0 not shown, 1 shown, 2 shown and to be erased), enabled.
struct gui_text_cursor_rec {
    int32_t col;
    int32_t row;
    int32_t last_col;
    int32_t last_row;
    int32_t shown;
    int32_t enabled;
};

// Planes of cell_count bytes, index row x cols + col. A colour byte holds the
// background index in its high nibble and the foreground index in its low.
struct gui_cell_screen_rec {
    int32_t cols;
    int32_t rows;
    gui_text_cursor_rec cursor;
    int32_t cell_count;
    uint8_t* glyph;         // what the cell should show
    uint8_t* colour;
    uint8_t* shown_glyph;   // what was last committed for painting
    uint8_t* shown_colour;
    uint8_t* state;         // count bits, GUI_CELL_SHADED, GUI_CELL_NO_BG
};

extern gui_cell_screen_rec gui_cell_screen;
extern uint32_t gui_fg_colours[16];
extern uint32_t gui_bg_colours[16];
extern uint8_t gui_font[GUI_FONT_BYTES];
// Glyph g as an 8-bit 10 x 10 picture: 255 ink at (1..8, 1..8), 1 outline, 0
// clear.
extern picture gui_glyph_pics[256];

// Builds the screen for a surface of width x height pixels: loads the font,
// allocates the planes (every cell empty and painted), makes the glyph
// pictures. A second call starts over.
void gui_cells_init(int32_t width, int32_t height);
// Reads "zelvane\gui\guidev7.fnt" into gui_font; a missing file or one of
// another size leaves every glyph blank (one log line).
void gui_font_load();
// Remakes the outlined glyph pictures from gui_font.
void gui_glyph_pics_build();

void gui_set_fg_colour(int32_t index, uint32_t colour);
void gui_set_bg_colour(int32_t index, uint32_t colour);

// Rectangles of cells; the parts outside the screen are left out.
// Fill: glyph and colour, painted on the next passes.
void gui_cells_fill(int32_t col, int32_t row, int32_t width, int32_t height, uint8_t glyph, uint8_t colour);
// Repaint where the colour byte is not 255.
void gui_cells_invalidate(int32_t col, int32_t row, int32_t width, int32_t height);
// Repaint, in runs along each row, the cells of the rectangle that hold a
// glyph: texts that a window's own pixel drawing went over.
void gui_cells_invalidate_glyphs(int32_t col, int32_t row, int32_t width, int32_t height);
// Empty, without painting: the caller redraws the pixels beneath.
void gui_cells_clear(int32_t col, int32_t row, int32_t width, int32_t height);
// Written cells drawn over the output frame, darkened, without background.
void gui_cells_shade(int32_t col, int32_t row, int32_t width, int32_t height);

// Formats (printf, 1024 bytes) and writes the text with markup into one row
// from (col, row): "#XY#" colours, "~N~" glyph N, "^+ ^- ^0 ^1 ^A ^a ^O ^o"
// modes, "##", "~~", "^^" the signs themselves. Cut at the right edge; cells
// left of the screen are not written; a row off the screen writes nothing.
void gui_text(int32_t col, int32_t row, const char* format, ...) __attribute__((format(printf, 3, 4)));
// The same with a text that is written as it is (never a format).
void gui_text_put(int64_t col, int64_t row, const char* text);
// Copies a plain text (a file name) into out as markup that writes it as it
// is: '#', '~' and '^' doubled. Cut to whole characters when out is too
// small; out always ends with its zero.
void gui_text_escape(char* out, size_t out_size, const char* text);
// The cells the text takes when written on an unbounded row.
int32_t gui_text_len(const char* text);
// Upper-cases the text and, outside "~N~" codes, turns '1'..'9' into bytes 1..9
// and '0' into 10 (digit glyphs).
void gui_text_digits(char* text);

// One paint pass onto pixels (rows pitch bytes apart, gui_width x gui_height
// pixels): the cells due are painted and reported, the cursor blinks.
void gui_cells_repaint(uint32_t* pixels, int32_t pitch);

void gui_cursor_set(int32_t col, int32_t row);
void gui_cursor_on();
void gui_cursor_off();
