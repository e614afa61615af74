// The preset transitions' tests: the output, snapshot, work and scratch
// frames at a size of the test's choosing, the engine clock, the tempo and
// the transition record, all put back afterwards.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "mixer/xfade.h"

struct XfadeTest : ::testing::Test {
    void SetUp() override;
    void TearDown() override;
    // Frames of w x h (one spare row each), the output frame cleared.
    void size(int32_t w, int32_t h);
    // The live composite of this frame, as the compositor leaves it.
    void live(const std::vector<uint32_t>& f);
    // One frame's transition steps at engine time now: the frame-start
    // snapshot, then the step after the compositing of `composite`.
    void frame(int32_t now, const std::vector<uint32_t>& composite);
    std::vector<uint32_t> output() const;
    std::vector<uint32_t> filled(uint32_t v) const;
    size_t pixels() const;

    std::vector<uint32_t> store[8];

private:
    struct saved_globals;
    saved_globals* saved = nullptr;
};

// Byte-wise blend of a toward b by f/256, floored.
uint32_t xfade_blend_px(uint32_t a, uint32_t b, int f);
