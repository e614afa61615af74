// The frame compositor's tests: the engine's frames at a small size, four
// fake sources in slots 0-3 filling their layers with their own colour, the
// fader types with a recorder on "cross", the GL mix points recorded; every
// global the compositor reads or writes is put back afterwards.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "app/mem.h"
#include "mixer/fader_maps.h"
#include "mixer/faders/fader_types.h"
#include "mixer/mixer.h"
#include "mod_fake.h"

// One blend of the recorded "cross": what its type saw.
struct blend_seen {
    int32_t position;
    std::string param;
    uint8_t slot;
    int32_t mouse_x;       // the layer mouse of the fader's view
    int32_t map;           // the fader view's fields
    int32_t key_level;
    int32_t mix;
    uint8_t rgb[3];
};

struct CompositorTest : ::testing::Test {
    static const int W = 8, H = 4;
    // What each slot's source draws.
    static constexpr uint32_t LAYER[4] = {0xFF102030, 0xFF405060, 0xFF708090, 0xFFA0B0C0};

    std::vector<blend_seen> blends;
    std::vector<std::pair<uint8_t, uint32_t*>> gl_points;   // mix point, frame

    void SetUp() override;
    void TearDown() override;
    // Levels of faders 1-3 for this frame, as the mixer leaves them.
    void levels(int32_t l1, int32_t l2, int32_t l3);
    // Every fader's type.
    void types(const char* name);
    // One frame of the compositor with the layer flags cleared.
    void frame(int32_t elapsed_ms = 20);
    // A render-size frame filled with one value.
    static std::vector<uint32_t> filled(uint32_t v);
    static std::vector<uint32_t> copy(const uint32_t* f);
    // Blue, green and red of each pixel (the grading keeps the output's
    // alpha bytes).
    static std::vector<uint32_t> colours(const uint32_t* f);
    static std::vector<uint32_t> colours(std::vector<uint32_t> f);
    // a blended toward b by p as "cross" blends.
    static std::vector<uint32_t> crossed(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b, int p);
    // The renders of slot s in this test.
    int renders(int32_t slot);

    std::vector<uint32_t> store[64];
    int stored = 0;
    uint32_t* make_frame();

private:
    struct saved_globals;
    saved_globals* saved = nullptr;
};

// A fresh current folder with the test card's pictures (made by the card's
// own drawing code) under dat/, loaded by compositor_init; a logo row
// "korvalt" (fake 'e') after the four sources.
struct SpecialOutputs : CompositorTest {
    std::string dir, old_cwd;
    void SetUp() override;
    void TearDown() override;
};
