/*
 * Drives app_gui_mouse one step at a time from a chosen win_mouse and checks where the mouse goes.
 * With the GUI shown, the pointer and a GUI event come first; then the position is mapped into
 * frame pixels for one target, picked from the big preview, a strip row or a quarter of the
 * four-way view. Position, grab and hover live in globals, so a step depends on the steps before
 * it until size_frame clears them. The LayerMouse tests call the engine's preview and layer-mouse
 * functions directly, without the fixture, and set the globals they need themselves.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/app_event.h"
#include "app/app_gui_mouse.h"
#include "app/engine_state.h"
#include "gui/gui_input.h"
#include "gui/gui_kit.h"
#include "gui/gui_preview.h"
#include "mixer/mixer.h"
#include "modules/mod_input.h"
#include "platform/plat_msg.h"
#include "tests/app/input_calls_fake.h"
#include "tests/show_words.h"

namespace {

using calls = std::vector<std::string>;

// Button bits for mouse() and step() only; mouse() turns them into the separate flags of
// win_mouse.
enum { LEFT = 1, RIGHT = 2, MIDDLE = 4 };

// The module input record as a mouse target saw it.
struct target_seen {
    int32_t target;
    // A copy, because the wheel entry in mod_input is back at 0 once the step has ended.
    mod_env env;
};
std::vector<target_seen> targets_seen;
// Copies too: the click flags, the wheel and the middle button are cleared in gui_input_state
// after the event.
std::vector<gui_input_state_rec> gui_seen;

class GuiMouse : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The fakes go in first, then two of them are replaced by versions that also keep the
        // record as it was at the moment of the call.
        input_calls_fake_install();
        app_input_calls.mouse_to_target = [](int32_t target) {
            input_calls.push_back("target " + std::to_string(target));
            targets_seen.push_back({target, mod_input});
        };
        app_input_calls.gui_input = [] {
            input_calls.push_back("gui_input " + std::to_string(gui_input_state.kind));
            gui_seen.push_back(gui_input_state);
        };
        targets_seen.clear();
        gui_seen.clear();
        // A 16:9 frame gives a big preview of 640 x 360 inside 640 x 480, so its picture starts at
        // y 60 and one preview pixel stands for three frame pixels.
        size_frame(1920, 1080);
        gui_width = 1280;
        gui_height = 720;
        gui_shown = 1;
        show_running = 1;
        preview_mode = 0;
        gui_preview_pos = 1;   // big preview at x 160..799
        gui_flag_f12 = 1;      // the layer strip at x 0..159
        topbar_cover[0] = topbar_cover[1] = 0;
        mixer_state.mouse_gen = {};
        engine_time_ms = 777;
    }

    void TearDown() override
    {
        input_calls_fake_remove();
        size_frame(640, 480);
        gui_width = gui_height = 0;
        gui_shown = 0;
        show_running = 0;
        preview_mode = 0;
        gui_preview_pos = 0;
        gui_flag_f12 = 0;
        topbar_cover[0] = topbar_cover[1] = 0;
        mixer_state.mouse_gen = {};
        engine_time_ms = 0;
    }

    // A new frame size: the preview is sized again at the next call.
    static void size_frame(int32_t w, int32_t h)
    {
        frame_width = w;
        frame_height = h;
        // The preview's height and top are kept in this record, so clearing it is what forces them
        // to be worked out again.
        gui_mouse_state = {};
        // No area holds the mouse. A grab left from an earlier case would make the other areas
        // ignore the next press.
        preview_grab = -1;
        preview_hover = 0;
        win_mouse = {};
        mod_input = {};
        mod_input.kind = MOD_EVENT_NONE;
    }

    static void mouse(int32_t x, int32_t y, int buttons = 0, int32_t wheel = 0)
    {
        // Writes win_mouse directly, without a message, so a test can set a position, buttons and
        // wheel in one go.
        win_mouse.x = x;
        win_mouse.y = y;
        win_mouse.left = (buttons & LEFT) ? 1 : 0;
        win_mouse.right = (buttons & RIGHT) ? 1 : 0;
        win_mouse.middle = (buttons & MIDDLE) ? 1 : 0;
        win_mouse.wheel = wheel;
        app_gui_mouse();
    }

    // The calls of one mouse step, the record cleared first.
    static calls step(int32_t x, int32_t y, int buttons = 0, int32_t wheel = 0)
    {
        // Only the logs are cleared. The last position, the buttons and the grab stay, which lets
        // a row of steps act as one drag.
        input_calls.clear();
        targets_seen.clear();
        gui_seen.clear();
        mouse(x, y, buttons, wheel);
        return input_calls;
    }
};

TEST_F(GuiMouse, PreviewSizeFollowsTheFrameShape)
{
    struct size_case {
        int32_t w, h, height, top;
    };
    // The height is 640 * h / w and the top (480 - height) / 2, both cut toward zero. 4096 x 2160
    // gives 337.5, so 337, and 143 / 2 gives 71. Frames taller than 4:3 get a negative top, such
    // as (480 - 512) / 2 = -16 for 720 x 576.
    const size_case cases[] = {
        {1920, 1080, 360, 60}, {640, 480, 480, 0},    {1280, 720, 360, 60},
        {800, 600, 480, 0},    {1024, 768, 480, 0},   {4096, 2160, 337, 71},
        {720, 576, 512, -16},  {16, 8192, 327680, -163600}, {8192, 16, 1, 239},
    };
    for (const size_case& c : cases) {
        size_frame(c.w, c.h);
        mouse(0, 0);
        EXPECT_EQ(gui_mouse_state.preview_height, c.height) << c.w << " x " << c.h;
        EXPECT_EQ(gui_mouse_state.preview_top, c.top) << c.w << " x " << c.h;
    }
}

TEST_F(GuiMouse, PreviewSizeIsTakenAtTheFirstCall)
{
    mouse(0, 0);
    // A changed frame alone does not resize the preview; 640 x 480 would otherwise give a height
    // of 480 and a top of 0.
    frame_width = 640;
    frame_height = 480;
    mouse(1, 1);
    EXPECT_EQ(gui_mouse_state.preview_height, 360);
    EXPECT_EQ(gui_mouse_state.preview_top, 60);
}

TEST_F(GuiMouse, BigPreviewAt1080)
{
    struct map_case {
        int32_t x, y;
        bool sent;
        int32_t fx, fy;
    };
    // A frame position is (x - 160) * 3 and (y - 60) * 3. The last x, 639 into the preview, gives
    // 1917, while the bottom edge at y 420 gives 1080, one past the last frame row.
    const map_case cases[] = {
        {160 + 320, 60, true, 960, 0},
        {160 + 320, 420, true, 960, 1080},   // the bottom edge is inside
        {160 + 320, 59, false, 0, 0},
        {160 + 320, 421, false, 0, 0},
        {160, 240, true, 0, 540},
        {160 + 639, 240, true, 1917, 540},
    };
    for (const map_case& c : cases) {
        SetUp();
        // -1 tells an entry that was never written from one that was mapped to 0.
        mod_input.view_x[0] = mod_input.view_y[0] = -1;
        calls seen = step(c.x, c.y, LEFT);
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        calls expected = {"pointer " + std::to_string(c.x) + "," + std::to_string(c.y), "gui_input 0"};
        if (c.sent)
            expected.insert(expected.end(), {"target 0", "fader 0"});
        EXPECT_EQ(seen, expected);
        EXPECT_EQ(mod_input.view_x[0], c.sent ? c.fx : -1);
        EXPECT_EQ(mod_input.view_y[0], c.sent ? c.fy : -1);
        EXPECT_EQ(mod_input.view_left[0], 1);   // buttons are stored in every case
        // The bars above and below the picture belong to the big preview as well: a press there
        // takes hover and grab although no target is called.
        EXPECT_EQ(preview_hover, 1);
        EXPECT_EQ(preview_grab, 0);
        TearDown();
    }
}

TEST_F(GuiMouse, ModuleSlotsAndTheCurrentFields)
{
    preview_mode = 2;   // slot 1
    // 64 and 36 preview pixels into the picture become 192 and 108 in the frame.
    step(160 + 64, 60 + 36, LEFT);
    ASSERT_EQ(targets_seen.size(), 1u);
    const target_seen& t = targets_seen[0];
    // Slot n is mouse target n + 3. Its entry is copied into the current fields before the target
    // is called, so the target can read x, y and left without knowing its own index.
    EXPECT_EQ(t.target, 4);
    EXPECT_EQ(t.env.kind, MOD_EVENT_POINTER);
    EXPECT_EQ(t.env.view_x[4], 192);
    EXPECT_EQ(t.env.view_y[4], 108);
    EXPECT_EQ(t.env.x, 192);
    EXPECT_EQ(t.env.y, 108);
    EXPECT_EQ(t.env.left, 1);
    EXPECT_EQ(input_calls.back(), "fader 4");
}

TEST_F(GuiMouse, HoverWithoutButtonsKeepsTheStoredPosition)
{
    // With the GUI shown, a move without a button still calls the target and the faders but must
    // not overwrite the position of the last press.
    mod_input.view_x[0] = 11;
    mod_input.view_y[0] = 22;
    EXPECT_EQ(step(400, 200), (calls{"pointer 400,200", "gui_input 0", "target 0", "fader 0"}));
    EXPECT_EQ(mod_input.view_x[0], 11);
    EXPECT_EQ(mod_input.view_y[0], 22);
    // Without the GUI the hover is mapped.
    gui_shown = 0;
    // The y has to differ from the step before, as an unchanged mouse does nothing. (400 - 160) *
    // 3 is 720 and (240 - 60) * 3 is 540.
    EXPECT_EQ(step(400, 240), (calls{"target 0", "fader 0"}));
    EXPECT_EQ(mod_input.view_x[0], 720);
    EXPECT_EQ(mod_input.view_y[0], 540);
}

TEST_F(GuiMouse, NothingHappensWithoutChange)
{
    // The button is still down in the second step, so neither the GUI nor the target hears a held
    // button that does not move.
    step(400, 200, LEFT);
    EXPECT_TRUE(step(400, 200, LEFT).empty());
}

TEST_F(GuiMouse, GuiEventsCarryClicksOnce)
{
    step(300, 300, LEFT, 2);
    ASSERT_EQ(gui_seen.size(), 1u);
    EXPECT_EQ(gui_seen[0].mouse_x, 300);
    EXPECT_EQ(gui_seen[0].left, 1);
    EXPECT_EQ(gui_seen[0].left_click, 1);
    EXPECT_EQ(gui_seen[0].right_click, 0);
    EXPECT_EQ(gui_seen[0].wheel, 2);
    // Clicks and wheel belong to one event. Left in the record, they would be seen again by the
    // next GUI event of another kind.
    EXPECT_EQ(gui_input_state.left_click, 0);
    EXPECT_EQ(gui_input_state.wheel, 0);
    EXPECT_EQ(win_mouse.wheel, 0);
    // Left is still held from the step before, so only the right button counts as a new click.
    step(301, 300, LEFT | RIGHT | MIDDLE);
    ASSERT_EQ(gui_seen.size(), 1u);
    EXPECT_EQ(gui_seen[0].left_click, 0);
    EXPECT_EQ(gui_seen[0].right_click, 1);
    EXPECT_EQ(gui_seen[0].middle, 1);
    EXPECT_EQ(gui_input_state.middle, 0);
}

// A quick click (a touchpad's tap) queues its press and its release before
// one frame takes them: that frame still sees the press, the next the
// release; a press still held is a click once.
TEST_F(GuiMouse, APressAndReleaseWithinOneFrameStillClick)
{
    struct click_case {
        uint32_t down, up, mk;
        // A pointer to member lets one loop check the flag that goes with the button.
        int32_t gui_input_state_rec::*click;   // null: the middle button (no click flag)
    };
    const click_case cases[] = {
        {PLAT_WM_LBUTTONDOWN, PLAT_WM_LBUTTONUP, PLAT_MK_LBUTTON, &gui_input_state_rec::left_click},
        {PLAT_WM_RBUTTONDOWN, PLAT_WM_RBUTTONUP, PLAT_MK_RBUTTON, &gui_input_state_rec::right_click},
        // The middle button's release reaches the show with the next move.
        {PLAT_WM_MBUTTONDOWN, PLAT_WM_MOUSEMOVE, PLAT_MK_MBUTTON, nullptr},
    };
    for (const click_case& c : cases) {
        SCOPED_TRACE(testing::Message() << "button " << std::hex << c.mk);
        size_frame(1920, 1080);
        // A step without buttons first, so that the position is known and the press is the only
        // change to come.
        step(300, 300);
        gui_seen.clear();
        app_handle_event(7, c.down, c.mk, plat_pack_xy(300, 300));
        app_handle_event(7, c.up, 0, plat_pack_xy(300, 300));
        app_gui_mouse();
        ASSERT_EQ(gui_seen.size(), 1u);
        if (c.click)
            EXPECT_EQ(gui_seen[0].*c.click, 1);
        // The sum also catches a second button that was set along with the right one.
        EXPECT_EQ(gui_seen[0].left + gui_seen[0].right + gui_seen[0].middle, 1);
        gui_seen.clear();
        // No new message arrives before this call: the release was held back from the frame that
        // showed the press. The third call then finds nothing left to report.
        app_gui_mouse();
        ASSERT_EQ(gui_seen.size(), 1u) << "the release comes with the next frame";
        EXPECT_EQ(gui_seen[0].left + gui_seen[0].right + gui_seen[0].middle, 0);
        gui_seen.clear();
        app_gui_mouse();
        EXPECT_TRUE(gui_seen.empty());
    }
    // Held over two frames: one click, then nothing new.
    app_handle_event(7, PLAT_WM_LBUTTONDOWN, PLAT_MK_LBUTTON, plat_pack_xy(300, 300));
    gui_seen.clear();
    app_gui_mouse();
    app_gui_mouse();
    ASSERT_EQ(gui_seen.size(), 1u);
    EXPECT_EQ(gui_seen[0].left_click, 1);
}

// The windowed show's GUI takes the mouse; the full-screen show, whose only
// display has the output, has no GUI to take it.
TEST_F(GuiMouse, TheWindowedMainScreenTakesTheMouseWithoutAGuiDisplay)
{
    {
        // The braces end these display roles before the next ones are set.
        show_word_roles fs("fs");
        step(300, 300, LEFT);
    }
    EXPECT_TRUE(gui_seen.empty());
    {
        show_word_roles win("win");
        // The position and the button both differ from the step before, since the check needs an
        // event to be sent.
        step(310, 300, 0);
    }
    ASSERT_EQ(gui_seen.size(), 1u);
    EXPECT_EQ(gui_seen[0].mouse_x, 310);
}

TEST_F(GuiMouse, PointerWrapsAndClamps)
{
    // A negative coordinate has the GUI size added once before it is clamped: -10 + 1280 is 1270,
    // and -1 + 720 is 719, which is cut to 715. The limits are 4 below the width and 5 below the
    // height. -5000 stays negative after the addition and ends at 0.
    EXPECT_EQ(step(-10, 100)[0], "pointer 1270,100");
    EXPECT_EQ(step(5000, 100)[0], "pointer 1276,100");
    EXPECT_EQ(step(100, -1)[0], "pointer 100,715");
    EXPECT_EQ(step(100, 9000)[0], "pointer 100,715");
    EXPECT_EQ(step(-5000, -5000)[0], "pointer 0,0");
}

TEST_F(GuiMouse, StripRowsAt640x480)
{
    size_frame(640, 480);
    struct strip_case {
        int32_t y;
        int32_t target, fy;
    };
    // Four rows of 120 pixels run from target 6 at the top to target 3 at the bottom. At this
    // frame size a strip pixel stands for four frame pixels, so y 130 is 10 into the second row
    // and gives 40.
    const strip_case cases[] = {{0, 6, 0}, {119, 6, 476}, {120, 5, 0}, {130, 5, 40}, {250, 4, 40}, {479, 3, 476}};
    for (const strip_case& c : cases) {
        size_frame(640, 480);
        // The list ends with the target: a strip row calls no faders, unlike the big preview.
        EXPECT_EQ(step(80, c.y, LEFT), (calls{"pointer 80," + std::to_string(c.y), "gui_input 0",
                                              "target " + std::to_string(c.target)}))
            << c.y;
        EXPECT_EQ(mod_input.view_x[c.target], 320);
        EXPECT_EQ(mod_input.view_y[c.target], c.fy);
        EXPECT_EQ(preview_hover, 2);
        // The grab value is the target plus 10, from 16 for the top row down to 13 for the bottom
        // one.
        EXPECT_EQ(preview_grab, 16 - (6 - c.target));
    }
}

TEST_F(GuiMouse, StripMarginsAt1080)
{
    // Without the GUI there are no pointer or GUI calls, so an empty list means that no target was
    // called.
    gui_shown = 0;
    // Rows are 90 high, starting 15 below each 120-pixel step.
    EXPECT_TRUE(step(40, 14, LEFT).empty());
    EXPECT_EQ(step(40, 15, LEFT), (calls{"target 6"}));
    EXPECT_EQ(mod_input.view_x[6], 480);
    EXPECT_EQ(mod_input.view_y[6], 0);
    EXPECT_EQ(step(40, 104, LEFT), (calls{"target 6"}));
    EXPECT_EQ(mod_input.view_y[6], 1068);
    EXPECT_TRUE(step(40, 105, LEFT).empty());
}

TEST_F(GuiMouse, StripNeedsTheShowRunning)
{
    show_running = 0;
    // This puts the big preview at x 0, so that it lies under the strip's place and can take the
    // press.
    gui_preview_pos = 0;
    step(80, 240, LEFT);
    EXPECT_EQ(preview_hover, 1);   // the big preview takes it
    ASSERT_EQ(targets_seen.size(), 1u);
    EXPECT_EQ(targets_seen[0].target, 0);
}

TEST_F(GuiMouse, StripOnlyWhileTheLayerPreviewsAreOn)
{
    gui_preview_pos = 0;
    preview_mode = 2;   // slot 1
    gui_flag_f12 = 0;
    step(80, 300, LEFT);
    EXPECT_EQ(preview_hover, 1) << "the big preview's left edge is the big preview's";
    ASSERT_EQ(targets_seen.size(), 1u);
    EXPECT_EQ(targets_seen[0].target, 4);
    // The preview starts at x 0 here: 80 * 3 is 240 and (300 - 60) * 3 is 720.
    EXPECT_EQ(mod_input.view_x[4], 240);
    EXPECT_EQ(mod_input.view_y[4], 720);
    // The release ends the big preview's grab; with the button still down the strip would ignore
    // the mouse.
    step(80, 300);
    gui_flag_f12 = 1;
    step(80, 300, LEFT);
    EXPECT_EQ(preview_hover, 2);
    ASSERT_EQ(targets_seen.size(), 1u);
    EXPECT_EQ(targets_seen[0].target, 4) << "row 2 of the strip";
    // The same point now lies in a strip picture that starts at y 255: 80 * 12 is 960 and 45 * 12
    // is 540.
    EXPECT_EQ(mod_input.view_x[4], 960);
    EXPECT_EQ(mod_input.view_y[4], 540);
}

TEST_F(GuiMouse, DragFromBigPreviewIntoStripIsIgnored)
{
    gui_shown = 0;
    step(400, 240, LEFT);
    EXPECT_EQ(preview_grab, 0);
    // The hover follows the mouse into the strip, but the grab still belongs to the big preview,
    // so no target is called until a new press.
    EXPECT_TRUE(step(80, 240, LEFT).empty());
    EXPECT_EQ(preview_hover, 2);
    EXPECT_TRUE(step(80, 260, LEFT).empty());
    EXPECT_TRUE(step(80, 260).empty());   // released: the grab ends
    EXPECT_EQ(preview_grab, -1);
    EXPECT_EQ(step(80, 260, LEFT), (calls{"target 4"}));
}

TEST_F(GuiMouse, StripRowHoldsTheGrab)
{
    gui_shown = 0;
    size_frame(640, 480);
    step(80, 10, LEFT);
    EXPECT_EQ(preview_grab, 16);
    EXPECT_TRUE(step(80, 130, LEFT).empty());   // the next row waits
    EXPECT_TRUE(step(400, 240, LEFT).empty());  // so does the big preview
    EXPECT_EQ(preview_hover, 1);
    // Back on the row that holds the grab, the drag goes on without a new press.
    EXPECT_EQ(step(80, 20, LEFT), (calls{"target 6"}));
}

TEST_F(GuiMouse, FourWayView)
{
    size_frame(640, 480);
    struct quarter_case {
        int32_t x, y;
        uint8_t rctrl, ralt;
        int32_t target, fx, fy;
    };
    // Each quarter is 320 x 240 at half the frame size, so 100 pixels into a quarter map to 200.
    // The bottom right one shows target 0, target 2 while right Ctrl is held and target 1 with
    // right Alt; with both held, Ctrl wins.
    const quarter_case cases[] = {
        {100, 100, 0, 0, 4, 200, 200}, {420, 100, 0, 0, 5, 200, 200}, {100, 340, 0, 0, 3, 200, 200},
        {420, 340, 0, 0, 0, 200, 200}, {420, 340, 1, 0, 2, 200, 200}, {420, 340, 0, 1, 1, 200, 200},
        {420, 340, 1, 1, 2, 200, 200}, {639, 479, 0, 0, 0, 638, 478},
    };
    for (const quarter_case& c : cases) {
        size_frame(640, 480);
        preview_mode = 7;
        gui_preview_pos = 0;
        // The strip needs a running show. Otherwise it would lie over x 0..159 and take the
        // presses at x 100.
        show_running = 0;
        gui_shown = 0;
        // Set after size_frame, which clears mod_input and the modifiers with it.
        mod_input.ctrl_right = c.rctrl;
        mod_input.alt_right = c.ralt;
        step(c.x, c.y, LEFT);
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y << " ctrl " << (int)c.rctrl << " alt " << (int)c.ralt);
        ASSERT_EQ(targets_seen.size(), 1u);
        EXPECT_EQ(targets_seen[0].target, c.target);
        EXPECT_EQ(mod_input.view_x[c.target], c.fx);
        EXPECT_EQ(mod_input.view_y[c.target], c.fy);
        // The current fields come from the quarter's target.
        EXPECT_EQ(targets_seen[0].env.x, c.fx);
        EXPECT_EQ(input_calls.back(), "fader " + std::to_string(c.target));
    }
}

TEST_F(GuiMouse, FourWayLetterboxAt1080)
{
    preview_mode = 7;
    gui_shown = 0;
    // Quarter pictures: 320 wide, 180 high, 30 below each quarter's top.
    EXPECT_TRUE(step(160 + 10, 29, LEFT).empty());
    EXPECT_EQ(step(160 + 10, 30, LEFT), (calls{"target 4", "fader 4"}));
    EXPECT_EQ(mod_input.view_y[4], 0);
    // The button is held since the first step, yet the move from one quarter to another reaches
    // the new target: the quarters share the big preview's grab. 180 lines into the picture times
    // 6 gives 1080, so the bottom edge is inside here too.
    EXPECT_EQ(step(160 + 10, 240 + 210, LEFT), (calls{"target 3", "fader 3"}));
    EXPECT_EQ(mod_input.view_y[3], 1080);
}

TEST_F(GuiMouse, CoverViewsAndOutsideStopTheBigPreview)
{
    // A set cover flag keeps the big preview from taking the mouse; the GUI still gets it.
    topbar_cover[1] = 1;
    EXPECT_EQ(step(400, 240, LEFT), (calls{"pointer 400,240", "gui_input 0"}));
    EXPECT_EQ(preview_hover, 0);
    topbar_cover[1] = 0;
    step(400, 240);
    EXPECT_EQ(preview_hover, 1);
    // x 800 and y 480 are the first positions outside the preview's 640 x 480 area.
    EXPECT_EQ(step(800, 240, LEFT), (calls{"pointer 800,240", "gui_input 0"}));
    EXPECT_EQ(preview_hover, 0);
    EXPECT_EQ(step(400, 480, LEFT), (calls{"pointer 400,480", "gui_input 0"}));
    EXPECT_EQ(preview_hover, 0);
}

TEST_F(GuiMouse, MiddleButtonIsRecorded)
{
    // A change of the middle button is logged with the engine time, after the GUI event and before
    // the target is called.
    EXPECT_EQ(step(400, 240, MIDDLE),
              (calls{"pointer 400,240", "gui_input 0", "event 777 mouse_wheel_button 1 1", "target 0", "fader 0"}));
    EXPECT_EQ(mod_input.view_middle[0], 1);
    // The release alone counts as a change. The button entry is stored even when a move without a
    // button keeps the old position.
    EXPECT_EQ(step(400, 240),
              (calls{"pointer 400,240", "gui_input 0", "event 777 mouse_wheel_button 0 1", "target 0", "fader 0"}));
    EXPECT_EQ(mod_input.view_middle[0], 0);
}

TEST_F(GuiMouse, WheelReachesTheTargetOnce)
{
    preview_mode = 1;   // slot 0
    step(400, 240, 0, -2);
    ASSERT_EQ(targets_seen.size(), 1u);
    // The target sees the wheel both in its own entry and in the current field. Afterwards the
    // entry and win_mouse are back at 0, so the next frame does not turn it again.
    EXPECT_EQ(targets_seen[0].env.view_wheel[3], -2);
    EXPECT_EQ(targets_seen[0].env.wheel, -2);
    EXPECT_EQ(mod_input.view_wheel[3], 0);
    EXPECT_EQ(win_mouse.wheel, 0);
}

TEST(LayerMouse, PreviewModeMap)
{
    // Indexed by mode: modes 1 to 4 are the slots at targets 3 to 6, and mode 7, the four-way
    // view, has no single target and gives -1. Modes above 8 fall back to 1, as 255 shows below.
    const int32_t expected[] = {0, 3, 4, 5, 6, 1, 2, -1, 7, 1, 1};
    for (int mode = 0; mode < 11; mode++) {
        preview_mode = (uint8_t)mode;
        EXPECT_EQ(engine_preview_layer(), expected[mode]) << mode;
    }
    preview_mode = 255;
    EXPECT_EQ(engine_preview_layer(), 1);
    preview_mode = 0;
}

TEST(LayerMouse, LayersThePreviewsShow)
{
    struct shown_case {
        uint8_t mode, strip;
        const char* layers;   // '1' for each of layers 0..3 the previews show
    };
    // Layers count from 0 here, where mouse targets count them from 3, so mode 1 shows layer 0.
    // The four-way view has no quarter for layer 3, and the strip shows the four layers in either
    // mode tried.
    const shown_case cases[] = {{0, 0, "0000"}, {1, 0, "1000"}, {2, 0, "0100"}, {3, 0, "0010"}, {4, 0, "0001"},
                                {5, 0, "0000"}, {6, 0, "0000"}, {7, 0, "1110"}, {8, 0, "0000"}, {9, 0, "0000"},
                                {0, 1, "1111"}, {7, 1, "1111"}};
    for (const shown_case& c : cases) {
        preview_mode = c.mode;
        gui_flag_f12 = c.strip;
        std::string got;
        for (int32_t layer = 0; layer < 4; layer++)
            got += engine_layer_previewed(layer) ? '1' : '0';
        EXPECT_EQ(got, c.layers) << "mode " << (int)c.mode << " strip " << (int)c.strip;
        // A layer number out of range is not previewed, even while the strip is on.
        EXPECT_FALSE(engine_layer_previewed(-1));
        EXPECT_FALSE(engine_layer_previewed(4));
    }
    preview_mode = 0;
    gui_flag_f12 = 0;
}

TEST(LayerMouse, CopiesTheTargetsEntries)
{
    mixer_state.mouse_gen = {};
    mod_env rec{};
    rec.view_x[5] = -7;
    rec.view_y[5] = 99999;
    // More than one bit is set to tell the two results apart: the function returns the entry as it
    // stands, while the current field ends up as 1.
    rec.view_left[5] = 0x101;
    rec.view_right[5] = 1;
    rec.view_wheel[5] = -3;
    rec.view_middle[5] = 1;
    EXPECT_EQ(engine_layer_mouse(&rec, 5), 0x101);
    // At rest the generator leaves the position unclamped.
    EXPECT_EQ(rec.x, -7);
    EXPECT_EQ(rec.y, 99999);
    EXPECT_EQ(rec.left, 1);
    EXPECT_EQ(rec.right, 1);
    EXPECT_EQ(rec.wheel, -3);
    EXPECT_EQ(rec.middle, 1);
}

TEST(LayerMouse, GeneratorShiftsAndClamps)
{
    frame_width = 640;
    frame_height = 480;
    struct gen_case {
        int32_t out_a, out_b, x, y, ex, ey;
    };
    // One output that is not 0 turns on clamping for both axes: with out_b at 0 the y of -7 still
    // becomes 0. The limits are 0 and the frame size less 1, so 639 + 1 stays 639. The two last
    // rows would overflow a 32-bit sum: 2147483647 + 100 has to end at 639 and not wrap to a
    // negative position.
    const gen_case cases[] = {
        {10, 0, 100, 100, 110, 100},   {0, -20, 100, 100, 100, 80},     {1, 0, 639, 479, 639, 479},
        {-500, 0, 100, -7, 0, 0},      {0, 1, 99999, 100, 639, 101},    {2147483647, 0, 100, 0, 639, 0},
        {-2147483647 - 1, 1, 100, 2147483647, 0, 479},
    };
    for (const gen_case& c : cases) {
        mixer_state.mouse_gen.out_a = c.out_a;
        mixer_state.mouse_gen.out_b = c.out_b;
        mod_env rec{};
        rec.view_x[2] = c.x;
        rec.view_y[2] = c.y;
        engine_layer_mouse(&rec, 2);
        EXPECT_EQ(rec.x, c.ex) << c.out_a << " " << c.out_b;
        EXPECT_EQ(rec.y, c.ey) << c.out_a << " " << c.out_b;
    }
    mixer_state.mouse_gen = {};
}

TEST(LayerMouse, CurrentPreviewTarget)
{
    mod_env rec{};
    rec.view_x[7] = 17;
    rec.view_left[7] = 1;
    preview_mode = 8;
    // -1 asks for the target of the current preview, which is 7 in mode 8.
    EXPECT_EQ(engine_layer_mouse(&rec, -1), 1);
    EXPECT_EQ(rec.x, 17);
    // The four-way view and targets that are none leave the record alone.
    preview_mode = 7;
    // A marker: a target that is none returns 0 and must leave the current fields as they were.
    rec.x = 55;
    EXPECT_EQ(engine_layer_mouse(&rec, -1), 0);
    EXPECT_EQ(engine_layer_mouse(&rec, 8), 0);
    EXPECT_EQ(engine_layer_mouse(&rec, -2), 0);
    EXPECT_EQ(rec.x, 55);
    preview_mode = 0;
}

}  // namespace
