/*
 * Keeps a table of bitmap fonts and works out, for each font, which glyph stands for each
 * brightness from 0 to 255. A load checks the size word and the room in the table, reads the file
 * and passes its bytes on to be added, which stores them, counts the glyphs and builds the map.
 * Fonts fill the table from the front, and the shared count is both the number loaded and the
 * index of the next free record. The table owns the glyph bytes until it is cleared.
 */
#include "posteffects/kernels/pfx_font.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "config/dpack.h"

pfx_font pfx_fonts[PFX_FONTS_MAX];
int32_t pfx_font_count;

static int cell_size(const char* size, int32_t* w, int32_t* h)
{
    static const struct {
        const char* word;
        int32_t w, h;
    } sizes[] = {{"8x8", 8, 8}, {"16x16", 16, 16}, {"8x16", 8, 16}};
    for (const auto& s : sizes) {
        if (strcmp(size, s.word) == 0) {
            *w = s.w;
            *h = s.h;
            return 1;
        }
    }
    return 0;
}

// The file field up to its first '.' among the first 8 characters, else its
// first 8 characters.
static void font_name(char out[PFX_FONT_NAME], const char* file)
{
    size_t n = 0;
    // The length test comes first, and a short name stops at its end. Eight characters and the
    // closing 0 fit the 16-byte field.
    while (n < PFX_FONT_NAME_CHARS && file[n] && file[n] != '.')
        n++;
    memcpy(out, file, n);
    out[n] = 0;
}

void font_brightness_map_build(int32_t font, int32_t glyph_count, int32_t cell_w, int32_t cell_h)
{
    if (font < 0 || font >= PFX_FONTS_MAX)
        return;
    pfx_font* f = &pfx_fonts[font];
    int32_t bytes = (cell_w / 8) * cell_h;
    if (bytes <= 0 || !f->glyphs)
        return;
    f->cell_w = cell_w;
    f->cell_h = cell_h;
    int32_t count = glyph_count < PFX_FONT_GLYPHS_MAPPED ? glyph_count : PFX_FONT_GLYPHS_MAPPED;
    // first[level]: the first glyph numbered 1 or more of that mean byte
    // value (0 marks an empty entry).
    uint8_t first[256] = {};
    int32_t maxv = 0, minv = 255;
    for (int32_t g = 0; g < count; g++) {
        const uint8_t* p = f->glyphs + (size_t)g * bytes;
        int32_t sum = 0;
        for (int32_t i = 0; i < bytes; i++)
            sum += p[i];
        int32_t level = sum / bytes;
        if (!first[level])
            first[level] = (uint8_t)g;
        if (level > maxv)
            maxv = level;
        // Blank glyphs are left out of the minimum, so brightness 0 maps to the faintest level
        // that has some ink.
        if (level < minv && level != 0)
            minv = level;
    }
    // Gives each empty level the glyph of the nearest filled level below it: with glyph 3 at level
    // 10 and glyph 5 at level 14, levels 11 to 13 take glyph 3.
    if (maxv > 0) {
        uint8_t carried = 0;
        for (int32_t level = 0; level < maxv; level++) {
            if (!first[level])
                first[level] = carried;
            else
                carried = first[level];
        }
    }
    // Stretches 0 to 255 over the levels the font really has. With minv 20 and maxv 120,
    // brightness 128 reads level 20 + 12800 / 255 = 70.
    for (int32_t i = 0; i < 256; i++)
        f->brightness_map[i] = first[minv + (i * (maxv - minv)) / 255];
}

int32_t pfx_font_add(const char* file, const char* size, uint8_t* data, int32_t length)
{
    int32_t w = 0, h = 0;
    int32_t bytes = 0;
    if (cell_size(size, &w, &h))
        bytes = (w / 8) * h;
    // A file without one whole glyph has nothing to draw with.
    if (pfx_font_count >= PFX_FONTS_MAX || !bytes || !data || length < bytes) {
        // The bytes belong to this function from the call on, so a refusal frees them too; a null
        // pointer is fine for free.
        free(data);
        return 0;
    }
    pfx_font* f = &pfx_fonts[pfx_font_count];
    *f = pfx_font{};
    f->glyphs = data;
    // Bytes after the last whole glyph are not counted: 2050 bytes of 8 x 8 glyphs give 256.
    f->glyph_count = length / bytes;
    font_name(f->name, file);
    // Needs glyphs set already, since the map builder returns early without them. The count goes
    // up only afterwards, so it still names this record here.
    font_brightness_map_build(pfx_font_count, f->glyph_count, w, h);
    pfx_font_count++;
    return 1;
}

void pfx_font_load(const char* file, const char* size)
{
    int32_t w, h;
    if (!cell_size(size, &w, &h) || pfx_font_count >= PFX_FONTS_MAX)
        return;
    char path[512];
    // snprintf returns the length the full path needs, so a path that would be cut short is
    // refused instead of opening another name.
    if (snprintf(path, sizeof path, "zelvane\\posteffects\\font\\%s", file) >= (int)sizeof path)
        return;
    uint8_t* data = nullptr;
    int32_t length = dpack_read_file(path, &data, 0);
    if (length < 0)
        return;
    pfx_font_add(file, size, data, length);
}

void pfx_fonts_clear()
{
    // Walks the whole table, not just the loaded part: unused records hold null, which free
    // ignores. Resetting each record lets a second clear run without freeing twice.
    for (pfx_font& f : pfx_fonts) {
        free(f.glyphs);
        f = pfx_font{};
    }
    pfx_font_count = 0;
}
