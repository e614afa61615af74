// Takes numbers from a fuzz input, little-endian; reads past its end give 0.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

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

// Calls line(text) for each line of the input split at '\n' (the last one
// may be empty).
template <class F>
void fuzz_lines(const uint8_t* data, size_t size, F line)
{
    std::string text((const char*)data, size);
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        line(text.substr(start, end - start).c_str());
        start = end + 1;
    }
}
