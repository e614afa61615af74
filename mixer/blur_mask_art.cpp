#include "mixer/blur_mask_art.h"

#include <cmath>

void blur_mask_art_make(uint8_t* px, int32_t w, int32_t h)
{
    // Elliptic distance from the middle, 0 there and 1 at the corners; dark
    // inside a third of the way, then a smooth step up to white.
    for (int32_t y = 0; y < h; y++) {
        for (int32_t x = 0; x < w; x++) {
            const double dx = (x + 0.5 - w / 2.0) / (w / 2.0), dy = (y + 0.5 - h / 2.0) / (h / 2.0);
            double t = (std::sqrt((dx * dx + dy * dy) / 2) - 1.0 / 3) * 1.5;
            t = t < 0 ? 0 : t > 1 ? 1 : t;
            px[(size_t)y * w + x] = (uint8_t)std::lround(255 * t * t * (3 - 2 * t));
        }
    }
}
