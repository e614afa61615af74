#include "gfx/gfx_text_strip.h"

#include "gfx/gfx_clip.h"
#include "gfx/gfx_pixel.h"

// Rows of ink above the marker row; 0 when column 0 of row 0 is itself a
// marker or the picture has no marker row at all.
static int32_t strip_height(const uint8_t* px, int32_t w, int32_t h)
{
    if (px[0] == STRIP_SEPARATOR)
        return 0;
    for (int32_t r = 1; r < h; r++)
        if (px[(size_t)r * w] == STRIP_SEPARATOR)
            return r;
    return 0;
}

// Start column and width of the glyph of a code, searched within row 0;
// false when the code has no glyph closed by a separator.
static bool strip_glyph(const uint8_t* row, int32_t w, uint8_t code, int32_t* start, int32_t* width)
{
    if (code < 32)
        return false;
    int32_t col = 0;
    for (int skip = code - 32; skip > 0; skip--) {
        while (col < w && row[col] != STRIP_SEPARATOR)
            col++;
        if (col >= w)
            return false;
        col++;
    }
    int32_t end = col;
    while (end < w && row[end] != STRIP_SEPARATOR)
        end++;
    if (end >= w)
        return false;
    *start = col;
    *width = end - col;
    return true;
}

void gfx_text_strip(uint32_t* frame, const picture* font, int32_t x, int32_t y, const char* text, gfx_rgb rgb)
{
    if (!font || !font->pixels || font->width <= 0 || font->height <= 0 || !text)
        return;
    const uint8_t* px = pic_px8(font);
    int32_t w = font->width;
    int32_t height = strip_height(px, w, font->height);
    uint32_t colour = gfx_rgb_value(rgb);
    int64_t pen = x, top = y;
    for (const char* p = text; *p; p++) {
        uint8_t code = (uint8_t)*p;
        if (code == '\n' || code == '\r') {
            top += height;
            pen = x;
            continue;
        }
        int32_t start, width;
        if (!strip_glyph(px, w, code, &start, &width))
            continue;
        for (int32_t r = 0; r < height; r++) {
            const uint8_t* src = px + (size_t)r * w + start;
            for (int32_t k = 0; k < width; k++)
                if (src[k] == STRIP_INK && gfx_in_clip(pen + k, top + r))
                    frame[(size_t)(top + r) * frame_width + (size_t)(pen + k)] = colour;
        }
        pen += width + 1;
    }
}
