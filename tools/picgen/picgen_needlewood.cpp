// needlewood's mask: an 8-bit grey picture of 1920 x 1080 whose black
// pixels (0) give the spectrum scene its shape, three rings about the centre
// crossed by a bar, about a quarter of the frame; white (255) elsewhere.
#include <cmath>

#include "tools/picgen/picgen.h"

int pg_set_needlewood()
{
    const int32_t w = 1920, h = 1080;
    const float radii[3] = {150.0f, 290.0f, 430.0f};
    const float ring_half = 32.0f;
    std::vector<uint8_t> grey((size_t)w * h, 255);
    for (int32_t y = 0; y < h; y++)
        for (int32_t x = 0; x < w; x++) {
            const float r = std::hypot(x - 959.5f, y - 539.5f);
            bool black = std::abs(y - 539.5f) < 55.0f && std::abs(x - 959.5f) < 820.0f;
            for (float ring : radii)
                black = black || std::abs(r - ring) < ring_half;
            if (black)
                grey[(size_t)y * w + x] = 0;
        }
    return pg_write_tga_grey("demos/needlewood/test_2.tga", w, h, grey);
}
