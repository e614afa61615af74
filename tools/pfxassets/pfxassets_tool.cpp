// Writes the posteffects' assets below zelvane/posteffects of an assets
// folder:
// - font/: glyph files taken from the built-in bitmap fonts (8 x 8, 16 x 16
//   and 8 x 16) and an 8 x 8 halftone font, with their list;
// - offset/: pairs of 8-bit pictures naming, per pixel, the column and the
//   row it is pulled toward, with their list;
// - emboss_light.tga: the 256 x 256 grey light of the emboss effect.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <unistd.h>
#include <vector>

#include "config/tga.h"
#include "gfx/font.h"

namespace fs = std::filesystem;

#define OFFSET_W 320
#define OFFSET_H 240
#define LIGHT_SIDE 256

static bool write_bytes(const std::string& path, const std::vector<uint8_t>& bytes)
{
    FILE* f = fopen(path.c_str(), "wb");
    if (!f)
        return false;
    size_t n = fwrite(bytes.data(), 1, bytes.size(), f);
    return fclose(f) == 0 && n == bytes.size();
}

static bool write_text(const std::string& path, const std::string& text)
{
    return write_bytes(path, std::vector<uint8_t>(text.begin(), text.end()));
}

// The glyphs of a built-in font as a posteffects font file: each glyph's rows
// of cell_w / 8 bytes.
static std::vector<uint8_t> font_glyphs(uint8_t id, int cell_w, int cell_h)
{
    const bitmap_font& f = bitmap_fonts[id];
    std::vector<uint8_t> out;
    if (f.bytes_per_row != cell_w / 8 || f.height != cell_h)
        return out;
    int glyphs = f.last_char - f.first_char + 1;
    size_t bytes = (size_t)glyphs * cell_h * f.bytes_per_row;
    out.assign(f.data, f.data + bytes);
    return out;
}

// 17 glyphs of 8 x 8 with 0, 4, ... 64 pixels inked in ordered-dither order.
static std::vector<uint8_t> halftone_glyphs()
{
    static const int bayer[8][8] = {
        {0, 32, 8, 40, 2, 34, 10, 42},  {48, 16, 56, 24, 50, 18, 58, 26}, {12, 44, 4, 36, 14, 46, 6, 38},
        {60, 28, 52, 20, 62, 30, 54, 22}, {3, 35, 11, 43, 1, 33, 9, 41},  {51, 19, 59, 27, 49, 17, 57, 25},
        {15, 47, 7, 39, 13, 45, 5, 37},  {63, 31, 55, 23, 61, 29, 53, 21},
    };
    std::vector<uint8_t> out;
    for (int k = 0; k <= 64; k += 4)
        for (int y = 0; y < 8; y++) {
            uint8_t row = 0;
            for (int x = 0; x < 8; x++)
                if (bayer[y][x] < k)
                    row |= (uint8_t)(0x80 >> x);
            out.push_back(row);
        }
    return out;
}

static bool write_fonts()
{
    struct font_file {
        const char* file;
        const char* size;
        std::vector<uint8_t> glyphs;
    } fonts[] = {
        {"cp437.fnt", "8x8", font_glyphs(FONT_8X8, 8, 8)},
        {"heavy16.fnt", "16x16", font_glyphs(FONT_16X16, 16, 16)},
        {"tall.fnt", "8x16", font_glyphs(FONT_8X16, 8, 16)},
        {"dots.fnt", "8x8", halftone_glyphs()},
    };
    std::string list;
    for (const font_file& f : fonts) {
        if (f.glyphs.empty() || !write_bytes(std::string("zelvane/posteffects/font/") + f.file, f.glyphs))
            return false;
        list = list + f.file + " " + f.size + "\r\n";
    }
    // A comment line ends a list: it goes last.
    return write_text("zelvane/posteffects/font/list.txt", list + "; file and cell size (8x8, 16x16 or 8x16)\r\n");
}

static uint8_t byte_of(double v)
{
    return (uint8_t)std::clamp(std::lround(v), 0L, 255L);
}

// A pair from a function giving, per pixel of the unit square, the place
// (u, v) in the unit square the pixel is pulled toward.
static bool write_pair(const char* name, const std::function<void(double, double, double*, double*)>& target)
{
    std::vector<uint8_t> xs(OFFSET_W * OFFSET_H), ys(OFFSET_W * OFFSET_H);
    for (int y = 0; y < OFFSET_H; y++)
        for (int x = 0; x < OFFSET_W; x++) {
            double u, v;
            target((double)x / (OFFSET_W - 1), (double)y / (OFFSET_H - 1), &u, &v);
            xs[y * OFFSET_W + x] = byte_of(u * 255);
            ys[y * OFFSET_W + x] = byte_of(v * 255);
        }
    std::string base = std::string("zelvane\\posteffects\\offset\\") + name;
    return tga_save((base + "_x.tga").c_str(), xs.data(), OFFSET_W, OFFSET_H, 1, 0) == 0 &&
           tga_save((base + "_y.tga").c_str(), ys.data(), OFFSET_W, OFFSET_H, 1, 0) == 0;
}

static bool write_offsets()
{
    const double pi = 3.14159265358979;
    struct pair {
        const char* name;
        std::function<void(double, double, double*, double*)> target;
    } pairs[] = {
        {"wave",
         [&](double x, double y, double* u, double* v) {
             *u = x + 0.04 * std::sin(y * 2 * pi * 4);
             *v = y + 0.04 * std::sin(x * 2 * pi * 3);
         }},
        {"swirl",
         [&](double x, double y, double* u, double* v) {
             double dx = x - 0.5, dy = y - 0.5, r = std::sqrt(dx * dx + dy * dy) / 0.5;
             double a = r < 1 ? 2.5 * (1 - r) * (1 - r) : 0;
             *u = 0.5 + dx * std::cos(a) - dy * std::sin(a);
             *v = 0.5 + dx * std::sin(a) + dy * std::cos(a);
         }},
        {"bulge",
         [&](double x, double y, double* u, double* v) {
             double dx = x - 0.5, dy = y - 0.5, r = std::sqrt(dx * dx + dy * dy) / 0.5;
             double f = r < 1 ? std::sqrt(r) : 1;
             *u = 0.5 + dx * f;
             *v = 0.5 + dy * f;
         }},
        {"tiles",
         [&](double x, double y, double* u, double* v) {
             *u = std::fmod(x * 4, 1.0);
             *v = std::fmod(y * 4, 1.0);
         }},
        {"mirror",
         [&](double x, double y, double* u, double* v) {
             *u = x < 0.5 ? x : 1 - x;
             *v = y;
         }},
    };
    std::string list;
    for (const pair& p : pairs) {
        if (!write_pair(p.name, p.target))
            return false;
        list = list + p.name + "_x.tga " + p.name + "_y.tga\r\n";
    }
    return write_text("zelvane/posteffects/offset/list.txt", list + "; X picture and Y picture of each pair\r\n");
}

// A soft round light, brightest in the middle.
static bool write_light()
{
    std::vector<uint8_t> px(LIGHT_SIDE * LIGHT_SIDE);
    for (int y = 0; y < LIGHT_SIDE; y++)
        for (int x = 0; x < LIGHT_SIDE; x++) {
            double dx = (x - 127.5) / 128, dy = (y - 127.5) / 128;
            double r = std::min(1.0, std::sqrt(dx * dx + dy * dy));
            px[y * LIGHT_SIDE + x] = byte_of(255 * (0.5 + 0.5 * std::cos(r * 3.14159265358979)));
        }
    return tga_save("zelvane\\posteffects\\emboss_light.tga", px.data(), LIGHT_SIDE, LIGHT_SIDE, 1, 0) == 0;
}

int main(int argc, char** argv)
{
    std::error_code ec;
    if (argc != 2 || chdir(argv[1]) != 0) {
        fprintf(stderr, "usage: %s <assets folder>\n", argv[0]);
        return 2;
    }
    fs::create_directories("zelvane/posteffects/font", ec);
    fs::create_directories("zelvane/posteffects/offset", ec);
    if (!write_fonts() || !write_offsets() || !write_light()) {
        fprintf(stderr, "cannot write the posteffects assets below %s/zelvane/posteffects\n", argv[1]);
        return 1;
    }
    return 0;
}
