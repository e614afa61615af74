// The maker-logo screen's pictures: the logo's scrolling texture, the product
// name set in the show's font, and the strip font of the credits made from
// the built-in 8 x 14 glyph art.
#include <algorithm>
#include <cstring>

#include "gfx/font_art_8x14.h"
#include "gfx/gfx_text_strip.h"
#include "tools/picgen/picgen.h"

// 256 x 256: bands of a warm plasma crossed by rings, so the 128-row window
// the logo shows visibly slides.
static int texture()
{
    pg_image img(256, 256);
    const pg_palette warm = {{0.55f, 0.35f, 0.3f}, {0.45f, 0.35f, 0.3f}, {1.0f, 1.0f, 1.0f}, {0.0f, 0.15f, 0.3f}};
    pg_plasma(img, warm, 3.0f, 0.7f);
    pg_image rings(256, 256);
    const pg_palette cold = {{0.2f, 0.3f, 0.5f}, {0.2f, 0.3f, 0.5f}, {1.0f, 1.0f, 1.0f}, {0.5f, 0.6f, 0.7f}};
    pg_rings(rings, cold, {{0.5f, 0.2f}, {0.2f, 0.8f}}, 0.09f);
    for (size_t i = 0; i < img.px.size(); i++) {
        img.px[i].r = (img.px[i].r * 3 + rings.px[i].r) / 4;
        img.px[i].g = (img.px[i].g * 3 + rings.px[i].g) / 4;
        img.px[i].b = (img.px[i].b * 3 + rings.px[i].b) / 4;
    }
    return pg_write_tga32("zelvane/korvalt/txt3.tga", img);
}

// The product name in warm white over black, 560 x 48, the name at the
// right: the screen adds it at (58, 7), right of the credits' first lines.
static int logo()
{
    pg_image img(560, 48);
    const float white[3] = {1.0f, 0.96f, 0.85f};
    if (pg_text(img, "ZELVANE", "fonts\\arial.ttf", 24, 490.0f, 24.0f, white, 0.0f) != 0)
        return -1;
    return pg_write_tga32("zelvane/korvalt/zelv_logo.tga", img);
}

// The strip font: rows 1 to 12 of each 8 x 14 glyph from the space to '~',
// cut to its inked columns (the space 4 wide), each closed by a separator
// column; below them the marker row.
static int strip_font()
{
    const int32_t height = 12, first_row = 1;
    std::vector<std::vector<uint8_t>> columns;   // each of height bytes
    for (int code = 32; code < 127; code++) {
        const char* art = font_art_find(font_art_8x14, code);
        font_glyph g = art ? font_art_glyph(art) : font_glyph{};
        int32_t left = 8, right = -1;
        for (int32_t r = 0; r < height; r++)
            for (int32_t c = 0; c < 8; c++)
                if (g.row[first_row + r] & (0x8000u >> c)) {
                    left = std::min(left, c);
                    right = std::max(right, c);
                }
        if (right < 0) {
            left = 0;
            right = 3;
        }
        for (int32_t c = left; c <= right; c++) {
            std::vector<uint8_t> col(height, 0);
            for (int32_t r = 0; r < height; r++)
                col[r] = (g.row[first_row + r] & (0x8000u >> c)) ? STRIP_INK : 0;
            columns.push_back(col);
        }
        std::vector<uint8_t> sep(height, 0);
        sep[0] = STRIP_SEPARATOR;
        columns.push_back(sep);
    }
    const int32_t w = (int32_t)columns.size(), h = height + 1;
    std::vector<uint8_t> grey((size_t)w * h, 0);
    for (int32_t x = 0; x < w; x++)
        for (int32_t r = 0; r < height; r++)
            grey[(size_t)r * w + x] = columns[x][r];
    grey[(size_t)height * w] = STRIP_SEPARATOR;
    return pg_write_tga_grey("zelvane/korvalt/fontterminal12.tga", w, h, grey);
}

int pg_set_korvalt()
{
    return texture() || logo() || strip_font() ? -1 : 0;
}
