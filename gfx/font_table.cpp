// The built-in fonts, made at compile time from the glyph drawings.
#include "gfx/font.h"
#include "gfx/font_art.h"
#include "gfx/font_art_6x6.h"
#include "gfx/font_art_8x14.h"
#include "gfx/font_art_8x8.h"

namespace {

// Advance widths of the proportional 6 x 6 font, codes 0 to 127: a space
// advances 4, i and l 2, most letters 5; code 7 is a one-pixel spacer and
// the other control codes but 1 to 4 advance nothing.
constexpr uint8_t prop_widths[128] = {
    0, 6, 6, 6, 6, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0,  //
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,  //
    4, 2, 4, 6, 6, 6, 6, 2, 3, 3, 6, 6, 3, 5, 2, 6,  //
    5, 4, 5, 5, 4, 5, 5, 5, 5, 5, 2, 3, 4, 5, 4, 4,  //
    6, 5, 5, 5, 5, 5, 5, 5, 5, 4, 5, 5, 5, 6, 5, 5,  //
    5, 5, 5, 5, 6, 5, 5, 6, 5, 6, 5, 3, 6, 3, 6, 7,  //
    4, 5, 5, 5, 5, 5, 4, 5, 5, 2, 4, 4, 2, 6, 5, 5,  //
    5, 5, 5, 5, 4, 5, 5, 6, 5, 5, 5, 3, 2, 3, 5, 6,  //
};

constexpr font_glyph glyph_of(const char* rows)
{
    return rows ? font_art_glyph(rows) : font_glyph{};
}

constexpr font_glyph glyph_or(const font_glyph& a, const font_glyph& b)
{
    font_glyph g{};
    for (int r = 0; r < 16; r++)
        g.row[r] = (uint16_t)(a.row[r] | b.row[r]);
    return g;
}

// The glyph moved right by n columns.
constexpr font_glyph glyph_shift(const font_glyph& a, int n)
{
    font_glyph g{};
    for (int r = 0; r < 16; r++)
        g.row[r] = (uint16_t)(a.row[r] >> n);
    return g;
}

// The glyph moved down by n rows (rows pushed past the cell are lost).
constexpr font_glyph glyph_down(const font_glyph& a, int n)
{
    font_glyph g{};
    for (int r = 0; r + n < 16; r++)
        g.row[r + n] = a.row[r];
    return g;
}

// Every pixel of an 8-wide cell of the given height flipped.
constexpr font_glyph glyph_inverse(const font_glyph& a, int height)
{
    font_glyph g{};
    for (int r = 0; r < height; r++)
        g.row[r] = (uint16_t)(~a.row[r] & 0xFF00);
    return g;
}

// Rows 0 and last repeated so that an 8-row glyph fills the height, keeping
// what lies between in the middle.
constexpr font_glyph glyph_stretch8(const font_glyph& a, int height)
{
    font_glyph g{};
    int top = (height - 6) / 2;
    for (int r = 0; r < height; r++) {
        int from = r < top ? 0 : r >= top + 6 ? 7 : r - top + 1;
        g.row[r] = a.row[from];
    }
    return g;
}

// Each pixel as a 2 x 2 block.
constexpr font_glyph glyph_double(const font_glyph& a)
{
    font_glyph g{};
    for (int r = 0; r < 8; r++) {
        uint16_t wide = 0;
        for (int j = 0; j < 8; j++)
            if (a.row[r] & (0x8000u >> j))
                wide = (uint16_t)(wide | (0xC000u >> (2 * j)));
        g.row[2 * r] = g.row[2 * r + 1] = wide;
    }
    return g;
}

// Shades and block elements of code page 437, generated for any height so
// that they tile across cells.
constexpr bool cp437_generated(int code)
{
    return (code >= 176 && code <= 178) || (code >= 219 && code <= 223);
}

constexpr font_glyph cp437_block(int code, int height)
{
    font_glyph g{};
    for (int r = 0; r < height; r++) {
        uint16_t light = (r % 2) ? 0x2200 : 0x8800;
        uint16_t v = 0;
        switch (code) {
        case 176: v = light; break;
        case 177: v = (r % 2) ? 0x5500 : 0xAA00; break;
        case 178: v = (uint16_t)(~light & 0xFF00); break;
        case 219: v = 0xFF00; break;
        case 220: v = r >= height / 2 ? 0xFF00 : 0; break;
        case 221: v = 0xF000; break;
        case 222: v = 0x0F00; break;
        case 223: v = r < height / 2 ? 0xFF00 : 0; break;
        }
        g.row[r] = v;
    }
    return g;
}

// The accented letters of code page 437 made from a letter and a mark.
struct accented {
    uint8_t code;
    char base;   // 'I' stands for the dotless i
    uint8_t accent;
};

constexpr accented cp437_accented[] = {
    {128, 'C', FONT_ACCENT_CEDILLA},    {129, 'u', FONT_ACCENT_DIAERESIS},  {130, 'e', FONT_ACCENT_ACUTE},
    {131, 'a', FONT_ACCENT_CIRCUMFLEX}, {132, 'a', FONT_ACCENT_DIAERESIS},  {133, 'a', FONT_ACCENT_GRAVE},
    {134, 'a', FONT_ACCENT_RING},       {135, 'c', FONT_ACCENT_CEDILLA},    {136, 'e', FONT_ACCENT_CIRCUMFLEX},
    {137, 'e', FONT_ACCENT_DIAERESIS},  {138, 'e', FONT_ACCENT_GRAVE},      {139, 'I', FONT_ACCENT_DIAERESIS},
    {140, 'I', FONT_ACCENT_CIRCUMFLEX}, {141, 'I', FONT_ACCENT_GRAVE},      {147, 'o', FONT_ACCENT_CIRCUMFLEX},
    {148, 'o', FONT_ACCENT_DIAERESIS},  {149, 'o', FONT_ACCENT_GRAVE},      {150, 'u', FONT_ACCENT_CIRCUMFLEX},
    {151, 'u', FONT_ACCENT_GRAVE},      {152, 'y', FONT_ACCENT_DIAERESIS},  {160, 'a', FONT_ACCENT_ACUTE},
    {161, 'I', FONT_ACCENT_ACUTE},      {162, 'o', FONT_ACCENT_ACUTE},      {163, 'u', FONT_ACCENT_ACUTE},
    {164, 'n', FONT_ACCENT_TILDE},
};

// An accented letter from a font's letters and marks; false when the code is
// not one.
template <size_t N, size_t M>
constexpr bool accented_glyph(int code, const font_art (&letters)[N], const font_art (&marks)[M], font_glyph& out)
{
    for (const accented& a : cp437_accented) {
        if (a.code != code)
            continue;
        const char* base = a.base == 'I' ? font_art_find(marks, FONT_ACCENT_DOTLESS_I) : font_art_find(letters, a.base);
        out = glyph_or(glyph_of(base), glyph_of(font_art_find(marks, a.accent)));
        return true;
    }
    return false;
}

constexpr font_glyph cp437_8x8(int code)
{
    font_glyph g{};
    if (const char* art = font_art_find(font_art_8x8, code))
        return font_art_glyph(art);
    if (code == 8 || code == 10)  // the bullet and the circle, inverted
        return glyph_inverse(glyph_of(font_art_find(font_art_8x8, code - 1)), 8);
    if (cp437_generated(code))
        return cp437_block(code, 8);
    accented_glyph(code, font_art_8x8, font_accents_8x8, g);
    return g;
}

constexpr font_glyph cp437_8x14(int code)
{
    font_glyph g{};
    if (const char* art = font_art_find(font_art_8x14, code))
        return font_art_glyph(art);
    if (accented_glyph(code, font_art_8x14, font_accents_8x14, g))
        return g;
    if (cp437_generated(code))
        return cp437_block(code, 14);
    if (code >= 179 && code <= 218)  // box drawing
        return glyph_stretch8(cp437_8x8(code), 14);
    if (code == 8 || code == 10)
        return glyph_inverse(glyph_down(cp437_8x8(code - 1), 3), 14);
    return glyph_down(cp437_8x8(code), 3);
}

// The 8 x 14 glyphs with their first and last rows repeated: blank for
// letters, continued for lines that run to the cell's edges.
constexpr font_glyph cp437_8x16(int code)
{
    if (cp437_generated(code))
        return cp437_block(code, 16);
    font_glyph tall = cp437_8x14(code);
    font_glyph g{};
    g.row[0] = tall.row[0];
    for (int r = 0; r < 14; r++)
        g.row[r + 1] = tall.row[r];
    g.row[15] = tall.row[13];
    return g;
}

constexpr font_glyph glyph_6x6(int code)
{
    return glyph_of(font_art_find(font_art_6x6, code));
}

// The proportional glyph centred in the fixed-pitch font's 5 x 5 box.
constexpr font_glyph glyph_6x6_fixed(int code)
{
    int ink = prop_widths[code] - 1;
    return glyph_shift(glyph_6x6(code), ink < 5 ? (5 - ink) / 2 : 0);
}

constexpr font_glyph glyph_16x16(int code)
{
    return glyph_double(cp437_8x8(code));
}

constexpr bitmap_font font_make(uint8_t width, uint8_t height, uint8_t bytes_per_row, uint8_t first, uint8_t last,
                                font_glyph (*glyph)(int))
{
    bitmap_font f{};
    f.default_width = width;
    f.height = height;
    f.bytes_per_row = bytes_per_row;
    f.first_char = first;
    f.last_char = last;
    size_t at = 0;
    for (int code = first; code <= last; code++) {
        font_glyph g = glyph(code);
        for (int r = 0; r < height; r++) {
            f.data[at++] = (uint8_t)(g.row[r] >> 8);
            if (bytes_per_row == 2)
                f.data[at++] = (uint8_t)g.row[r];
        }
    }
    return f;
}

constexpr bitmap_font font_6x6_prop()
{
    bitmap_font f = font_make(6, 6, 1, 0, 127, glyph_6x6);
    f.proportional = 1;
    f.width_table_offset = 128 * 6;
    for (int code = 0; code < 128; code++)
        f.data[f.width_table_offset + code] = prop_widths[code];
    return f;
}

}  // namespace

constexpr bitmap_font bitmap_fonts[FONT_COUNT] = {
    font_6x6_prop(),
    font_make(6, 6, 1, 32, 127, glyph_6x6_fixed),
    font_make(8, 8, 1, 0, 255, cp437_8x8),
    font_make(16, 16, 2, 32, 127, glyph_16x16),
    font_make(8, 16, 1, 0, 255, cp437_8x16),
    font_make(8, 14, 1, 0, 255, cp437_8x14),
};
