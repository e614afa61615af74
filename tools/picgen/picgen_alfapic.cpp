// alfapic's pictures: two soft-edged sprites, a grey cloud picture and two
// full-HD backdrops, which other sources also take through the image cache.
#include <algorithm>
#include <cmath>

#include "tools/picgen/picgen.h"

// A glowing orb: rings of a warm palette, soft alpha towards its rim.
static int orb()
{
    pg_image img(256, 256);
    const pg_palette warm = {{0.6f, 0.4f, 0.3f}, {0.4f, 0.35f, 0.3f}, {1.0f, 1.0f, 1.0f}, {0.0f, 0.1f, 0.2f}};
    pg_rings(img, warm, {{0.5f, 0.5f}, {0.38f, 0.42f}}, 23.0f);
    for (int32_t y = 0; y < img.h; y++)
        for (int32_t x = 0; x < img.w; x++) {
            // Brighter at the centre.
            float r = std::hypot(x - 127.5f, y - 127.5f) / 128.0f;
            pg_pixel& p = img.at(x, y);
            float lift = std::max(0.0f, 1.0f - r * 1.6f) * 0.6f;
            p.r += (1 - p.r) * lift;
            p.g += (1 - p.g) * lift;
            p.b += (1 - p.b) * lift;
        }
    pg_alpha_disc(img, 40.0f, 126.0f);
    return pg_write_png_rgba("alfapic/orb.png", img);
}

// The show's name set in its sans font with a soft halo, on a transparent
// ground tinted by a plasma.
static int title()
{
    pg_image img(640, 200);
    const pg_palette cool = {{0.5f, 0.5f, 0.6f}, {0.4f, 0.4f, 0.4f}, {1.0f, 1.0f, 0.8f}, {0.55f, 0.35f, 0.2f}};
    pg_plasma(img, cool, 9.0f, 0.7f);
    for (pg_pixel& p : img.px)
        p.a = 0;
    const float ink[3] = {1.0f, 0.96f, 0.85f};
    if (pg_text(img, "ZELVANE", "fonts\\arial.ttf", 96, 320, 100, ink, 1.6f) != 0)
        return -1;
    return pg_write_png_rgba("alfapic/title.png", img);
}

// Grey Perlin clouds, one byte a pixel.
static int grey_clouds()
{
    const int32_t w = 512, h = 512;
    std::vector<uint8_t> grey((size_t)w * h);
    for (int32_t y = 0; y < h; y++)
        for (int32_t x = 0; x < w; x++) {
            float n = pg_clouds_at((float)x / h, (float)y / h, 3.0f, 6, 11);
            grey[(size_t)y * w + x] = (uint8_t)std::lround(n * 255.0f);
        }
    return pg_write_png_grey("alfapic/clouds.png", w, h, grey);
}

static int plasma_backdrop()
{
    pg_image img(1920, 1080);
    const pg_palette dusk = {{0.5f, 0.35f, 0.5f}, {0.5f, 0.35f, 0.45f}, {1.0f, 0.8f, 0.6f}, {0.0f, 0.15f, 0.3f}};
    pg_plasma(img, dusk, 7.0f, 1.9f);
    return pg_write_jpeg("alfapic/plasma.jpg", img, 85);
}

static int sky_backdrop()
{
    pg_image img(1920, 1080);
    const float top[3] = {0.09f, 0.2f, 0.47f}, horizon[3] = {0.85f, 0.55f, 0.4f};
    pg_clouds(img, top, horizon, 2.5f, 5);
    const float ink[3] = {1.0f, 1.0f, 1.0f};
    if (pg_text(img, "morunda", "fonts\\default.ttf", 48, 1650, 990, ink, 0) != 0)
        return -1;
    return pg_write_jpeg("alfapic/sky.jpg", img, 85);
}

int pg_set_alfapic()
{
    if (orb() || title() || grey_clouds() || plasma_backdrop() || sky_backdrop())
        return -1;
    return pg_write_list("alfapic/list.txt", {"orb.png", "title.png", "clouds.png", "plasma.jpg", "sky.jpg"});
}
