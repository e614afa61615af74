// Font files through the posteffects font loader: a size word, a file
// field and the glyph bytes; every map entry must name a glyph of the file.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "fuzz_reader.h"
#include "posteffects/kernels/pfx_font.h"

static void text_of(fuzz_reader& in, char* out, size_t size)
{
    size_t n = in.u8() % size;
    for (size_t i = 0; i < n; i++)
        out[i] = (char)in.u8();
    out[n] = 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const char* const words[] = {"8x8", "16x16", "8x16", "16x8", "8X8", ""};
    fuzz_reader in{data, size};
    char size_word[12], file[24];
    uint8_t pick = in.u8();
    if (pick < 6)
        strcpy(size_word, words[pick]);
    else
        text_of(in, size_word, sizeof size_word);
    text_of(in, file, sizeof file);
    uint8_t* glyphs = (uint8_t*)malloc(in.n ? in.n : 1);
    if (!glyphs)
        return 0;
    memcpy(glyphs, in.p, in.n);
    pfx_fonts_clear();
    if (pfx_font_add(file, size_word, glyphs, (int32_t)in.n)) {
        const pfx_font& f = pfx_fonts[0];
        if (f.glyph_count < 1 || (int64_t)f.glyph_count * (f.cell_w / 8) * f.cell_h > (int64_t)in.n ||
            strlen(f.name) > PFX_FONT_NAME_CHARS)
            abort();
        for (uint8_t g : f.brightness_map)
            if (g >= f.glyph_count)
                abort();
    }
    pfx_fonts_clear();
    return 0;
}
