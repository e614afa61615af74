/*
 * Checks how a link number turns generator outputs and the touchpad into parameter values, for
 * single values and for x/y pairs. Each generator gets a distinct output, so an expected number
 * shows which one was added. The touchpad state is global, so the fixture saves it and puts it
 * back after each test.
 */
#include <gtest/gtest.h>

#include "control/midi_touchpad.h"
#include "posteffects/pfx_link.h"

namespace {

struct PfxLink : ::testing::Test {
    pfx_record rec{};
    midi_touchpad_state pad0 = midi_touchpad;
    void SetUp() override
    {
        for (int g = 0; g < PFX_GEN_COUNT; g++)
            rec.gens[g].out_a = 10 * (g + 1);   // 10, 20 ... 60
    }
    void TearDown() override { midi_touchpad = pad0; }
};

TEST_F(PfxLink, SingleValues)
{
    int32_t v = 100;
    struct link_case {
        uint8_t link;
        int32_t wrap;
        int32_t want;
    } cases[] = {
        {0, 0, 100},     // the stored value, even outside the range
        {3, 0, 127},     // 100 + 30 clamped to 0..127
        {3, 1, 2},       // wrapped by 128
        {1, 0, 110},
        {6, 1, 32},
        {12, 0, 100},    // a point link on a single value: the stored value in range
        {75, 0, 100},
        {7, 0, 100},
        {250, 0, 100},
    };
    for (const link_case& lc : cases) {
        EXPECT_EQ(pfx_gen_link(&rec, 0, &v, lc.link, 0, 127, lc.wrap), lc.want) << (int)lc.link;
        EXPECT_EQ(v, 100) << "stored value kept";
    }
    v = 300;
    // Link 34 adds nothing to a single value but still limits 300 to 255, while link 0 returns 300
    // unlimited.
    EXPECT_EQ(pfx_gen_link(&rec, 0, &v, 34, 0, 255, 0), 255);
    EXPECT_EQ(pfx_gen_link(&rec, 0, &v, 0, 0, 255, 0), 300);
}

TEST_F(PfxLink, TouchpadAxesStoreTheValueForTheNextFrame)
{
    midi_touchpad = {.configured = 0, .on = 1, .button = 0, .mode = 0,
                     .x = 127, .y = 0, .slot_target = -1, .channel_target = 2};
    int32_t v = 40;
    // The call returns the old 40 and stores the range's top, 200, for x = 127; the next call
    // returns that 200.
    EXPECT_EQ(pfx_gen_link(&rec, 2, &v, 76, 10, 200, 0), 40);
    EXPECT_EQ(v, 200);
    EXPECT_EQ(pfx_gen_link(&rec, 2, &v, 77, 10, 200, 0), 200);
    EXPECT_EQ(v, 10);
    EXPECT_EQ(pfx_gen_link(&rec, 1, &v, 76, 10, 200, 0), 10) << "aimed at another channel";
    EXPECT_EQ(v, 10);
    midi_touchpad.on = 0;
    EXPECT_EQ(pfx_gen_link(&rec, 2, &v, 76, 10, 200, 0), 10);
    EXPECT_EQ(v, 10);
}

TEST_F(PfxLink, Points)
{
    int32_t x = 250, y = 5;
    // The tens digit picks the generator for x and the units digit the one for y: 250 + 30 wraps
    // to 24, 5 + 40 gives 45.
    pfx_gen_link_point(&rec, 0, &x, &y, 34, 0, 255);
    EXPECT_EQ(x, 250 + 30 - 256);
    EXPECT_EQ(y, 45);
    for (uint8_t link : {0, 3, 76, 99}) {
        x = 7, y = 8;
        pfx_gen_link_point(&rec, 0, &x, &y, link, 0, 255);
        EXPECT_EQ(x, 7);
        EXPECT_EQ(y, 8);
    }
    midi_touchpad = {.configured = 0, .on = 1, .button = 0, .mode = 0,
                     .x = 127, .y = 0, .slot_target = -1, .channel_target = 1};
    // Unlike the axis links 76 and 77, link 75 shows its result in the same call.
    pfx_gen_link_point(&rec, 1, &x, &y, 75, -100, 100);
    EXPECT_EQ(x, 100);
    EXPECT_EQ(y, -100);
}

}  // namespace
