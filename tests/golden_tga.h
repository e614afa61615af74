// Golden pictures: a 32-bit picture against a TGA file made by our own code,
// colours compared exactly (the fourth byte is not kept). With
// ZELVANE_GOLDEN_WRITE set (not "0") the file is written instead; look at it
// before committing.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "config/tga.h"
#include "gfx/picture.h"
#include "tests/test_files.h"

inline bool golden_write_requested()
{
    const char* v = getenv("ZELVANE_GOLDEN_WRITE");
    return v && v[0] && strcmp(v, "0") != 0;
}

inline void expect_golden_tga(const std::string& path, const uint32_t* px, int32_t w, int32_t h)
{
    if (golden_write_requested()) {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        ASSERT_EQ(tga_save(path.c_str(), px, w, h, 2, 0), 0) << "writing " << path;
        return;
    }
    std::vector<uint8_t> bytes = test_read_file(path);
    ASSERT_FALSE(bytes.empty()) << path << " missing (ZELVANE_GOLDEN_WRITE=1 makes it)";
    picture pic{};
    ASSERT_EQ(tga_decode(bytes.data(), bytes.size(), &pic), 0);
    bool same = pic.kind == PIC_32BIT && pic.width == w && pic.height == h;
    size_t first = SIZE_MAX;
    for (size_t i = 0; same && i < (size_t)w * h; i++)
        if ((pic_px32(&pic)[i] & 0xFFFFFFu) != (px[i] & 0xFFFFFFu)) {
            first = i;
            same = false;
        }
    free(pic.pixels);
    EXPECT_TRUE(same) << path << ": size " << pic.width << "x" << pic.height
                      << (first != SIZE_MAX ? ", first difference at pixel " + std::to_string(first) : std::string());
}
