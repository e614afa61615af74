// Pixel sort: the pixel sorts are radix sorts of the row (one pass per byte
// that differs within the row), the byte sorts counting sorts.
#include "posteffects/kernels/pfx_k_sort.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "app/engine_state.h"
#include "gfx/pix_ops.h"

// Ascending by the signed value: the sign bit flipped, the keys sort as
// unsigned. tmp holds n values.
static void sort_signed(uint32_t* v, uint32_t* tmp, int32_t n)
{
    uint32_t* from = v;
    uint32_t* to = tmp;
    for (int shift = 0; shift < 32; shift += 8) {
        const uint32_t flip = shift == 24 ? 0x80u : 0;
        int32_t count[256] = {0};
        for (int32_t i = 0; i < n; i++)
            count[((from[i] >> shift) & 0xFF) ^ flip]++;
        if (count[((from[0] >> shift) & 0xFF) ^ flip] == n)
            continue;   // one value of this byte in the whole row
        int32_t at = 0;
        for (int b = 0; b < 256; b++) {
            int32_t c = count[b];
            count[b] = at;
            at += c;
        }
        for (int32_t i = 0; i < n; i++)
            to[count[((from[i] >> shift) & 0xFF) ^ flip]++] = from[i];
        std::swap(from, to);
    }
    if (from != v)
        memcpy(v, from, 4 * (size_t)n);
}

static void sort_bytes(uint8_t* v, int32_t n, bool descending)
{
    int32_t count[256] = {0};
    for (int32_t i = 0; i < n; i++)
        count[v[i]]++;
    for (int b = 0; b < 256; b++) {
        const int value = descending ? 255 - b : b;
        memset(v, value, (size_t)count[value]);
        v += count[value];
    }
}

void pfx_k_pixel_sort(uint32_t* frame, uint8_t kind)
{
    const int32_t w = frame_width, h = frame_height;
    if (!frame || w < 1 || h < 1 || kind > PFX_PSORT_GRAY_DSC)
        return;
    if (kind == PFX_PSORT_GRAY_ASC || kind == PFX_PSORT_GRAY_DSC) {
        pix_luma_to_alpha(frame);
        for (int32_t y = 0; y < h; y++)
            sort_bytes((uint8_t*)(frame + (size_t)y * w), 4 * w, kind == PFX_PSORT_GRAY_DSC);
        return;
    }
    uint32_t* tmp = (uint32_t*)malloc(4 * (size_t)w);
    if (!tmp)
        return;
    for (int32_t y = 0; y < h; y++) {
        uint32_t* row = frame + (size_t)y * w;
        sort_signed(row, tmp, w);
        if (kind == PFX_PSORT_RGB_DSC)
            std::reverse(row, row + w);
    }
    free(tmp);
}
