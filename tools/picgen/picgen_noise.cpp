// noise's pictures: a full-HD picture, a half-size one that the source
// scales to the frame, and a grey test card of 8-bit pixels, taller than the
// frame.
#include <algorithm>
#include <cmath>

#include "tools/picgen/picgen.h"

// Rings from three centres in a hot palette, the show's name across them.
static int signal()
{
    pg_image img(1920, 1080);
    const pg_palette hot = {{0.55f, 0.35f, 0.3f}, {0.45f, 0.4f, 0.35f}, {1.0f, 1.0f, 1.0f}, {0.0f, 0.15f, 0.3f}};
    pg_rings(img, hot, {{0.3f, 0.4f}, {0.7f, 0.55f}, {0.5f, 0.9f}}, 90.0f);
    const float ink[3] = {0.05f, 0.05f, 0.1f};
    if (pg_text(img, "morunda", "fonts\\default.ttf", 180, 960, 540, ink, 0.8f) != 0)
        return -1;
    return pg_write_jpeg("noise/signal.jpg", img, 80);
}

static int half_plasma()
{
    pg_image img(960, 540);
    const pg_palette sea = {{0.3f, 0.5f, 0.55f}, {0.3f, 0.4f, 0.4f}, {1.0f, 1.0f, 1.0f}, {0.6f, 0.3f, 0.15f}};
    pg_plasma(img, sea, 6.0f, 2.4f);
    return pg_write_jpeg("noise/plasma_half.jpg", img, 85);
}

// A grey test card in flat tones (they pack small): eight grey steps, a
// ring target and checks, with a line of text.
static int grey_card()
{
    const int32_t w = 1920, h = 1200;
    std::vector<uint8_t> grey((size_t)w * h);
    for (int32_t y = 0; y < h; y++)
        for (int32_t x = 0; x < w; x++) {
            uint8_t v;
            if (y < 300) {
                v = (uint8_t)(x * 8 / w * 255 / 7);
            } else if (y >= 1000) {
                v = ((x / 60 + y / 50) & 1) ? 200 : 40;
            } else {
                float r = std::hypot(x - 960.0f, y - 650.0f);
                v = r < 330 ? (uint8_t)((int)(r / 30) % 2 ? 230 : 25) : (uint8_t)(((x / 120) & 1) ? 110 : 150);
            }
            grey[(size_t)y * w + x] = v;
        }
    // The text drawn on a colour picture, then taken as grey.
    pg_image ink_img(w, 160);
    for (pg_pixel& p : ink_img.px)
        p = {0, 0, 0, 1};
    const float white[3] = {1.0f, 1.0f, 1.0f};
    if (pg_text(ink_img, "ZELVANE  SIGNAL  TEST", "fonts\\arial.ttf", 96, 960, 80, white, 0) != 0)
        return -1;
    for (int32_t y = 0; y < ink_img.h; y++)
        for (int32_t x = 0; x < w; x++) {
            float k = std::clamp(ink_img.at(x, y).r, 0.0f, 1.0f);
            uint8_t& g = grey[(size_t)(y + 140) * w + x];
            // Whole steps keep the tones flat; the text is dark on light tones.
            if (k > 0.5f)
                g = g > 127 ? 0 : 255;
        }
    return pg_write_tga_grey("noise/card.tga", w, h, grey);
}

int pg_set_noise()
{
    if (signal() || half_plasma() || grey_card())
        return -1;
    return pg_write_list("noise/list.txt", {"signal.jpg", "plasma_half.jpg", "card.tga"});
}
