// picblur's pictures in "pictures\morunda\": a full-HD stage picture and a
// larger one that the zoom works on (the top list, bank 0); two looping GIF
// animations with one fixed palette (bank 1); a wide picture fitted between
// bands and a tall one panned up and down, loaded on demand (bank 2).
#include <algorithm>
#include <cmath>

#include "tools/picgen/picgen.h"

static const float kTwoPi = 6.2831853f;

static int stage()
{
    pg_image img(1920, 1080);
    const pg_palette dusk = {{0.5f, 0.35f, 0.45f}, {0.45f, 0.35f, 0.4f}, {1.0f, 1.0f, 1.0f}, {0.9f, 0.2f, 0.35f}};
    pg_rings(img, dusk, {{0.25f, 0.3f}, {0.75f, 0.35f}, {0.5f, 0.85f}}, 140.0f);
    const float ink[3] = {1.0f, 0.95f, 0.8f};
    if (pg_text(img, "MORUNDA", "fonts\\default.ttf", 200, 960, 540, ink, 1.0f) != 0)
        return -1;
    return pg_write_jpeg("pictures/morunda/stage.jpg", img, 80);
}

// Clouds over a plasma, fine enough that the zoom shows new detail.
static int zoom()
{
    pg_image img(2560, 1440);
    const pg_palette sea = {{0.35f, 0.45f, 0.55f}, {0.35f, 0.35f, 0.4f}, {1.0f, 1.0f, 1.0f}, {0.55f, 0.3f, 0.1f}};
    pg_plasma(img, sea, 7.0f, 1.1f);
    for (int32_t y = 0; y < img.h; y++)
        for (int32_t x = 0; x < img.w; x++) {
            float n = pg_clouds_at((float)x / img.h, (float)y / img.h, 4.0f, 5, 23);
            pg_pixel& p = img.at(x, y);
            p.r = p.r * 0.6f + n * 0.4f;
            p.g = p.g * 0.6f + n * 0.4f;
            p.b = p.b * 0.6f + n * 0.45f;
        }
    return pg_write_jpeg("pictures/morunda/zoom.jpg", img, 78);
}

// Vertical light bars over a plasma, three frames wide and a little lower.
static int bands()
{
    pg_image img(2400, 800);
    const pg_palette neon = {{0.5f, 0.45f, 0.5f}, {0.5f, 0.45f, 0.5f}, {1.0f, 0.9f, 1.0f}, {0.1f, 0.5f, 0.8f}};
    pg_plasma(img, neon, 4.0f, 2.0f);
    for (int32_t y = 0; y < img.h; y++)
        for (int32_t x = 0; x < img.w; x++) {
            float bar = 0.6f + 0.4f * std::cos(x * kTwoPi / 160.0f);
            pg_pixel& p = img.at(x, y);
            p.r *= bar;
            p.g *= bar;
            p.b *= bar;
        }
    return pg_write_jpeg("pictures/morunda/wide/bands.jpg", img, 78);
}

// A sky to a sunset horizon, half the frame wide and as high: twice the
// frame's height once fitted to its width.
static int tall()
{
    pg_image img(960, 1080);
    const float top[3] = {0.02f, 0.05f, 0.25f}, horizon[3] = {1.0f, 0.55f, 0.2f};
    pg_clouds(img, top, horizon, 2.2f, 31);
    return pg_write_jpeg("pictures/morunda/wide/tall.jpg", img, 78);
}

// The loops' palette: 32 bands of a warm-to-cool ramp, 8 entries each.
static pg_pixel loop_colour(int32_t i)
{
    const pg_palette p = {{0.5f, 0.5f, 0.5f}, {0.5f, 0.45f, 0.5f}, {1.0f, 1.0f, 1.0f}, {0.0f, 0.25f, 0.55f}};
    return pg_palette_at(p, (float)(i / 8) / 32.0f);
}

// Rings running outward: two bands a frame, the 32 bands once a loop.
static uint8_t rings_index(int32_t f, int32_t x, int32_t y)
{
    const float d = std::hypot(x - 200.0f, y - 120.0f) / 9.0f;
    return (uint8_t)(((int32_t)std::floor(d - f * 2.0f) & 31) * 8);
}

// A spiral: bands by angle (32 a turn, so the turn closes) and distance,
// running through its 32 bands once a loop.
static uint8_t swirl_index(int32_t f, int32_t x, int32_t y)
{
    const float dx = x - 240.0f, dy = y - 135.0f;
    const float a = std::atan2(dy, dx) / kTwoPi * 32.0f, r = std::hypot(dx, dy) / 14.0f;
    return (uint8_t)(((int32_t)std::floor(a + r - f * 32.0f / 24.0f) & 31) * 8);
}

int pg_set_picblur()
{
    if (stage() || zoom() || bands() || tall())
        return -1;
    if (pg_write_gif_loop("pictures/morunda/loops/rings.gif", 400, 240, 16, loop_colour, rings_index) ||
        pg_write_gif_loop("pictures/morunda/loops/swirl.gif", 480, 270, 24, loop_colour, swirl_index))
        return -1;
    if (pg_write_list("pictures/morunda/list.txt", {"a stage.jpg", "z zoom.jpg", "bank,1,loops", "bank,2,wide,noload"}) ||
        pg_write_list("pictures/morunda/loops/list.txt", {"r rings.gif", "s swirl.gif"}))
        return -1;
    return pg_write_list("pictures/morunda/wide/list.txt", {"b bands.jpg", "t tall.jpg"});
}
