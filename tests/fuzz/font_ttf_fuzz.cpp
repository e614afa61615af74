// Sets fuzzed texts with fuzzed sizes, scales and margins in the show's sans
// font, into fresh and kept buffers.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <unistd.h>
#include <vector>

#include "gfx/font_ttf.h"
#include "tests/test_paths.h"

static std::filesystem::path font_dir;

static void remove_font_dir()
{
    std::error_code ec;
    std::filesystem::remove_all(font_dir, ec);
}

#define FONT "fonts\\arial.ttf"

// Loads the empty glyph: the face's slot lets go of the bitmap the last glyph
// drawn left in it, so every input frees what it made.
static void clear_glyph()
{
    FT_Face* face = font_ttf_face(FONT);
    if (face && *face)
        FT_Load_Glyph(*face, 0, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP);
}

// Loose fonts are found below the current directory: a folder of our own with
// the font linked in.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    char tmpl[] = "/tmp/zelvane-fuzz-XXXXXX";
    if (!mkdtemp(tmpl))
        abort();
    font_dir = tmpl;
    atexit(remove_font_dir);
    std::filesystem::create_directories(font_dir / "dat/fonts");
    std::filesystem::create_symlink(std::string(test_source_dir()) + "/assets/fonts/arial.ttf", font_dir / "dat/fonts/arial.ttf");
    std::filesystem::current_path(font_dir);
    font_ttf_init();
    // Every glyph loaded once: the face's loader has grown to its largest
    // glyph, so no input leaves it larger than it found it.
    FT_Face* face = font_ttf_face(FONT);
    if (!face || !*face)
        abort();
    for (FT_Long g = 0; g < (*face)->num_glyphs; g++)
        FT_Load_Glyph(*face, (FT_UInt)g, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP);
    clear_glyph();
    return 0;
}

// A scale from a byte: -8 to 8 in sixteenths, 0x80 for NaN.
static float scale_of(uint8_t b)
{
    return b == 0x80 ? NAN : (float)(int8_t)b / 16.0f;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 8)
        return 0;
    uint8_t two_byte = data[0] & 1;
    uint8_t keep = data[0] & 2;
    uint8_t points = data[1];
    float advance_scale = scale_of(data[2]);
    float line_scale = scale_of(data[3]);
    int32_t margin_x = (int8_t)data[4] * 4;
    int32_t margin_y = (int8_t)data[5] * 4;
    int32_t len = data[6] == 0xFF ? -1 : (int32_t)(size - 8);
    const uint8_t* text = data + 8;
    // The text must end in a zero for len -1.
    std::vector<uint8_t> copy(text, data + size);
    copy.push_back(0);

    picture pic{};
    std::vector<uint8_t> kept(keep ? (size_t)data[7] * 64 : 0, 5);
    pic.pixels = keep ? kept.data() : nullptr;
    if (font_ttf_render(copy.data(), two_byte, len, FONT, points, advance_scale, line_scale, &pic, margin_x,
                        margin_y, keep, kept.size()) == 0 &&
        !keep)
        free(pic.pixels);
    clear_glyph();
    return 0;
}
