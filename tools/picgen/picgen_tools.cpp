// The tools' pictures: the painter's brush, a 512 x 512 grey blob, white in
// the middle and falling smoothly to black at a radius of 256 pixels.
#include <cmath>

#include "tools/picgen/picgen.h"

int pg_set_tools()
{
    const int32_t side = 512;
    const float half = side / 2.0f;
    std::vector<uint8_t> grey((size_t)side * side);
    for (int32_t y = 0; y < side; y++)
        for (int32_t x = 0; x < side; x++) {
            float r = std::hypot(x + 0.5f - half, y + 0.5f - half) / half;
            float v = r >= 1.0f ? 0.0f : 0.5f + 0.5f * std::cos(3.14159265f * r);
            grey[(size_t)y * side + x] = (uint8_t)std::lround(v * 255.0f);
        }
    return pg_write_tga_grey("zelvane/tools/paintblob.tga", side, side, grey);
}
