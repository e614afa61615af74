// The operator windows' pictures: the presets window's header and the mixer
// master window's colour strips, one hue wheel row per value band (the top
// row the highest value).
#include <algorithm>

#include "mixer/colour_tables.h"
#include "tools/picgen/picgen.h"

// A strip w x 32: row r shows the hue wheel entry of the values its row
// stands for, 256 values over 32 rows, with a darker edge column each side.
static int hue_strip(const char* path, int32_t w)
{
    pg_image img(w, 32);
    for (int32_t y = 0; y < img.h; y++) {
        const uint8_t* c = hue_palette[(31 - y) * 8 + 4];
        for (int32_t x = 0; x < img.w; x++) {
            const float k = x == 0 || x == img.w - 1 ? 0.6f : 1.0f;
            img.at(x, y) = {k * c[0] / 255.0f, k * c[1] / 255.0f, k * c[2] / 255.0f, 1};
        }
    }
    return pg_write_tga32(path, img);
}

// The presets window's header, 376 x 16: a violet bar fading to black to
// the right, with a lighter rule along its top.
static int presets_header()
{
    pg_image img(376, 16);
    for (int32_t y = 0; y < img.h; y++)
        for (int32_t x = 0; x < img.w; x++) {
            const float k = std::max(0.0f, 1.0f - x / 300.0f) * (y < 8 ? 1.0f : 0.55f);
            img.at(x, y) = y == 0 ? pg_pixel{0.85f, 0.55f, 1.0f, 1} : pg_pixel{0.45f * k, 0.0f, 0.6f * k, 1};
        }
    return pg_write_tga32("zelvane/gui/pst.tga", img);
}

int pg_set_windows()
{
    if (hue_strip("zelvane/gui/wmix_ccol.tga", 40) != 0 || hue_strip("zelvane/gui/wmix_keycl.tga", 16) != 0)
        return -1;
    return presets_header();
}
