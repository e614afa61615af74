// Test frames: render size set for the test and put back afterwards, frames
// of that size plus a spare row, filled from crt_rand or with one value.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "app/engine_state.h"
#include "app/mem.h"
#include "platform/plat_rand.h"

typedef std::vector<uint32_t> frame_buf;

// The initialisers save the old size before the constructor body overwrites both globals. Nested
// objects must end in reverse order of creation to put it back.
struct RenderSize {
    int32_t w0 = frame_width, h0 = frame_height;
    uint32_t* scratch0[FX_FRAME_COUNT];
    std::vector<frame_buf> scratch;
    RenderSize(int w, int h)
    {
        frame_width = w;
        frame_height = h;
        for (int i = 0; i < FX_FRAME_COUNT; i++)
            scratch0[i] = fx_frames[i];
        // All buffers are allocated before their addresses are taken. Resizing scratch later would
        // leave fx_frames dangling.
        scratch.assign(FX_FRAME_COUNT, frame_buf((size_t)w * (h + 1), 0));
        for (int i = 0; i < FX_FRAME_COUNT; i++)
            fx_frames[i] = scratch[i].data();
    }
    ~RenderSize()
    {
        // This body runs before scratch is destroyed, so fx_frames does not keep pointers to freed
        // buffers.
        frame_width = w0;
        frame_height = h0;
        for (int i = 0; i < FX_FRAME_COUNT; i++)
            fx_frames[i] = scratch0[i];
    }
};

inline frame_buf frame_of(uint32_t value)
{
    return frame_buf((size_t)frame_width * (frame_height + 1), value);
}

inline uint32_t rand_pixel()
{
    // Shifts bind tighter than xor. One pixel costs three draws, which matters to seeded
    // sequences.
    return (uint32_t)crt_rand() << 17 ^ (uint32_t)crt_rand() << 6 ^ (uint32_t)crt_rand();
}

inline frame_buf random_frame(size_t pixels)
{
    frame_buf f(pixels);
    for (auto& p : f)
        p = rand_pixel();
    return f;
}

inline frame_buf random_frame()
{
    return random_frame((size_t)frame_width * (frame_height + 1));
}

// Every pixel of the render frame equals v.
inline ::testing::AssertionResult all_pixels(const frame_buf& f, uint32_t v)
{
    // The spare row lies beyond n and is not compared.
    size_t n = (size_t)frame_width * frame_height;
    for (size_t i = 0; i < n; i++)
        if (f[i] != v)
            return ::testing::AssertionFailure() << "pixel " << i << " is 0x" << std::hex << f[i]
                                                 << ", expected 0x" << v;
    return ::testing::AssertionSuccess();
}

inline uint32_t grey4(int v)
{
    // The product repeats v in all four bytes, 0x12 giving 0x12121212. Above 255 it would carry
    // between bytes.
    return (uint32_t)v * 0x01010101u;
}
