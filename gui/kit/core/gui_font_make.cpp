// The GUI font file's glyphs, made from our drawings: the 8 x 8 font, then
// the digit glyphs and pictograms over it, glyph 255 blank. The font tool
// writes them into the assets; a test holds the shipped file to them.
#include "gfx/font.h"
#include "gui/kit/core/gui_cells.h"
#include "gui/kit/core/gui_font_art.h"

static void put_art(uint8_t* out, const font_art& a)
{
    font_glyph g = font_art_glyph(a.rows);
    for (int r = 0; r < 8; r++)
        out[a.code * 8 + r] = (uint8_t)(g.row[r] >> 8);
}

void gui_font_make(uint8_t out[GUI_FONT_BYTES])
{
    const bitmap_font& base = bitmap_fonts[FONT_8X8];
    for (int i = 0; i < GUI_FONT_BYTES; i++)
        out[i] = base.data[i];
    for (const font_art& a : gui_digit_art)
        put_art(out, a);
    for (const font_art& a : gui_picto_art)
        put_art(out, a);
    for (int r = 0; r < 8; r++)
        out[GUI_GLYPH_EMPTY * 8 + r] = 0;
}
