/*
 * Works out each pixel's grey level from its distance to the picture's centre and packs it as
 * opaque grey; a null buffer or an empty size writes nothing.
 */
#include "modules/output_mask_art.h"

#include <cmath>

// Whole inside this share of the half-diagonal, then easing down to the
// corner level.
#define MASK_INNER 0.55
#define MASK_CORNER 96

void output_mask_art(uint32_t* px, int32_t w, int32_t h)
{
    if (!px || w <= 0 || h <= 0)
        return;
    for (int32_t y = 0; y < h; y++)
        for (int32_t x = 0; x < w; x++) {
            const double nx = (x + 0.5 - w / 2.0) / (w / 2.0), ny = (y + 0.5 - h / 2.0) / (h / 2.0);
            // Halving the sum makes d equal 1 at the very corner whatever the aspect ratio.
            const double d = std::sqrt((nx * nx + ny * ny) / 2.0);
            double t = d <= MASK_INNER ? 0.0 : (d - MASK_INNER) / (1.0 - MASK_INNER);
            t = t > 1.0 ? 1.0 : t;
            const double ease = t * t * (3.0 - 2.0 * t);
            const uint32_t v = (uint32_t)std::lround(255.0 - (255.0 - MASK_CORNER) * ease);
            px[(size_t)y * w + x] = 0xFF000000u | v << 16 | v << 8 | v;
        }
}
