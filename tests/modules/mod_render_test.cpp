/*
 * Checks what a render leaves in the frame and which entry functions it calls on the way. Tests
 * script the fakes, render into frame_a and compare the call order and the pixel sum. A layer
 * render runs the slot's module and then, depending on the layer, its posteffects channel; a slot
 * render runs the module alone. Since fake modules overwrite and fake posteffects add, the sum
 * shows whether the frame was cleared and in which order things ran.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "app/engine_state.h"
#include "app/mem.h"
#include "mod_fake.h"
#include "modules/mod_slot.h"
#include "modules/mod_table.h"

namespace {

struct ModRenderTest : ModHostTest {
    void SetUp() override
    {
        ModHostTest::SetUp();
        start();
        // Leftover values make a missing clear visible in the sum, and in the fifth row they
        // reveal a write past the frame.
        for (uint32_t& p : frame_a)
            p = 0xDEADBEEF;
    }
    // Sum of the frame's pixels and whether the spare row was left alone.
    uint64_t sum(const uint32_t* f)
    {
        // 64 bits are needed because 32 pixels of 0xDEADBEEF would overflow a 32-bit sum.
        uint64_t s = 0;
        for (int i = 0; i < 32; i++)
            s += f[i];
        return s;
    }
};

TEST_F(ModRenderTest, EmptySlotGivesAClearedLayerWithPosteffects)
{
    // Adding 2 to a cleared frame gives 2 per pixel, 64 in all; an uncleared one would keep the
    // old values in the sum.
    fake_of('P').draw = 2;
    mod_layer_render(1, &frame_a_ptr);
    ASSERT_EQ(fake_order(), "P");
    EXPECT_EQ(fake_calls[0].cmd, MOD_CMD_RENDER);
    EXPECT_EQ(fake_calls[0].slot, 1);
    EXPECT_EQ(fake_calls[0].target, &frame_a_ptr);
    EXPECT_EQ(fake_calls[0].plusfx_on_entry, -1);
    EXPECT_EQ(sum(frame_a), 32u * 2);
    EXPECT_EQ(frame_a[32], 0xDEADBEEF) << "the spare row is not touched";
}

TEST_F(ModRenderTest, ModuleDrawsThenItsChannelRuns)
{
    place(2, 1);
    fake_calls.clear();
    mod_slots[2].speed = 60;
    fake_of('b').draw = 0x100;
    fake_of('P').draw = 1;
    mod_layer_render(2, &frame_a_ptr);
    ASSERT_EQ(fake_order(), "bP");
    EXPECT_EQ(fake_calls[0].slot, 2);
    EXPECT_EQ(fake_calls[0].speed, 60);
    EXPECT_EQ(fake_calls[0].focused, 0);
    EXPECT_EQ(fake_calls[0].target, &frame_a_ptr);
    EXPECT_EQ(fake_calls[0].instance, mod_slots[2].instance);
    EXPECT_EQ(fake_calls[1].slot, 2);
    EXPECT_EQ(fake_calls[1].instance, mod_pfx_channel[2]);
    // The reverse order would give 0x100 per pixel, as the module would overwrite what the channel
    // had added.
    EXPECT_EQ(sum(frame_a), 32u * 0x101);
}

TEST_F(ModRenderTest, NullFrameMeansTheCurrentFrame)
{
    place(0, 0);
    fake_calls.clear();
    fake_of('a').draw = 5;
    mod_layer_render(0, nullptr);
    EXPECT_EQ(fake_calls[0].target, &cur_frame);
    EXPECT_EQ(sum(frame_b), 32u * 5);
}

TEST_F(ModRenderTest, PosteffectsByLayer)
{
    struct {
        int32_t layer;
        uint8_t master_fx;
        // Layers 0 to 2 get one posteffects run, layer 3 only when master_with_fx is set, and the
        // tool layer none either way.
        int pfx_calls;
    } cases[] = {{0, 0, 1}, {1, 0, 1}, {2, 0, 1}, {3, 0, 0}, {3, 1, 1}, {4, 0, 0}, {4, 1, 0}};
    for (auto& c : cases) {
        fake_calls.clear();
        master_with_fx = c.master_fx;
        mod_layer_render(c.layer, &frame_a_ptr);
        EXPECT_EQ(fake_calls_of('P').size(), (size_t)c.pfx_calls) << c.layer << "/" << (int)c.master_fx;
    }
}

TEST_F(ModRenderTest, ToolLayerRendersTheToolWithoutPosteffects)
{
    place(MOD_SLOT_TOOL, 2);
    fake_calls.clear();
    mod_key_focus = MOD_FOCUS_TOOL;
    fake_of('t').draw = 9;
    mod_layer_render(MOD_SLOT_TOOL, &frame_a_ptr);
    ASSERT_EQ(fake_order(), "t");
    EXPECT_EQ(fake_calls[0].focused, 1);
    EXPECT_EQ(sum(frame_a), 32u * 9);

    fake_calls.clear();
    // The tool is still placed here, yet a slot render neither calls it nor keeps the 9s drawn
    // before.
    mod_slot_render(MOD_SLOT_TOOL, &frame_a_ptr);
    EXPECT_TRUE(fake_calls.empty());
    EXPECT_EQ(sum(frame_a), 0u) << "slot render clears the tool slots";
}

TEST_F(ModRenderTest, SlotRenderHasNoPosteffects)
{
    place(3, 0);
    fake_calls.clear();
    fake_of('a').draw = 4;
    // Unlike a layer render, a slot render hands the module speed 0, whatever the slot holds.
    mod_slots[3].speed = 10;
    mod_slot_render(3, &frame_a_ptr);
    ASSERT_EQ(fake_order(), "a");
    EXPECT_EQ(fake_calls[0].speed, 0);
    EXPECT_EQ(sum(frame_a), 32u * 4);
}

TEST_F(ModRenderTest, FocusFourFocusesLayersZeroAndOne)
{
    place(0, 0);
    place(1, 0);
    place(2, 0);
    mod_key_focus = MOD_FOCUS_BOTH;
    for (int32_t layer = 0; layer < 3; layer++) {
        fake_calls.clear();
        mod_layer_render(layer, &frame_a_ptr);
        EXPECT_EQ(fake_calls_of('a')[0].focused, layer < 2 ? 1 : 0) << layer;
    }
    // A plain slot number focuses that one slot, so layer 2, unfocused in the loop above, is
    // focused now.
    mod_key_focus = 2;
    fake_calls.clear();
    mod_layer_render(2, &frame_a_ptr);
    EXPECT_EQ(fake_calls_of('a')[0].focused, 1);
}

TEST_F(ModRenderTest, PlusFxRunsAtMostOnce)
{
    // The fake names channel 3 on every render command, including the plus-fx run itself, so a
    // host that followed each request would not stop at two calls.
    fake_of('P').plusfx = 3;
    fake_of('P').draw = 1;
    fake_of('P').result = 8;
    mod_layer_render(0, &frame_a_ptr);
    auto calls = fake_calls_of('P');
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].slot, 0);
    EXPECT_EQ(calls[0].plusfx_on_entry, -1);
    EXPECT_EQ(calls[1].slot, 3);
    EXPECT_EQ(calls[1].plusfx_on_entry, 3);
    EXPECT_EQ(calls[1].instance, mod_pfx_channel[3]);
    EXPECT_EQ(calls[1].target, &frame_a_ptr);
    // Each run adds 1, hence 2 per pixel, and the result of the second run lands in the slot of
    // the channel it ran on.
    EXPECT_EQ(mod_slots[3].result, 8);
    EXPECT_EQ(sum(frame_a), 32u * 2);
}

TEST_F(ModRenderTest, PlusFxToABadChannelIsRefused)
{
    // Channels are 0 to 3, so 4 is the first number past the end; -7 is negative but not the -1
    // that means no request.
    for (int32_t bad : {4, 99, -7}) {
        fake_calls.clear();
        fake_of('P').plusfx = bad;
        mod_layer_render(1, &frame_a_ptr);
        EXPECT_EQ(fake_calls_of('P').size(), 1u) << bad;
    }
}

TEST_F(ModRenderTest, ReleaseDuringRenderKeepsThisFramesPicture)
{
    place(1, 0);
    fake_calls.clear();
    fake_of('a').draw = 0x20;
    fake_of('a').release_on = MOD_CMD_RENDER;
    fake_of('P').draw = 1;
    mod_layer_render(1, &frame_a_ptr);
    // The module renders, is released at once, and the channel then works on the picture already
    // drawn: 0x20 + 1 = 0x21.
    EXPECT_EQ(fake_order(), "aaP");
    EXPECT_EQ(fake_calls[1].cmd, MOD_CMD_RELEASE);
    EXPECT_EQ(sum(frame_a), 32u * 0x21);
    EXPECT_EQ(mod_slots[1].module, MOD_NONE);

    fake_calls.clear();
    // The slot is now empty, so the frame is cleared and holds just the channel's 1.
    mod_layer_render(1, &frame_a_ptr);
    EXPECT_EQ(fake_order(), "P");
    EXPECT_EQ(sum(frame_a), 32u * 1);
}

TEST_F(ModRenderTest, SoloRequestMarksTheSlot)
{
    place(2, 1);
    fake_of('b').solo_on = MOD_CMD_RENDER;
    mod_layer_render(2, &frame_a_ptr);
    EXPECT_EQ(mod_slots[2].solo, 1);
}

TEST_F(ModRenderTest, BadLayerNumbersClearTheFrame)
{
    // With a module in slot 0, a bad number wrongly mapped to that slot would show up as a
    // recorded call.
    place(0, 0);
    fake_calls.clear();
    for (int32_t layer : {-1, 5, 6, 1000, INT32_MIN}) {
        for (uint32_t& p : frame_a)
            p = 7;
        mod_layer_render(layer, &frame_a_ptr);
        EXPECT_EQ(sum(frame_a), 0u) << layer;
        EXPECT_EQ(frame_a[32], 7u);
        // Refilling the frame makes the slot render prove its own clearing instead of inheriting
        // the layer render's.
        for (uint32_t& p : frame_a)
            p = 7;
        mod_slot_render(layer, &frame_a_ptr);
        EXPECT_EQ(sum(frame_a), 0u) << layer;
    }
    EXPECT_TRUE(fake_calls.empty());

    // A frame variable holding no frame is left alone.
    uint32_t* none = nullptr;
    // Layer 9 takes the path for bad numbers and layer 1 the one for an empty slot; both have to
    // cope with a null frame.
    mod_layer_render(9, &none);
    mod_layer_render(1, &none);
    EXPECT_EQ(none, nullptr);
}

}  // namespace
