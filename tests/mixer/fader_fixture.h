// Fader type tests: a small render size, frames A and B handed out by fake
// input operations that log their calls ("a", "b"), the colour-mixing table,
// and blend calls by type name. The engine's frame pointers, the layer frames
// (the fixture's own, black) and the colour-key set (the fixture's, empty)
// and the types' own state are put back after each test.
#pragma once
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "mixer/fader_maps.h"
#include "mixer/faders/fader_types.h"
#include "mixer_fixture.h"
#include "tests/gfx/frames.h"

struct FaderTest : MixerTest {
    std::optional<RenderSize> size;
    frame_buf a, b;
    std::string calls;       // "a" and "b" per input call, in order
    std::string param;       // the parameter text of blend()
    frame_buf layers[LAYER_FRAMES];
    std::vector<uint8_t> colorkey;

    void SetUp() override;
    void TearDown() override;
    // Render size w x h, A, B and the layer frames black.
    void resize(int w, int h);
    // Sends FADER_CMD_BLEND to the named type at position p; the calls it
    // makes are in `calls` afterwards.
    void blend(const char* type, int p, uint8_t blend_slot = 1);
    // Pixel i of a frame as a whole word built from bytes B, G, R, A.
    static uint32_t px(int b, int g, int r, int a = 0)
    {
        return (uint32_t)a << 24 | (uint32_t)r << 16 | (uint32_t)g << 8 | (uint32_t)b;
    }
    static int byte(uint32_t p, int c) { return (int)(p >> (8 * c)) & 0xFF; }
    int pixels() const { return frame_width * frame_height; }

private:
    uint32_t* (*saved_a)();
    uint32_t* (*saved_b)();
    uint32_t *saved_cur, *saved_mix, *saved_out;
    uint32_t* saved_layers[LAYER_FRAMES];
    uint8_t* saved_colorkey;
};
