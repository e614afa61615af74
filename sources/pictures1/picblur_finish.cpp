#include "sources/pictures1/picblur_finish.h"

#include <cstddef>

#include "app/engine_state.h"

// Every colour byte from the four pixels below: the picture rises and
// softens. In place, top row first; the outer columns and the last three
// rows stay.
void picblur_fire(uint32_t* k)
{
    const int64_t W = frame_width, H = frame_height;
    const uint32_t m = 0x003F3F3F;
    for (int64_t y = 0; y <= H - 4; y++) {
        uint32_t* row = k + y * W;
        const uint32_t* r1 = row + W;
        const uint32_t* r2 = row + 2 * W;
        const uint32_t* r3 = row + 3 * W;
        for (int64_t x = 1; x <= W - 2; x++)
            row[x] = (row[x] & 0xFF000000) + ((r1[x] >> 2) & m) + ((r2[x - 1] >> 2) & m) + ((r2[x + 1] >> 2) & m) +
                     ((r3[x] >> 2) & m);
    }
}

// Rows y0 .. y1 - 1 of the kept frame inverted when flashing, then cut in
// colour into the target (the rows lie back to back: one run of pixels).
void picblur_finish_rows(const picblur_finish& f, uint32_t* k, uint32_t* t, int64_t y0, int64_t y1)
{
    const size_t n = (size_t)(y1 - y0) * (size_t)frame_width;
    uint32_t* kr = k + (size_t)y0 * (size_t)frame_width;
    uint32_t* tr = t + (size_t)y0 * (size_t)frame_width;
    if (f.flash)
        for (size_t i = 0; i < n; i++)
            kr[i] ^= 0xFFFFFF;
    switch (f.type) {
    case 0:
        for (size_t i = 0; i < n; i++)
            tr[i] = (kr[i] | f.raise) & f.mask;
        break;
    case 1:
        for (size_t i = 0; i < n; i++)
            tr[i] = kr[i] & f.mask;
        break;
    case 2:
        for (size_t i = 0; i < n; i++) {
            const uint32_t p = kr[i];
            tr[i] = (p & 0xFF) + ((p >> 8) & 0xFF) + ((p >> 16) & 0xFF) > f.limit ? 0xFFFFFFFFu : 0;
        }
        break;
    default:
        break;
    }
}
