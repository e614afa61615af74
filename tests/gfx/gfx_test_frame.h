// Test frames with guard words around them, a fixture that sets the render
// size for a test and restores it, and a generated colour-mixing table.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "app/engine_state.h"
#include "app/mem.h"
#include "gfx/coltab.h"
#include "platform/plat_rand.h"

#define TEST_GUARD_WORDS 64
#define TEST_GUARD_VALUE 0xA5C3E1F7u

// A frame of w x h pixels, stride w, with no spare row, between guard words.
struct test_frame {
    int32_t w, h;
    std::vector<uint32_t> buf;

    test_frame(int32_t width, int32_t height, uint32_t fill = 0)
        : w(width), h(height), buf((size_t)width * height + 2 * TEST_GUARD_WORDS, TEST_GUARD_VALUE)
    {
        std::fill(px(), px() + (size_t)w * h, fill);
    }
    uint32_t* px() { return buf.data() + TEST_GUARD_WORDS; }
    uint32_t& at(int32_t x, int32_t y) { return px()[(size_t)y * w + x]; }
    bool guards_intact() const
    {
        size_t n = (size_t)w * h;
        for (size_t i = 0; i < TEST_GUARD_WORDS; i++)
            if (buf[i] != TEST_GUARD_VALUE || buf[TEST_GUARD_WORDS + n + i] != TEST_GUARD_VALUE)
                return false;
        return true;
    }
    // Every pixel from crt_rand, all 32 bits varied.
    void fill_random()
    {
        for (size_t i = 0; i < (size_t)w * h; i++)
            px()[i] = (uint32_t)crt_rand() << 17 ^ (uint32_t)crt_rand() << 6 ^ (uint32_t)crt_rand();
    }
    // Number of pixels different from v.
    int count_not(uint32_t v)
    {
        int n = 0;
        for (size_t i = 0; i < (size_t)w * h; i++)
            n += px()[i] != v;
        return n;
    }
    uint64_t sum_bytes()
    {
        uint64_t s = 0;
        for (size_t i = 0; i < (size_t)w * h; i++)
            s += (px()[i] & 255) + (px()[i] >> 8 & 255) + (px()[i] >> 16 & 255) + (px()[i] >> 24);
        return s;
    }
};

// A colour-mixing table with distinct, irregular entries so that a swapped row
// or column shows; rows 256..383 mirror rows 127..0.
inline std::vector<uint8_t> test_coltab()
{
    std::vector<uint8_t> t(COLTAB_ROWS * 256);
    for (int r = 0; r < 256; r++)
        for (int i = 0; i < 256; i++)
            t[r * 256 + i] = (uint8_t)(r * 37 + i * 11 + (r * i >> 5));
    for (int i = 0; i < 128; i++)
        std::copy_n(&t[(127 - i) * 256], 256, &t[(256 + i) * 256]);
    return t;
}

// Sets the render size (and a generated coltab) for one test, restores after.
struct GfxFixture : ::testing::Test {
    int32_t saved_w = 0, saved_h = 0;
    uint32_t* saved_cur = nullptr;
    uint8_t* saved_coltab = nullptr;
    std::vector<uint8_t> table = test_coltab();

    void SetUp() override
    {
        saved_w = frame_width;
        saved_h = frame_height;
        saved_cur = cur_frame;
        saved_coltab = coltab;
        coltab = table.data();
        size(64, 48);
    }
    void TearDown() override
    {
        frame_width = saved_w;
        frame_height = saved_h;
        cur_frame = saved_cur;
        coltab = saved_coltab;
    }
    void size(int32_t w, int32_t h)
    {
        frame_width = w;
        frame_height = h;
    }
    uint8_t ct(int r, int i) const { return table[r * 256 + i]; }
};

// A pixel from bytes.
inline uint32_t px_of(uint32_t a, uint32_t r, uint32_t g, uint32_t b)
{
    return a << 24 | r << 16 | g << 8 | b;
}
