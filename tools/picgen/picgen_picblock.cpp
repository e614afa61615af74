// picblock's round mask: an 8-bit picture whose bytes become the alpha of a
// round block, 255 at the centre falling smoothly to 0 at radius 160.
#include <algorithm>
#include <cmath>

#include "tools/picgen/picgen.h"

int pg_set_picblock()
{
    const int32_t side = 320;
    const float radius = 160.0f;
    std::vector<uint8_t> grey((size_t)side * side);
    for (int32_t y = 0; y < side; y++)
        for (int32_t x = 0; x < side; x++) {
            float r = std::hypot(x + 0.5f - side / 2.0f, y + 0.5f - side / 2.0f) / radius;
            float k = 1.0f - std::min(r, 1.0f) * std::min(r, 1.0f);
            grey[(size_t)y * side + x] = (uint8_t)std::lround(255.0f * k * k);
        }
    return pg_write_tga_grey("picblock/round.tga", side, side, grey);
}
