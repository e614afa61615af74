// The posteffect kernels at a small render size: scratch frames of that size
// (with the spare row) in place of the engine's, random and uniform frames,
// pixel access by column and row.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "app/engine_state.h"
#include "app/mem.h"
#include "platform/plat_rand.h"

typedef std::vector<uint32_t> kframe;

struct KernelTest : ::testing::Test {
    int32_t w0 = frame_width, h0 = frame_height;
    uint32_t* fx0[FX_FRAME_COUNT];
    std::vector<kframe> scratch;

    void SetUp() override
    {
        memcpy(fx0, fx_frames, sizeof fx0);
        crt_srand(11);
        size(40, 30);
    }
    void TearDown() override
    {
        frame_width = w0;
        frame_height = h0;
        memcpy(fx_frames, fx0, sizeof fx0);
    }
    // A new render size; every scratch frame filled with `fill`.
    void size(int w, int h, uint32_t fill = 0xA5A5A5A5u)
    {
        frame_width = w;
        frame_height = h;
        scratch.assign(FX_FRAME_COUNT, kframe((size_t)w * (h + 1), fill));
        reset_scratch();
    }
    // The scratch entries back on the fixture's frames (a kernel's exchange
    // leaves them on the test's own).
    void reset_scratch()
    {
        for (int i = 0; i < FX_FRAME_COUNT; i++)
            fx_frames[i] = scratch[i].data();
    }
    static size_t pixels() { return (size_t)frame_width * frame_height; }
    static kframe uniform(uint32_t v) { return kframe((size_t)frame_width * (frame_height + 1), v); }
    static uint32_t rand_pixel()
    {
        return (uint32_t)crt_rand() << 17 ^ (uint32_t)crt_rand() << 6 ^ (uint32_t)crt_rand();
    }
    static kframe random()
    {
        kframe f((size_t)frame_width * (frame_height + 1));
        for (auto& p : f)
            p = rand_pixel();
        return f;
    }
    // A frame of gentle slopes: neighbours differ by a few steps, so sizes
    // taken from gradients or brightness spread over the whole range.
    static kframe smooth()
    {
        kframe f = random();
        for (int y = 0; y < frame_height; y++)
            for (int x = 0; x < frame_width; x++) {
                uint32_t p = 0;
                for (int k = 0; k < 4; k++) {
                    int v = (x * (3 + k) + y * (5 - k) + 40 * k + (crt_rand() & 7)) & 0x1FF;
                    p |= (uint32_t)(v > 255 ? 511 - v : v) << (8 * k);
                }
                f[(size_t)y * frame_width + x] = p;
            }
        return f;
    }
    static uint32_t& at(kframe& f, int x, int y) { return f[(size_t)y * frame_width + x]; }
    static uint32_t at(const uint32_t* f, int x, int y) { return f[(size_t)y * frame_width + x]; }
    static int byte(uint32_t p, int k) { return (int)((p >> (8 * k)) & 0xFF); }
};
