// The anaglyph in one pass per row and colour: the blue byte of a column
// takes the grey value of the rightmost pixel whose left smear reaches it,
// the red byte that of the rightmost pixel to its left whose right smear
// still reaches it, which is what painting the smears from left to right
// leaves.
#include "posteffects/kernels/pfx_k_anaglyph.h"

#include <algorithm>
#include <cstring>

#include "app/engine_state.h"
#include "app/mem.h"
#include "posteffects/pfx_buffers.h"

// Blue: the smears [x - d, x] (the last column's stops one short) taken
// from the right. Each smear ends at or right of every later one's end, so
// the columns already painted form one run from the leftmost start so far.
static void blue_row(const int32_t* g, const int32_t* d, uint32_t* out, int32_t w)
{
    int32_t painted = w;   // columns from here on hold a later pixel's value
    for (int32_t x = w - 1; x >= 0; x--) {
        if (d[x] == 0)
            continue;
        const int32_t s = std::max(x - d[x], 0), e = std::min(x + d[x], w - 1);
        if (s == e)
            continue;
        const int32_t last = std::min({x, e - 1, painted - 1});
        for (int32_t j = s; j <= last; j++)
            out[j] = (uint32_t)g[x];
        painted = std::min(painted, s);
    }
}

// Red: column j takes the largest x < j whose smear [x + 1, end) holds j.
// A stack keeps the pixels still reaching right, their ends falling toward
// the top (each entry end << 8 | grey): a pixel makes every earlier one
// ending no further useless.
static void red_row(const int32_t* g, const int32_t* d, uint32_t* out, int32_t w, uint32_t* stack)
{
    int32_t top = 0;
    for (int32_t j = 1; j < w; j++) {
        const int32_t x = j - 1;
        const uint32_t end = (uint32_t)std::min(x + d[x], w - 1);
        if (end > (uint32_t)j) {
            while (top > 0 && stack[top - 1] >> 8 <= end)
                top--;
            stack[top++] = end << 8 | (uint32_t)g[x];
        }
        while (top > 0 && stack[top - 1] >> 8 <= (uint32_t)j)
            top--;
        if (top > 0)
            out[j] |= (stack[top - 1] & 0xFF) << 16;
    }
}

void pfx_k_anaglyph(uint32_t** frame, int32_t channel, int32_t level)
{
    if (!frame || !*frame || channel < 0 || channel >= PFX_CHANNELS || frame_width <= 0 || frame_height <= 0)
        return;
    uint32_t** scratch = pfx_scratch(channel);
    uint32_t** scratch2 = pfx_scratch2(channel);
    if (!*scratch || !*scratch2 || *scratch == *frame || *scratch2 == *frame || *scratch == *scratch2)
        return;
    level = std::clamp(level, 0, 320);
    const int32_t w = frame_width, h = frame_height;
    const size_t n = (size_t)w * h;
    const uint32_t* src = *frame;
    int32_t* grey = (int32_t*)*scratch2;
    // The spare rows (every frame has one) hold the smear distances of the
    // row at hand and the red stack.
    int32_t* dist = grey + n;
    uint32_t* stack = *scratch + n;
    for (size_t i = 0; i < n; i++)
        grey[i] = (int32_t)((src[i] & 0xFF) + (src[i] >> 8 & 0xFF) + (src[i] >> 16 & 0xFF)) / 3;
    for (int32_t y = 0; y < h; y++) {
        const int32_t* g = grey + (size_t)y * w;
        uint32_t* out = *scratch + (size_t)y * w;
        for (int32_t x = 0; x < w; x++)
            dist[x] = level * g[x] / 255;
        memset(out, 0, (size_t)w * 4);
        blue_row(g, dist, out, w);
        red_row(g, dist, out, w, stack);
    }
    mem_swap_ptr(frame, scratch);
}
