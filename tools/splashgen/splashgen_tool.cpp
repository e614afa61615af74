// Draws the start-up splash into an assets folder: zelvane/splash.tga (colour)
// and zelvane/splash_mask.tga (grey), 384 x 256 each, the title set in the
// show's own sans font (fonts/arial.ttf of the same folder).
//
// The splash shows its frame rows bottom row first, so both pictures are
// stored turned over: picture row r is screen row 255 - r.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "config/tga.h"
#include "gfx/font_ttf.h"

namespace fs = std::filesystem;

#define SPLASH_W 384
#define SPLASH_H 256

struct rgb {
    float r, g, b;
};

// Swirling rings in blue and violet, darker towards the edges.
static rgb background(int x, int y)
{
    float dx = (float)(x - SPLASH_W / 2), dy = (float)(y - SPLASH_H / 2) * 1.5f;
    float r = std::sqrt(dx * dx + dy * dy);
    float a = std::atan2(dy, dx);
    float ring = 0.5f + 0.5f * std::sin(r * 0.16f - a * 3.0f);
    float fall = std::max(0.0f, 1.0f - r / 260.0f);
    return {18 + 70 * ring * fall, 8 + 24 * ring * fall * fall, 40 + 110 * fall * (0.6f + 0.4f * ring)};
}

// Sets a text centred at row y_top and blends it in the colour.
static void put_text(std::vector<rgb>& img, const char* text, uint8_t size, float spacing, int y_top, rgb colour)
{
    picture pic{};
    if (font_ttf_render((const uint8_t*)text, 0, -1, "fonts\\arial.ttf", size, spacing, 1.3f, &pic, 0, 0, 0, 0) != 0)
        exit(1);
    int x0 = (SPLASH_W - pic.width) / 2;
    for (int y = 0; y < pic.height; y++)
        for (int x = 0; x < pic.width; x++) {
            int sx = x0 + x, sy = y_top + y;
            if (sx < 0 || sy < 0 || sx >= SPLASH_W || sy >= SPLASH_H)
                continue;
            float c = pic_px8(&pic)[y * pic.width + x] / 255.0f;
            rgb& p = img[sy * SPLASH_W + sx];
            p = {p.r + (colour.r - p.r) * c, p.g + (colour.g - p.g) * c, p.b + (colour.b - p.b) * c};
        }
    free(pic.pixels);
}

static uint8_t byte(float v)
{
    return (uint8_t)std::lround(std::clamp(v, 0.0f, 255.0f));
}

int main(int argc, char** argv)
{
    if (argc != 2 || !fs::is_directory(argv[1])) {
        fprintf(stderr, "usage: %s <assets folder>\n", argv[0]);
        return 2;
    }
    // The assets folder serves as the data folder: a scratch folder whose
    // "dat" leads to it.
    char tmpl[] = "/tmp/zelvane-splashgen-XXXXXX";
    if (!mkdtemp(tmpl))
        return 1;
    fs::path scratch = tmpl;
    fs::create_directory_symlink(fs::absolute(argv[1]), scratch / "dat");
    fs::current_path(scratch);
    fs::create_directories("dat/zelvane");
    font_ttf_init();

    std::vector<rgb> img(SPLASH_W * SPLASH_H);
    for (int y = 0; y < SPLASH_H; y++)
        for (int x = 0; x < SPLASH_W; x++)
            img[y * SPLASH_W + x] = background(x, y);
    put_text(img, "ZELVANE", 40, 1.15f, 58, {250, 236, 190});
    put_text(img, "real-time visuals for live performance", 10, 1.0f, 150, {170, 200, 255});
    put_text(img, "starting", 9, 1.3f, 196, {120, 140, 200});

    std::vector<uint32_t> colour(SPLASH_W * SPLASH_H);
    std::vector<uint8_t> mask(SPLASH_W * SPLASH_H);
    for (int y = 0; y < SPLASH_H; y++)
        for (int x = 0; x < SPLASH_W; x++) {
            const rgb& p = img[y * SPLASH_W + x];
            int r = SPLASH_H - 1 - y;
            colour[r * SPLASH_W + x] = 0xFF000000u | byte(p.r) << 16 | byte(p.g) << 8 | byte(p.b);
            // Open at the rim, closed inside; over the bottom quarter (where
            // the splash mixes its first rows in again) it opens downwards.
            int edge = std::min(std::min(x, SPLASH_W - 1 - x), std::min(y, SPLASH_H - 1 - y));
            float rim = 255.0f * (1.0f - std::min(1.0f, edge / 24.0f));
            float floor = 4.0f * (float)(y - (SPLASH_H - 64));
            mask[r * SPLASH_W + x] = byte(std::max(rim, floor));
        }
    int ok = tga_save("zelvane\\splash.tga", colour.data(), SPLASH_W, SPLASH_H, 2, 1) == 0 &&
             tga_save("zelvane\\splash_mask.tga", mask.data(), SPLASH_W, SPLASH_H, 1, 1) == 0;
    font_ttf_done();
    fs::current_path("/");
    fs::remove(scratch / "dat");
    fs::remove(scratch);
    if (!ok) {
        fprintf(stderr, "cannot write the splash below %s/zelvane\n", argv[1]);
        return 1;
    }
    return 0;
}
