#include "r3d/r3d_depth_order.h"

#include <utility>

void r3d_key_order(const uint32_t* key, int32_t n, int32_t* order, int32_t* spare)
{
    if (n <= 0)
        return;
    for (int32_t i = 0; i < n; i++)
        order[i] = i;
    // Lowest byte first: each pass is a stable counting sort by one byte,
    // so the last leaves equal keys in index order. The four bytes' counts
    // are taken in one read of the keys.
    int32_t counts[4][257] = {};
    for (int32_t i = 0; i < n; i++) {
        const uint32_t k = key[i];
        counts[0][(k & 255) + 1]++;
        counts[1][(k >> 8 & 255) + 1]++;
        counts[2][(k >> 16 & 255) + 1]++;
        counts[3][(k >> 24) + 1]++;
    }
    int32_t* from = order;
    int32_t* to = spare;
    for (int shift = 0; shift < 32; shift += 8) {
        int32_t* start = counts[shift / 8];
        if (start[(key[0] >> shift & 255) + 1] == n)
            continue;   // one byte throughout: the pass would change nothing
        for (int k = 0; k < 256; k++)
            start[k + 1] += start[k];
        for (int32_t i = 0; i < n; i++)
            to[start[key[from[i]] >> shift & 255]++] = from[i];
        std::swap(from, to);
    }
    if (from != order)
        memcpy(order, from, (size_t)n * sizeof *order);
}
