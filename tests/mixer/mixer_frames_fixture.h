// The master blur's and time distortion's tests: the mix frame, channel 0's
// scratch frame and the mixer's buffers (history, ring, map, work area, mask)
// owned by the test at a small render size; everything is put back after.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "gfx/picture.h"
#include "mixer/mixer.h"
#include "mixer/time_distort.h"
#include "mixer_fixture.h"

struct MixerFramesTest : MixerTest {
    static const int W = 8, H = 4, N = W * H;
    std::vector<uint32_t> mix, scratch, history, ring;
    std::vector<uint8_t> map, luma, mask;

    void SetUp() override;
    void TearDown() override;
    // A frame of random pixels (alpha included) from a seed.
    static std::vector<uint32_t> noise(uint32_t seed);
    static std::vector<uint32_t> filled(uint32_t v);
    static std::vector<uint32_t> frame(const uint32_t* f);
    // Sets the mask picture: 8-bit at the render size, every byte v.
    void mask_all(uint8_t v);

private:
    struct saved_globals;
    saved_globals* saved = nullptr;
};
