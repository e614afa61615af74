// The launcher's title picture "morunda.tga", 960 x 280: a night sky over
// dark hills under a ringed glow, the show's name set large and the
// production's name below it. The launcher's title line and the fullscreen
// switch sit on its top left and below it, so those parts stay dark.
#include <algorithm>
#include <cmath>

#include "tools/picgen/picgen.h"

#define LAUNCHER_W 960
#define LAUNCHER_H 280

int pg_set_launcher()
{
    pg_image img(LAUNCHER_W, LAUNCHER_H);
    const float top[3] = {0.02f, 0.02f, 0.08f};
    const float horizon[3] = {0.20f, 0.10f, 0.32f};
    pg_clouds(img, top, horizon, 5.0f, 1207);
    pg_image rings(LAUNCHER_W, LAUNCHER_H);
    const pg_palette glow = {{0.5f, 0.3f, 0.4f}, {0.5f, 0.3f, 0.3f}, {1.0f, 1.0f, 1.0f}, {0.0f, 0.1f, 0.25f}};
    pg_rings(rings, glow, {{0.72f, 0.55f}}, 0.05f);
    for (int32_t y = 0; y < LAUNCHER_H; y++)
        for (int32_t x = 0; x < LAUNCHER_W; x++) {
            pg_pixel& p = img.at(x, y);
            const pg_pixel& r = rings.at(x, y);
            const float dx = (x - 0.72f * LAUNCHER_W) / 260.0f, dy = (y - 0.55f * LAUNCHER_H) / 140.0f;
            const float fall = std::max(0.0f, 1.0f - std::sqrt(dx * dx + dy * dy));
            const float k = 0.45f * fall * fall;
            p.r += (r.r - p.r) * k;
            p.g += (r.g - p.g) * k;
            p.b += (r.b - p.b) * k;
            // Hills: two ridges of sines, near and far.
            const float far = LAUNCHER_H - 70 - 22 * std::sin(x * 0.011f) - 12 * std::sin(x * 0.037f + 1.3f);
            const float near = LAUNCHER_H - 36 - 14 * std::sin(x * 0.007f + 2.1f) - 6 * std::sin(x * 0.051f);
            if (y > far) {
                p.r *= 0.35f;
                p.g *= 0.30f;
                p.b *= 0.45f;
            }
            if (y > near)
                p = {0.015f, 0.01f, 0.03f, 1.0f};
        }
    const float name[3] = {1.0f, 0.93f, 0.78f};
    const float credit[3] = {0.70f, 0.78f, 1.0f};
    if (pg_text(img, "ZELVANE", "fonts\\arial.ttf", 72, 480.0f, 118.0f, name, 6.0f) != 0 ||
        pg_text(img, "a Korvalt production  -  guests Morunda", "fonts\\arial.ttf", 18, 480.0f, 178.0f, credit,
                0.0f) != 0)
        return -1;
    return pg_write_tga32("morunda.tga", img);
}
