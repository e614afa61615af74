#include "sources/client_logo/particles_dissolve.h"

#include <algorithm>
#include <vector>

#include "r3d/r3d_fill_polygon.h"
#include "sources/client_logo/particles_data.h"

namespace {

// One bit a working-frame pixel, 64 to a word; kept between frames (all
// zero again after every paint) and grown with the frame.
struct dissolve_mask {
    std::vector<uint64_t> bits;
    int32_t words = 0;  // a row's words
    int32_t top = 0, bottom = -1;  // the rows set since the last paint
};
dissolve_mask mask;

void cover(void* ctx, int32_t row, int32_t a, int32_t b)
{
    dissolve_mask& m = *(dissolve_mask*)ctx;
    uint64_t* r = m.bits.data() + (size_t)row * m.words;
    const int32_t wa = a >> 6, wb = b >> 6;
    const uint64_t from = ~0ull << (a & 63), to = ~0ull >> (63 - (b & 63));
    if (wa == wb) {
        r[wa] |= from & to;
    } else {
        r[wa] |= from;
        for (int32_t i = wa + 1; i < wb; i++)
            r[i] = ~0ull;
        r[wb] |= to;
    }
    m.top = std::min(m.top, row);
    m.bottom = std::max(m.bottom, row);
}

}  // namespace

void particles_dissolve_gather(const particles_frame& f, int32_t count, float s)
{
    if (!f.pixels || f.width <= 0 || f.height <= 0)
        return;
    mask.words = (f.width + 63) / 64;
    const size_t need = (size_t)mask.words * f.height;
    if (mask.bits.size() != need) {
        mask.bits.assign(need, 0);
        mask.top = f.height;
        mask.bottom = -1;
    }
    count = std::min(count, (int32_t)PARTICLES_DISSOLVE);
    for (int32_t k = 0; k < count; k++) {
        const particle& d = particles_dissolve[k];
        const float size = (d.pos.z + 10.0f) * s;
        if (particles_tile_off_frame(f, k % 2, d.pos.x, d.pos.y, size, d.phase1, 0.0f, 0.0f))
            continue;
        vec2 corner[4];
        particles_tile_corners(k % 2, d.pos.x, d.pos.y, size, d.phase1, 0.0f, 0.0f, corner);
        r3d_polygon_spans(f.width, f.height, corner, 4, cover, &mask);
    }
}

void particles_dissolve_paint(uint32_t* band, int32_t w, int32_t h, int32_t top, int32_t bottom)
{
    if (!band || w <= 0 || h <= 0 || mask.words != (w + 63) / 64 || mask.bits.size() != (size_t)mask.words * h)
        return;
    // White with a fourth byte 0, as the fill paints it.
    const uint32_t white = 0x00FFFFFFu;
    const int32_t from = std::max(top, mask.top), to = std::min(bottom, mask.bottom);
    for (int32_t row = from; row <= to; row++) {
        uint64_t* r = mask.bits.data() + (size_t)row * mask.words;
        uint32_t* px = band + (size_t)(row - top) * w;
        for (int32_t i = 0; i < mask.words; i++) {
            uint64_t w = r[i];
            r[i] = 0;
            while (w) {
                // A run of set bits: from its lowest bit up to the next clear one.
                const int32_t lo = __builtin_ctzll(w);
                const uint64_t above = ~(w >> lo);
                const int32_t len = above ? __builtin_ctzll(above) : 64 - lo;
                std::fill_n(px + (size_t)i * 64 + lo, len, white);
                w = len + lo >= 64 ? 0 : w & (~0ull << (lo + len));
            }
        }
    }
    // Every row painted: the mask is clear again.
    if (from <= mask.top && to >= mask.bottom) {
        mask.top = h;
        mask.bottom = -1;
    } else if (from <= mask.top && to >= mask.top) {
        mask.top = to + 1;
    }
}
