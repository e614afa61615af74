// Takes numbers from a fuzz input, little-endian; reads past its end give 0.
#pragma once
#include <cstddef>
#include <cstdint>

struct fuzz_reader {
    const uint8_t* p;
    size_t n;
    uint8_t u8() { return n ? (n--, *p++) : 0; }
    int32_t i32()
    {
        uint32_t v = 0;
        for (int i = 0; i < 4; i++)
            v |= (uint32_t)u8() << (8 * i);
        return (int32_t)v;
    }
};
