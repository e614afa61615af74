// File helpers shared by the test programs.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// The whole content of a file; empty when it cannot be read.
inline std::vector<uint8_t> test_read_file(const std::string& path)
{
    std::vector<uint8_t> out;
    FILE* f = fopen(path.c_str(), "rb");
    if (!f)
        return out;
    uint8_t buf[65536];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, f)) > 0)
        out.insert(out.end(), buf, buf + n);
    fclose(f);
    return out;
}
