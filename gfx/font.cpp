#include "gfx/font.h"

#include <cstdarg>
#include <cstdio>

#include "app/engine_state.h"
#include "gfx/gfx_fill.h"

thread_local uint32_t gfx_text_colour = 0x00FFFFFFu;

namespace {

// A glyph as the drawing routines see it: its rows, the bytes per row, the
// columns drawn and the rows. rows is null when the font has no glyph for
// the code (nothing is drawn and the pen does not move).
struct glyph_view {
    const uint8_t* rows;
    int bytes_per_row;
    int width;
    int height;
};

glyph_view glyph_lookup(uint8_t font, uint8_t code)
{
    glyph_view v{nullptr, 1, 0, 0};
    if (font >= FONT_COUNT)
        return v;
    const bitmap_font& f = bitmap_fonts[font];
    v.height = f.height;
    if (code < f.first_char || code > f.last_char)
        return v;
    int g = code - f.first_char;
    v.bytes_per_row = f.bytes_per_row;
    v.rows = f.data + (size_t)g * f.height * f.bytes_per_row;
    v.width = f.proportional ? f.data[f.width_table_offset + g] : f.default_width;
    return v;
}

inline bool glyph_bit(const glyph_view& v, int i, int j)
{
    if (j >= 8 * v.bytes_per_row)
        return false;
    return v.rows[i * v.bytes_per_row + j / 8] >> (7 - j % 8) & 1;
}

template <class F>
void glyph_each_bit(const glyph_view& v, F put)
{
    if (!v.rows)
        return;
    for (int i = 0; i < v.height; i++)
        for (int j = 0; j < v.width; j++)
            if (glyph_bit(v, i, j))
                put(i, j);
}

// Lays out a formatted text: draw(x, y, code) for every character but the
// line feed, at the pen taken as unsigned 16-bit values.
template <class F>
void text_layout(int x, int y, uint8_t font, const char* text, F draw)
{
    // Unsigned so that a pen far off the frame wraps instead of overflowing.
    uint32_t line = font < FONT_COUNT ? bitmap_fonts[font].height : 0;
    uint32_t pen_x = (uint32_t)x, pen_y = (uint32_t)y;
    for (const char* p = text; *p; p++) {
        uint8_t code = (uint8_t)*p;
        if (code == '\n') {
            pen_x = (uint32_t)x;
            pen_y += line;
            continue;
        }
        draw((uint16_t)pen_x, (uint16_t)pen_y, code);
        pen_x += (uint32_t)glyph_lookup(font, code).width;
    }
}

}  // namespace

// Formats the routine's arguments into its own 256-byte buffer, cutting
// what does not fit.
#define TEXT_FORMAT(text, format)                   \
    char text[FONT_TEXT_MAX];                       \
    {                                               \
        va_list args;                               \
        va_start(args, format);                     \
        vsnprintf(text, sizeof text, format, args); \
        va_end(args);                               \
    }

// Every pixel of a glyph at (x, y) lies right of and below it, so a glyph
// starting past the frame's right or bottom edge draws nothing: long texts
// running off the frame skip their bit walks.
static bool glyph_past_frame(uint16_t x, uint16_t y)
{
    return x >= frame_width || y >= frame_height;
}

void font_char(uint32_t* frame, uint16_t x, uint16_t y, uint8_t font, uint8_t code, uint32_t colour)
{
    if (glyph_past_frame(x, y))
        return;
    glyph_each_bit(glyph_lookup(font, code), [&](int i, int j) { gfx_putpixel(frame, x + j, y + i, colour); });
}

void font_char2x(uint32_t* frame, uint16_t x, uint16_t y, uint8_t font, uint8_t code, uint32_t colour)
{
    if (glyph_past_frame(x, y))
        return;
    glyph_each_bit(glyph_lookup(font, code), [&](int i, int j) {
        int px = x + 2 * j, py = y + 2 * i;
        gfx_putpixel(frame, px, py, colour);
        gfx_putpixel(frame, px + 1, py, colour);
        gfx_putpixel(frame, px, py + 1, colour);
        gfx_putpixel(frame, px + 1, py + 1, colour);
    });
}

void font_char_pic(picture* pic, uint32_t colour, uint16_t x, uint16_t y, uint8_t code, uint8_t font)
{
    glyph_view v = glyph_lookup(font, code);
    if (!pic || !pic->pixels || !v.rows)
        return;
    if ((int64_t)x + v.width > pic->width || (int64_t)y + v.height > pic->height)
        return;
    size_t w = (size_t)pic->width;
    glyph_each_bit(v, [&](int i, int j) {
        size_t at = (size_t)(y + i) * w + x + j;
        if (pic->kind == PIC_32BIT)
            pic_px32(pic)[at] = colour;
        else
            pic_px8(pic)[at] = (uint8_t)colour;
    });
}

void font_printf_screen(uint32_t* frame, int x, int y, uint8_t font, const char* format, ...)
{
    TEXT_FORMAT(text, format);
    text_layout(x, y, font, text,
                [&](uint16_t px, uint16_t py, uint8_t code) { font_char(frame, px, py, font, code, gfx_text_colour); });
}

void font_printf(picture* pic, uint32_t colour, int x, int y, uint8_t font, const char* format, ...)
{
    TEXT_FORMAT(text, format);
    text_layout(x, y, font, text,
                [&](uint16_t px, uint16_t py, uint8_t code) { font_char_pic(pic, colour, px, py, code, font); });
}

void font_measure(int* width, int* height, uint8_t font, const char* format, ...)
{
    TEXT_FORMAT(text, format);
    int line = font < FONT_COUNT ? bitmap_fonts[font].height : 0;
    int widest = 0, current = 0, lines = 1;
    for (const char* p = text; *p; p++) {
        uint8_t code = (uint8_t)*p;
        if (code == '\n') {
            widest = current > widest ? current : widest;
            current = 0;
            lines++;
            continue;
        }
        current += glyph_lookup(font, code).width;
    }
    *width = current > widest ? current : widest;
    *height = lines * line;
}
