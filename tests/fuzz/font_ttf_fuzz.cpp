// Sets fuzzed texts with fuzzed sizes, scales and margins in the show's sans
// font, into fresh and kept buffers.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <unistd.h>
#include <vector>

#include "app/mem.h"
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

// At most the bytes of the picture an input can make: every character at the
// face's widest advance on one line, every line break at the line step. An
// input over PICTURE_CAP still lays its text out, but its picture's
// allocation fails as an impossible size does (the renderer's own failure
// path), rather than mapping hundreds of megabytes that the sanitizer would
// shadow, fault in and poison again. Sizes and scales are the parameters
// here, not what the renderer parses (the text lists hold their pictures
// under 8 MB before they ask for them).
//
// The cap is 128 KB: above the 64 KB from which a new picture has its pages
// touched at once, so both ways of allocating are still taken, and within
// the blocks the sanitizer keeps in its own heap rather than mapping and
// unmapping one by one. Under the sanitizer every block is fresh memory until
// its quarantine turns over, and each new page's first touch is a fault:
// pictures of up to 1 MB were most of an input's time, more than laying out
// and drawing the glyphs. Glyphs of every size are still drawn (a 255-point
// glyph fits the cap with a small advance scale, or cut at the edges).
#define PICTURE_CAP (1u << 17)

static double picture_bound(const uint8_t* text, int64_t n, uint8_t two_byte, uint8_t points, float advance_scale,
                            float line_scale, int32_t margin_x, int32_t margin_y)
{
    const FT_Face face = *font_ttf_face(FONT);
    const double px = points * 96.0 / 72.0;
    const double adv = !(advance_scale == advance_scale) ? 0.0 : std::fabs((double)advance_scale);
    const double glyph = face->max_advance_width * px / face->units_per_EM * adv + 2;
    const double step = !(line_scale == line_scale) ? 0.0 : std::max(0.0, (double)points * line_scale);
    double chars = 0, breaks = 0;
    for (int64_t i = 0; i < n; i += two_byte ? 2 : 1) {
        chars++;
        breaks += text[i] == 10;
    }
    const double cols = chars * glyph + 2.0 * std::max(margin_x, 0) + 8;
    const double rows = 1 + breaks * (step + 1) + 2.0 * points + 2.0 * std::max(margin_y, 0);
    return cols * rows;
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
    const int64_t n = len == -1 ? (int64_t)strlen((const char*)copy.data()) : len;
    if (!keep && picture_bound(copy.data(), n, two_byte, points, advance_scale, line_scale, margin_x, margin_y) >
                     PICTURE_CAP)
        mem_fail_countdown = 1;
    if (font_ttf_render(copy.data(), two_byte, len, FONT, points, advance_scale, line_scale, &pic, margin_x,
                        margin_y, keep, kept.size()) == 0 &&
        !keep)
        free(pic.pixels);
    mem_fail_countdown = 0;
    clear_glyph();
    return 0;
}
