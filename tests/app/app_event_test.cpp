/*
 * Feeds window messages one at a time to app_handle_event and checks what they leave in win_mouse,
 * app_focus_time and app_minimised. Display releases, recreations and GUI events go to the
 * installed fake, which logs them as strings in input_calls, so a test can compare both the calls
 * and their order. The state is global: the fixture sets it before a test and resets most of it
 * after. A loop over cases that can minimise the app calls SetUp again for each case.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/app_event.h"
#include "app/app_windows.h"
#include "app/engine_state.h"
#include "gui/gui_input.h"
#include "gui/gui_kit.h"
#include "platform/plat_msg.h"
#include "tests/app/input_calls_fake.h"

namespace {

using calls = std::vector<std::string>;

class QueuedEvents : public ::testing::Test {
protected:
    void SetUp() override
    {
        input_calls_fake_install();
        win_mouse = {};
        gui_input_state = {};
        gui_shown = 0;
        gui_only = 0;
        gui_windowed = 0;
        gui_ready = 0;
        app_minimised = 0;
        display_primary_role = DISPLAY_ROLE_GUI;
        display_secondary_role = DISPLAY_ROLE_OUTPUT;
        // With the focus time at 0 the last activation lies 10000 ms back, so a kill-focus is past
        // the 500 ms guard unless a test moves one of the two times.
        engine_time_ms = 10000;
        app_focus_time = 0;
    }

    void TearDown() override
    {
        input_calls_fake_remove();
        app_minimised = 0;
        gui_shown = 0;
        gui_ready = 0;
        display_primary_role = DISPLAY_ROLE_NONE;
        display_secondary_role = DISPLAY_ROLE_NONE;
        engine_time_ms = 0;
    }

    static void event(uint32_t message, uint32_t wparam, int32_t lparam)
    {
        app_handle_event(7, message, wparam, lparam);
    }

    static void kill_focus()
    {
        event(PLAT_WM_KILLFOCUS, 0, 0);
    }
};

TEST_F(QueuedEvents, MouseMessagesSetPositionAndButtons)
{
    struct mouse_case {
        uint32_t message, wparam;
        int32_t x, y;
        win_mouse_rec expected;
    };
    // The buttons come from the wparam mask, not from the message: a right press with both mask
    // bits sets left and right, and a left release that carries only Shift clears the three
    // buttons. The expected fields are x, y, wheel, left, right, middle.
    const mouse_case cases[] = {
        {PLAT_WM_MOUSEMOVE, 0, 100, 200, {100, 200, 0, 0, 0, 0}},
        {PLAT_WM_LBUTTONDOWN, PLAT_MK_LBUTTON, 5, 6, {5, 6, 0, 1, 0, 0}},
        {PLAT_WM_RBUTTONDOWN, PLAT_MK_RBUTTON | PLAT_MK_LBUTTON, 5, 6, {5, 6, 0, 1, 1, 0}},
        {PLAT_WM_MBUTTONDOWN, PLAT_MK_MBUTTON, 5, 6, {5, 6, 0, 0, 0, 1}},
        {PLAT_WM_LBUTTONUP, PLAT_MK_SHIFT, 5, 6, {5, 6, 0, 0, 0, 0}},
        {PLAT_WM_RBUTTONDBLCLK, PLAT_MK_RBUTTON, 1, 2, {1, 2, 0, 0, 1, 0}},
        // Outside the window while captured: negative client positions stay negative.
        {PLAT_WM_MOUSEMOVE, PLAT_MK_LBUTTON, -10, -3, {-10, -3, 0, 1, 0, 0}},
        {PLAT_WM_MOUSEMOVE, 0, -32768, 32767, {-32768, 32767, 0, 0, 0, 0}},
    };
    for (const mouse_case& c : cases) {
        win_mouse = {};
        win_mouse.wheel = 4;
        event(c.message, c.wparam, plat_pack_xy(c.x, c.y));
        win_mouse_rec e = c.expected;
        e.wheel = 4;   // the wheel is not touched
        SCOPED_TRACE(testing::Message() << "message " << std::hex << c.message);
        EXPECT_EQ(win_mouse.x, e.x);
        EXPECT_EQ(win_mouse.y, e.y);
        EXPECT_EQ(win_mouse.wheel, e.wheel);
        EXPECT_EQ(win_mouse.left, e.left);
        EXPECT_EQ(win_mouse.right, e.right);
        EXPECT_EQ(win_mouse.middle, e.middle);
    }
}

TEST_F(QueuedEvents, WheelStepsTruncateTowardZero)
{
    // Pairs of raw delta and expected steps, 120 to a step. -119 must give 0, which a rounding
    // down would turn into -1.
    const int32_t deltas[][2] = {{120, 1}, {119, 0}, {60, 0}, {-120, -1}, {-119, 0}, {-240, -2}, {360, 3}};
    for (const auto& d : deltas) {
        win_mouse = {3, 4, 0, 1, 0, 1};
        // The delta travels in the high word, so -120 goes in as 0xFF88 and its sign has to be
        // recovered. The right button and the position 900,900 are there to be ignored.
        event(PLAT_WM_MOUSEWHEEL, (uint32_t)(d[0] & 0xFFFF) << 16 | PLAT_MK_RBUTTON, plat_pack_xy(900, 900));
        EXPECT_EQ(win_mouse.wheel, d[1]) << d[0];
        // Position and buttons stay as the last mouse message left them.
        EXPECT_EQ(win_mouse.x, 3);
        EXPECT_EQ(win_mouse.y, 4);
        EXPECT_EQ(win_mouse.left, 1);
        EXPECT_EQ(win_mouse.right, 0);
        EXPECT_EQ(win_mouse.middle, 1);
    }
}

TEST_F(QueuedEvents, OtherMessagesAreIgnored)
{
    win_mouse = {1, 2, 3, 1, 1, 1};
    event(0x0003, 0, plat_pack_xy(50, 60));   // a window move
    event(PLAT_WM_SYSCOMMAND, PLAT_SC_CLOSE, 0);
    EXPECT_EQ(win_mouse.x, 1);
    EXPECT_EQ(win_mouse.wheel, 3);
    EXPECT_TRUE(input_calls.empty());
}

TEST_F(QueuedEvents, ApplicationCommandsGoToTheShownGui)
{
    // The whole high word is kept, device bit included: 0x8000 | 14 arrives as 0x800E.
    const int32_t lparam = (int32_t)((0x8000u | 14u) << 16);   // play/pause from a mouse button
    event(PLAT_WM_APPCOMMAND, 0, lparam);
    // With the GUI hidden the command is dropped, not kept for later: showing the GUI yields one
    // call for the second event only.
    EXPECT_TRUE(input_calls.empty());
    gui_shown = 1;
    event(PLAT_WM_APPCOMMAND, 0, lparam);
    EXPECT_EQ(input_calls, (calls{"gui_input 3"}));
    EXPECT_EQ(gui_input_state.app_command, 0x800E);
}

TEST_F(QueuedEvents, KillFocusGuards)
{
    struct guard_case {
        const char* name;
        int32_t since_activation;
        uint32_t wparam;
        int32_t lparam;
        uint8_t minimised;
        bool releases;
    };
    // A release needs at least 500 ms since the activation, wparam and lparam both 0, and an app
    // that is not yet minimised. At time 10000 the first case sets the focus time to 9501, one
    // millisecond too recent.
    const guard_case cases[] = {
        {"499 ms after activation", 499, 0, 0, 0, false},
        {"500 ms after activation", 500, 0, 0, 0, true},
        {"focus to another window", 5000, 3, 0, 0, false},
        {"lparam set", 5000, 0, 1, 0, false},
        {"already minimised", 5000, 0, 0, 1, false},
    };
    for (const guard_case& c : cases) {
        // Starting over matters here: a case that releases leaves app_minimised at 1, which would
        // stop the next one.
        SetUp();
        app_focus_time = engine_time_ms - c.since_activation;
        app_minimised = c.minimised;
        event(PLAT_WM_KILLFOCUS, c.wparam, c.lparam);
        SCOPED_TRACE(c.name);
        EXPECT_EQ(input_calls, c.releases ? calls{"release 0"} : calls{});
        EXPECT_EQ(app_minimised.load(), c.releases || c.minimised ? 1 : 0);
        TearDown();
    }
}

TEST_F(QueuedEvents, KillFocusBeforeAnyActivationReleases)
{
    // At -1 the distance is 600 + 1 = 601 ms, so a start without activation does not hold the
    // release back.
    app_focus_time = -1;
    engine_time_ms = 600;
    kill_focus();
    EXPECT_EQ(app_minimised.load(), 1);
}

TEST_F(QueuedEvents, KillFocusReleasesOnlyGuiDisplays)
{
    struct role_case {
        int32_t primary, secondary;
        uint8_t windowed, only;
        calls expected;
    };
    // Only displays with the GUI role are released, 0 being the primary and 1 the secondary.
    // Windowed or GUI-only operation keeps the displays, yet the app still counts as minimised.
    const role_case cases[] = {
        {DISPLAY_ROLE_GUI, DISPLAY_ROLE_OUTPUT, 0, 0, {"release 0"}},
        {DISPLAY_ROLE_OUTPUT, DISPLAY_ROLE_GUI, 0, 0, {"release 1"}},
        {DISPLAY_ROLE_GUI, DISPLAY_ROLE_GUI, 0, 0, {"release 0", "release 1"}},
        {DISPLAY_ROLE_OUTPUT, DISPLAY_ROLE_NONE, 0, 0, {}},
        {DISPLAY_ROLE_GUI, DISPLAY_ROLE_OUTPUT, 1, 0, {}},
        {DISPLAY_ROLE_GUI, DISPLAY_ROLE_OUTPUT, 0, 1, {}},
    };
    for (const role_case& c : cases) {
        SetUp();
        display_primary_role = c.primary;
        display_secondary_role = c.secondary;
        gui_windowed = c.windowed;
        gui_only = c.only;
        kill_focus();
        EXPECT_EQ(input_calls, c.expected) << c.primary << " " << c.secondary << " " << (int)c.windowed << " "
                                           << (int)c.only;
        EXPECT_EQ(app_minimised.load(), 1);
        TearDown();
    }
    // TearDown leaves these two flags alone, and the last case set gui_only.
    gui_windowed = 0;
    gui_only = 0;
}

TEST_F(QueuedEvents, TwoKillFocusEventsReleaseOnce)
{
    // The first event sets app_minimised, and that flag stops the second.
    kill_focus();
    kill_focus();
    EXPECT_EQ(input_calls, (calls{"release 0"}));
}

TEST_F(QueuedEvents, ActivationAfterReleaseRecreates)
{
    kill_focus();
    engine_time_ms = 12345;
    event(PLAT_WM_ACTIVATE, 1, 0);
    EXPECT_EQ(input_calls, (calls{"release 0", "recreate gui"}));
    EXPECT_EQ(app_focus_time, 12345);

    // The second round differs in gui_ready alone: once it is set, the activation brings back the
    // output after the GUI.
    SetUp();
    gui_ready = 1;
    kill_focus();
    event(PLAT_WM_ACTIVATE, 1, 0);
    EXPECT_EQ(input_calls, (calls{"release 0", "recreate gui", "recreate output"}));
}

TEST_F(QueuedEvents, ClickActivationOnlyRestoresFocus)
{
    kill_focus();
    engine_time_ms = 20000;
    // With wparam 2 the minimised flag is cleared and the time stamped, but no display is
    // recreated.
    event(PLAT_WM_ACTIVATE, 2, 0);
    EXPECT_EQ(input_calls, (calls{"release 0"}));
    EXPECT_EQ(app_minimised.load(), 0);
    EXPECT_EQ(app_focus_time, 20000);
}

TEST_F(QueuedEvents, ActivationWhileRunningOnlyStampsTheTime)
{
    event(PLAT_WM_ACTIVATE, 1, 0);
    event(PLAT_WM_ACTIVATE, 0, 0);
    EXPECT_TRUE(input_calls.empty());
    EXPECT_EQ(app_focus_time, engine_time_ms);
    // A kill-focus right after the activation is ignored.
    kill_focus();
    EXPECT_EQ(app_minimised.load(), 0);
}

TEST_F(QueuedEvents, RestoreRecreatesGuiDisplaysOnly)
{
    // Set so that a recreated output would show in the log: unlike an activation, the restore
    // command brings back the GUI only.
    gui_ready = 1;
    event(PLAT_WM_SYSCOMMAND, PLAT_SC_RESTORE, 0);   // not minimised: nothing
    EXPECT_TRUE(input_calls.empty());
    EXPECT_EQ(app_focus_time, 0);
    kill_focus();
    engine_time_ms = 30000;
    event(PLAT_WM_SYSCOMMAND, PLAT_SC_RESTORE, 0);
    EXPECT_EQ(input_calls, (calls{"release 0", "recreate gui"}));
    EXPECT_EQ(app_focus_time, 30000);
}

}  // namespace
