/*
 * Checks which slots and posteffects channels hear an input event, which view each of them sees,
 * and which fields a clear resets. The routing tests send an event by pointed view or by key
 * focus, then compare the recorded receivers, in order, with a string such as "a0P0". The fixture
 * fills slots 0, 1 and the tool slot. Recorded calls pile up, so they are cleared before each
 * send.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "app/engine_state.h"
#include "mod_fake.h"
#include "modules/mod_input.h"
#include "modules/mod_slot.h"

namespace {

struct ModInputTest : ModHostTest {
    void SetUp() override
    {
        ModHostTest::SetUp();
        start();
        place(0, 0);
        place(1, 1);
        place(MOD_SLOT_TOOL, 2);
        fake_calls.clear();
        // A different x per view shows which view a receiver was given: slot 0 uses view 3 and
        // must see 103, the tool slot 107.
        for (int v = 0; v < MOD_VIEWS; v++)
            mod_input.view_x[v] = 100 + v;
        mod_input.kind = MOD_EVENT_POINTER;
    }
    // Receivers in order as "a0" (module a in slot 0) or "P1" (channel 1).
    std::string receivers()
    {
        std::string s;
        for (const fake_call& c : fake_calls) {
            EXPECT_EQ(c.cmd, MOD_CMD_INPUT);
            EXPECT_EQ(c.env_x, 100 + c.slot + 3) << "each receiver sees its own view";
            EXPECT_EQ(c.env_kind, MOD_EVENT_POINTER);
            EXPECT_NE(c.env, &mod_input);
            s += c.who;
            s += (char)('0' + c.slot);
        }
        return s;
    }
};

TEST_F(ModInputTest, PointerEventsGoToThePointedSlot)
{
    struct {
        int32_t view;
        // The slot is the view less 3, and a module hears the event before its channel.
        const char* reached;
    } cases[] = {
        {0, ""}, {1, ""}, {2, ""}, {-1, ""}, {8, ""}, {1000, ""},
        {3, "a0P0"}, {4, "b1P1"},
        {5, "P2"},   // an empty slot's channel still hears the event
        {7, "t4"},   // the tool slot has no channel
    };
    for (auto& c : cases) {
        fake_calls.clear();
        mod_input_to_mouse_target(c.view);
        EXPECT_EQ(receivers(), c.reached) << c.view;
    }
}

TEST_F(ModInputTest, FocusRoutesToItsTargets)
{
    struct {
        int32_t focus;
        const char* reached;
    } cases[] = {
        {0, "a0P0"}, {1, "b1P1"}, {2, "P2"}, {3, "P3"},
        {MOD_FOCUS_BOTH, "a0P0b1P1"},
        {MOD_FOCUS_TOOL, "t4"},
        {5, ""}, {6, ""}, {7, ""}, {32, ""}, {-1, ""},
    };
    for (auto& c : cases) {
        fake_calls.clear();
        mod_key_focus = c.focus;
        mod_input_to_focus();
        EXPECT_EQ(receivers(), c.reached) << c.focus;
    }
}

TEST_F(ModInputTest, FocusRefreshesTheGlobalPointerFromThePreview)
{
    preview_mode = 2;   // shows slot 1
    // This focus value reaches no receiver, so the refresh of x to 104, from view 4, cannot depend
    // on delivery.
    mod_key_focus = 32;
    mod_input_to_focus();
    EXPECT_EQ(mod_input.x, 104);
    preview_mode = 0;
}

TEST_F(ModInputTest, ClearResetsExactlyItsFields)
{
    mod_env before;
    // A non-zero pattern in every byte lets the final memcmp catch a field cleared by mistake as
    // well as one that was missed.
    memset(&before, 0x5A, sizeof before);
    memcpy(&mod_input, &before, sizeof before);
    mod_input_clear();

    mod_env expected;
    memcpy(&expected, &before, sizeof before);
    expected.kind = MOD_EVENT_NONE;
    expected.key = 0;
    expected.scan_code = 0;
    expected.wheel = 0;
    expected.enter = 0;
    memset(expected.joy_event, 0, sizeof expected.joy_event);
    EXPECT_EQ(memcmp(&mod_input, &expected, sizeof expected), 0);
}

}  // namespace
