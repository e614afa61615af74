// The font kernels, one instance of the cell loop per cell size and colour
// model.
#include "posteffects/kernels/cells/pfx_k_font_cells.h"

#include "app/engine_state.h"

// Row y of a glyph as ink bits, bit CW - 1 the leftmost pixel.
template <int CW>
static inline uint32_t ink_row(const uint8_t* glyph, int y)
{
    // A row takes CW / 8 bytes, so row 3 of a 16-wide glyph starts at byte 6.
    const uint8_t* r = glyph + (size_t)y * (CW / 8);
    // The left byte goes into the high half of a 16-wide row, which keeps the leftmost pixel in
    // the top bit for both widths.
    return CW == 16 ? (uint32_t)r[0] << 8 | r[1] : r[0];
}

// Each cell is read completely before any of its pixels is written. That order lets the frame be
// its own source, because the averages never include ink already drawn.
template <int CW, int CH, bool RGB>
static void font_cells(uint32_t* px, const uint8_t* glyphs, const uint8_t* map)
{
    if (!px || !glyphs || !map)
        return;
    // The shift divides by the cell's pixel count: 6 for 64 pixels, 7 for 128, 8 for 256. A new
    // cell size needs its own case here, and a pixel count that is a power of two.
    constexpr int shift = CW == 16 ? 8 : CH == 16 ? 7 : 6;
    constexpr size_t glyph_bytes = (size_t)(CW / 8) * CH;
    const int w = frame_width;
    // Integer division drops part cells: a width of 100 with 8-wide cells gives 12 columns, and
    // pixels 96 to 99 are not touched.
    const int cols = w / CW, rows = frame_height / CH;
    for (int r = 0; r < rows; r++)
        for (int c = 0; c < cols; c++) {
            uint32_t* cell = px + (size_t)r * CH * w + (size_t)c * CW;
            uint32_t sb = 0, sg = 0, sr = 0;
            for (int y = 0; y < CH; y++) {
                const uint32_t* row = cell + (size_t)y * w;
                for (int x = 0; x < CW; x++) {
                    sb += row[x] & 0xFF;
                    sg += row[x] >> 8 & 0xFF;
                    sr += row[x] >> 16 & 0xFF;
                }
            }
            const uint32_t ab = sb >> shift, ag = sg >> shift, ar = sr >> shift;
            if (RGB) {
                // An average of bytes is at most 255, so it stays inside the 256 entries of the
                // brightness map.
                const uint8_t* gb = glyphs + map[ab] * glyph_bytes;
                const uint8_t* gg = glyphs + map[ag] * glyph_bytes;
                const uint8_t* gr = glyphs + map[ar] * glyph_bytes;
                for (int y = 0; y < CH; y++) {
                    uint32_t* row = cell + (size_t)y * w;
                    const uint32_t ib = ink_row<CW>(gb, y), ig = ink_row<CW>(gg, y), ir = ink_row<CW>(gr, y);
                    for (int x = 0; x < CW; x++) {
                        // Pixel 0 tests the highest bit of the row: bit 7 for 8-wide cells, bit 15
                        // for 16-wide ones.
                        const int bit = CW - 1 - x;
                        // Each colour byte is switched by its own glyph, so where the inks overlap
                        // the pixel holds a mix of the averages, and where none falls only the
                        // alpha remains.
                        row[x] = (row[x] & 0xFF000000u) | (ib >> bit & 1 ? ab : 0) | (ig >> bit & 1 ? ag << 8 : 0) |
                                 (ir >> bit & 1 ? ar << 16 : 0);
                    }
                }
            } else {
                // Averages of 30, 60 and 90 look up brightness 60, and the ink is then 0x5A3C1E,
                // with red in the high byte.
                const uint8_t* g = glyphs + map[(ab + ag + ar) / 3] * glyph_bytes;
                const uint32_t colour = ar << 16 | ag << 8 | ab;
                for (int y = 0; y < CH; y++) {
                    uint32_t* row = cell + (size_t)y * w;
                    const uint32_t ink = ink_row<CW>(g, y);
                    for (int x = 0; x < CW; x++)
                        row[x] = ink >> (CW - 1 - x) & 1 ? colour : 0;
                }
            }
        }
}

void pfx_k_font8(uint32_t* pixels, const uint8_t* glyphs, const uint8_t* map)
{
    font_cells<8, 8, false>(pixels, glyphs, map);
}

void pfx_k_font16(uint32_t* pixels, const uint8_t* glyphs, const uint8_t* map)
{
    font_cells<16, 16, false>(pixels, glyphs, map);
}

void pfx_k_font8x16(uint32_t* pixels, const uint8_t* glyphs, const uint8_t* map)
{
    font_cells<8, 16, false>(pixels, glyphs, map);
}

void pfx_k_font8_rgb(uint32_t* pixels, const uint8_t* glyphs, const uint8_t* map)
{
    font_cells<8, 8, true>(pixels, glyphs, map);
}

void pfx_k_font16_rgb(uint32_t* pixels, const uint8_t* glyphs, const uint8_t* map)
{
    font_cells<16, 16, true>(pixels, glyphs, map);
}

void pfx_k_font8x16_rgb(uint32_t* pixels, const uint8_t* glyphs, const uint8_t* map)
{
    font_cells<8, 16, true>(pixels, glyphs, map);
}
