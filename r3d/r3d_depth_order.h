// Far-first draw orders of depth lists: each depth as a 32-bit key that
// grows as the depth falls, and a stable sort of such keys in byte passes.
#pragma once
#include <cstdint>
#include <cstring>

// The key of a depth: a NaN first (as the farthest), then the greatest
// depth first down to the least; -0 and 0 give one key.
inline uint32_t r3d_far_first_key(float z)
{
    if (z != z)
        return 0;
    z = z == 0.0f ? 0.0f : z;
    uint32_t b;
    memcpy(&b, &z, sizeof b);
    // The bits made to grow with the value (negatives' turned over,
    // positives' sign set), then all turned over. No number ends at 0.
    return ~(b & 0x80000000u ? ~b : b | 0x80000000u);
}

// order[0 .. n) gets the indices 0 .. n - 1 by key, least first, equal keys
// in index order (what a stable sort gives); spare holds n indices of
// working room. Passes on a byte that every key shares are left out.
void r3d_key_order(const uint32_t* key, int32_t n, int32_t* order, int32_t* spare);
