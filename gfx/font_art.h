// The glyph drawings from which the built-in fonts are made at compile time.
// A drawing is one text: rows separated by blanks, top row first, '#' for ink
// and any other character for a blank pixel; missing columns and rows are
// blank, so "." is an empty row. At most 16 columns and 16 rows.
#pragma once
#include <cstddef>
#include <cstdint>

struct font_art {
    int code;          // character code, or a FONT_ACCENT_ value
    const char* rows;
};

// The marks put over (or under) a letter to make the accented letters, and
// the dotless i that carries the accented i's.
enum {
    FONT_ACCENT_ACUTE,
    FONT_ACCENT_GRAVE,
    FONT_ACCENT_CIRCUMFLEX,
    FONT_ACCENT_DIAERESIS,
    FONT_ACCENT_RING,
    FONT_ACCENT_TILDE,
    FONT_ACCENT_CEDILLA,
    FONT_ACCENT_DOTLESS_I,
};

// A glyph being made: 16 rows, column j of a row in bit 15 - j.
struct font_glyph {
    uint16_t row[16];
};

constexpr font_glyph font_art_glyph(const char* s)
{
    font_glyph g{};
    int r = 0, c = 0;
    bool in_row = false;
    for (; *s; s++) {
        if (*s == ' ') {
            if (in_row)
                r++;
            in_row = false;
            c = 0;
            continue;
        }
        if (r >= 16 || c >= 16)
            throw "a glyph drawing is larger than 16 x 16";
        in_row = true;
        if (*s == '#')
            g.row[r] |= (uint16_t)(0x8000u >> c);
        c++;
    }
    return g;
}

// The drawing of a code in a list, or null.
template <size_t N>
constexpr const char* font_art_find(const font_art (&list)[N], int code)
{
    for (const font_art& a : list)
        if (a.code == code)
            return a.rows;
    return nullptr;
}
