// picliner's pictures: one wider than the full-HD frame, whose offset swings
// sideways, and one as wide and taller, whose offset swings up and down.
#include <cmath>

#include "tools/picgen/picgen.h"

// Neon ribbons: a plasma through a bright palette, crossed by soft vertical
// bars, so that the picture's columns differ from each other.
static int ribbons()
{
    pg_image img(2400, 1080);
    const pg_palette neon = {{0.5f, 0.4f, 0.5f}, {0.5f, 0.5f, 0.5f}, {1.0f, 1.0f, 1.0f}, {0.8f, 0.1f, 0.45f}};
    pg_plasma(img, neon, 5.0f, 0.3f);
    for (int32_t y = 0; y < img.h; y++)
        for (int32_t x = 0; x < img.w; x++) {
            float bar = 0.55f + 0.45f * std::cos(x * 6.2831853f / 37.0f);
            pg_pixel& p = img.at(x, y);
            p.r *= bar;
            p.g *= bar;
            p.b *= bar;
        }
    return pg_write_jpeg("picliner/ribbons.jpg", img, 82);
}

// A dusk sky over horizontal light bands, with the show's name low down.
static int cascade()
{
    pg_image img(1920, 1350);
    const float top[3] = {0.05f, 0.08f, 0.3f}, horizon[3] = {0.95f, 0.45f, 0.25f};
    pg_clouds(img, top, horizon, 1.8f, 17);
    for (int32_t y = 0; y < img.h; y++) {
        float band = 0.8f + 0.2f * std::sin(y * 6.2831853f / 45.0f);
        for (int32_t x = 0; x < img.w; x++) {
            pg_pixel& p = img.at(x, y);
            p.r *= band;
            p.g *= band;
            p.b *= band;
        }
    }
    const float ink[3] = {1.0f, 0.9f, 0.7f};
    if (pg_text(img, "ZELVANE", "fonts\\arial.ttf", 160, 960, 1150, ink, 1.2f) != 0)
        return -1;
    return pg_write_jpeg("picliner/cascade.jpg", img, 82);
}

int pg_set_picliner()
{
    if (ribbons() || cascade())
        return -1;
    return pg_write_list("picliner/list.txt", {"ribbons.jpg", "cascade.jpg"});
}
