// Benchmark frames: n pixels of random bytes from crt_rand.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/plat_rand.h"

inline void bench_random_frame(std::vector<uint32_t>& f, size_t n)
{
    f.resize(n);
    for (auto& p : f)
        p = (uint32_t)crt_rand() << 17 ^ (uint32_t)crt_rand() << 6 ^ (uint32_t)crt_rand();
}
