// The crypto source's pictures: white dot and dash sprites with soft alpha, a
// 320 x 320 sheet of 5 x 5 signs (bars and dots by the sign's number), an
// emblem of rings, and the key picture: 16 x 16 8-bit grey of our own random
// bytes, about half of them 0 (the source reads a bit from each). The shooter
// scene's pictures come with the set.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "tools/picgen/picgen.h"

namespace {

const pg_pixel white = {1, 1, 1, 1};

pg_image clear_image(int32_t w, int32_t h)
{
    pg_image img(w, h);
    for (pg_pixel& p : img.px)
        p = {1, 1, 1, 0};
    return img;
}

// A white bar of w x h with soft ends, its alpha falling off past the half
// sizes.
pg_image bar(int32_t w, int32_t h)
{
    pg_image img = clear_image(w, h);
    const float cx = (w - 1) / 2.0f, cy = (h - 1) / 2.0f;
    for (int32_t y = 0; y < h; y++)
        for (int32_t x = 0; x < w; x++) {
            const float ex = std::clamp(cx + 0.5f - std::fabs(x - cx), 0.0f, 1.0f);
            const float ey = std::clamp(cy + 0.5f - std::fabs(y - cy), 0.0f, 1.0f);
            img.at(x, y).a = ex * ey;
        }
    return img;
}

// Sign n of the sheet in the 64 x 64 cell at (x0, y0): a frame, then one
// horizontal bar per set bit of n + 1 (five rows) and a dot where it is clear.
void sign(pg_image& img, int32_t x0, int32_t y0, int32_t n)
{
    pg_fill(img, x0 + 6, y0 + 6, 52, 2, white);
    pg_fill(img, x0 + 6, y0 + 56, 52, 2, white);
    const int32_t v = n + 1;
    for (int32_t b = 0; b < 5; b++) {
        const int32_t y = y0 + 13 + b * 9;
        if (v >> b & 1)
            pg_fill(img, x0 + 14, y, 36, 4, white);
        else
            pg_fill(img, x0 + 30, y, 4, 4, white);
    }
}

}  // namespace

int pg_set_crypto()
{
    pg_image dot = clear_image(9, 9);
    for (pg_pixel& p : dot.px)
        p = white;
    pg_alpha_disc(dot, 2.5f, 4.5f);
    const pg_image dash = bar(7, 21);

    // The strip adds the signs to the frame, alpha unread: the ground is black.
    pg_image signs(320, 320);
    for (pg_pixel& p : signs.px)
        p = {0, 0, 0, 0};
    for (int32_t n = 0; n < 25; n++)
        sign(signs, (n % 5) * 64, (n / 5) * 64, n);

    pg_image emblem(128, 128);
    const pg_palette pale = {{0.6f, 0.6f, 0.6f}, {0.4f, 0.4f, 0.4f}, {1, 1, 1}, {0, 0.05f, 0.1f}};
    pg_rings(emblem, pale, {{0.5f, 0.5f}}, 14.0f);
    pg_alpha_disc(emblem, 40.0f, 62.0f);

    // The key: our own generator, half the bytes cleared.
    std::vector<uint8_t> key(16 * 16);
    uint32_t seed = 0x6B6579u;
    for (uint8_t& k : key) {
        seed = seed * 1103515245u + 12345u;
        const uint32_t r = seed >> 16;
        k = (r & 1) ? (uint8_t)(1 + (r >> 1) % 255) : 0;
    }
    return pg_write_png_rgba("crypto/dot.png", dot) | pg_write_png_rgba("crypto/minus.png", dash) |
           pg_write_png_rgba("crypto/signs.png", signs) | pg_write_png_rgba("crypto/ltcc.png", emblem) |
           pg_write_tga_grey("crypto/ltcpriv.tga", 16, 16, key) | pg_crypto_shooter();
}
