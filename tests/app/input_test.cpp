/*
 * Checks how keys and window messages reach the frame code. The keyboard hook and the two window
 * procedures record into a key buffer and an event queue, which app_take_keys and app_take_events
 * empty, and they raise shared flags such as run_state, screenshot_request and gui_full_redraw.
 * Tests call these entry points directly with made-up records and then look at the buffers and
 * flags, which the fixture resets around each test. One test near the end records on a second
 * thread to check the hand-over itself.
 */
#include <gtest/gtest.h>

#include <mutex>
#include <vector>

#include "app/app_input.h"
#include "app/app_keyboard_hook.h"
#include "app/app_shell.h"
#include "app/app_windows.h"
#include "app/engine_state.h"
#include "config/confman.h"
#include "gui/gui_kit.h"
#include "modules/mod_input.h"
#include "platform/plat_msg.h"
#include "platform/plat_thread.h"

namespace {

struct Input : ::testing::Test {
    void SetUp() override
    {
        app_shell_clear();
        confman_clear();
        gui_windowed.store(0);
        // The usual case is a full-screen show that is up and running. Tests about the start or
        // about the windowed GUI change these two flags themselves.
        show_ready.store(1);
        gui_full_redraw.store(0);
        screenshot_request.store(0);
    }
    void TearDown() override
    {
        app_shell_clear();
        confman_clear();
        gui_windowed.store(0);
    }
};

plat_key_record rec(uint32_t vk, uint32_t scan, uint32_t flags)
{
    return plat_key_record{vk, scan, flags, 0, 0};
}

intptr_t hook(uint32_t vk, uint32_t scan = 0, uint32_t flags = 0)
{
    plat_key_record r = rec(vk, scan, flags);
    // The message is derived from the flags, so the two agree on press or release. The hook's
    // result is 1 when the key is kept from the system.
    uint32_t up = flags & PLAT_KEY_UP;
    return app_keyboard_hook(0, up ? PLAT_WM_KEYUP : PLAT_WM_KEYDOWN, &r);
}

std::vector<key_event> take_keys()
{
    key_event keys[KEY_BUFFER_SIZE];
    // Taking also empties the buffer, so a second call returns only what was recorded since.
    int32_t n = app_take_keys(keys);
    return std::vector<key_event>(keys, keys + n);
}

TEST_F(Input, HookRecordsKeysWhileInFront)
{
    hook('A', 0x1E, 0);
    hook('A', 0x1E, PLAT_KEY_UP);
    hook(0xA3, 0x11D, PLAT_KEY_EXTENDED | 0x10);   // extra bits above the low four are cut
    auto keys = take_keys();
    ASSERT_EQ(keys.size(), 3u);
    EXPECT_EQ(keys[0].down, 1);
    EXPECT_EQ(keys[0].vk, 'A');
    EXPECT_EQ(keys[0].scan, 0x1E);
    EXPECT_EQ(keys[1].down, 0);
    EXPECT_EQ(keys[1].flags, 0) << "the released bit is above the low four";
    EXPECT_EQ(keys[2].scan, 0x1D) << "low 8 bits of the scan code";
    EXPECT_EQ(keys[2].flags, 1);
    // The last-key values keep the whole scan code, where the buffered event above keeps only
    // 0x11D & 0xFF = 0x1D.
    EXPECT_EQ(last_key_vk.load(), 0xA3);
    EXPECT_EQ(last_key_scan.load(), 0x11D);

    // While another program is in front keys stay out of the buffer, but the last-key values still
    // follow them.
    app_inactive.store(1);
    hook('B', 0x30, 0);
    EXPECT_TRUE(take_keys().empty()) << "another program is in front";
    EXPECT_EQ(hook('B', 0x30, 0), 1) << "full screen without app_switch_on: still swallowed";
    EXPECT_EQ(last_key_vk.load(), 'B');
}

TEST_F(Input, AltTabIsNeverRecorded)
{
    // Only Tab together with the Alt flag is left out. The plain Tab after it is recorded, which
    // leaves one event with flags 0.
    hook(PLAT_VK_TAB, 0x0F, PLAT_KEY_ALTDOWN);
    hook(PLAT_VK_TAB, 0x0F, 0);
    auto keys = take_keys();
    ASSERT_EQ(keys.size(), 1u);
    EXPECT_EQ(keys[0].flags, 0);
    EXPECT_EQ(last_key_vk.load(), PLAT_VK_TAB);
}

TEST_F(Input, KeyBufferHoldsOneHundredTwentyEight)
{
    // Five more than fit: the first 128 are kept and the later ones dropped. The last one kept has
    // i = 127, and 127 % 26 = 23 makes it X.
    for (int i = 0; i < KEY_BUFFER_SIZE + 5; i++)
        hook('A' + i % 26, 0x10, 0);
    hook(PLAT_VK_SNAPSHOT, 0x37, PLAT_KEY_EXTENDED);
    EXPECT_EQ(screenshot_request.load(), 1) << "special keys still act with a full buffer";
    auto keys = take_keys();
    ASSERT_EQ(keys.size(), (size_t)KEY_BUFFER_SIZE);
    EXPECT_EQ(keys[127].vk, 'A' + 127 % 26);
    hook('Q', 0x10, 0);
    EXPECT_EQ(take_keys().size(), 1u) << "room again after the hand-over";
}

TEST_F(Input, PrintScreenRequestsOnPressOnly)
{
    // The release goes first, while the request is still 0, so a request made by it could not hide
    // behind the press.
    hook(PLAT_VK_SNAPSHOT, 0x37, PLAT_KEY_EXTENDED | PLAT_KEY_UP);
    EXPECT_EQ(screenshot_request.load(), 0);
    hook(PLAT_VK_SNAPSHOT, 0x37, PLAT_KEY_EXTENDED);
    EXPECT_EQ(screenshot_request.load(), 1);
}

TEST_F(Input, EscapeOnceReadyIsLeftToTheKeyActions)
{
    hook(PLAT_VK_ESCAPE, 0x01, 0);
    hook(PLAT_VK_ESCAPE, 0x01, PLAT_KEY_UP);
    EXPECT_EQ(run_state.load(), RUN_STATE_RUNNING);
    EXPECT_EQ(take_keys().size(), 2u) << "recorded for the key actions";
}

TEST_F(Input, EscapeDuringStartAbortsTheRun)
{
    show_ready.store(0);
    hook(PLAT_VK_ESCAPE, 0x01, 0);
    EXPECT_EQ(run_state.load(), RUN_STATE_QUIT);
    EXPECT_EQ(app_start_aborted.load(), 1);
    EXPECT_EQ(esc_abort_count, 1);
    // run_state is already RUN_STATE_QUIT here, as in the next test, but this time the quit came
    // from an aborted start, so the release is counted too.
    hook(PLAT_VK_ESCAPE, 0x01, PLAT_KEY_UP);
    EXPECT_EQ(esc_abort_count, 2) << "counted, press and release";
}

TEST_F(Input, EscapeAfterAQuitAbortsNothing)
{
    // The release of the Esc that quit the show may come after the engine
    // shut down (show_ready back at 0): the run still ends normally.
    run_state.store(RUN_STATE_QUIT);
    show_ready.store(0);
    hook(PLAT_VK_ESCAPE, 0x01, PLAT_KEY_UP);
    EXPECT_EQ(app_start_aborted.load(), 0);
    EXPECT_EQ(esc_abort_count, 0);
}

TEST_F(Input, WhichKeysTheSystemStillSees)
{
    const uint32_t ALT = PLAT_KEY_ALTDOWN;
    // With a windowed GUI the Windows keys are swallowed outside setup, F12 in setup, and F4 only
    // together with Alt. In full screen the keys tried are all swallowed until app_switch_on is
    // set; then Alt+Tab, Alt+Esc and the left Windows key still are, while the others, even
    // Alt+F4, go through.
    struct {
        uint8_t windowed, setup, app_switch;
        uint32_t vk, flags;
        intptr_t swallowed;
    } cases[] = {
        {1, 0, 0, PLAT_VK_LWIN, 0, 1},
        {1, 0, 0, PLAT_VK_RWIN, 0, 1},
        {1, 1, 0, PLAT_VK_LWIN, 0, 0},
        {1, 1, 0, PLAT_VK_F12, 0, 1},
        {1, 0, 0, PLAT_VK_F4, ALT, 1},
        {1, 0, 0, PLAT_VK_F4, 0, 0},
        {1, 0, 0, PLAT_VK_TAB, ALT, 0},   // the windowed GUI lets Alt+Tab through
        {1, 0, 0, 'A', 0, 0},
        {0, 0, 0, 'A', 0, 1},
        {0, 0, 0, PLAT_VK_TAB, ALT, 1},
        {0, 0, 1, PLAT_VK_TAB, ALT, 1},
        {0, 0, 1, PLAT_VK_ESCAPE, ALT, 1},
        {0, 0, 1, PLAT_VK_LWIN, 0, 1},
        {0, 0, 1, PLAT_VK_ESCAPE, 0, 0},
        {0, 0, 1, 'A', 0, 0},
        {0, 0, 1, PLAT_VK_F4, ALT, 0},
    };
    for (auto& c : cases) {
        // A row without the switch must not inherit app_switch_on from the row before.
        confman_clear();
        if (c.app_switch)
            confman_add_line("app_switch_on");
        gui_windowed.store(c.windowed);
        setup_mode.store(c.setup);
        EXPECT_EQ(hook(c.vk, 0, c.flags), c.swallowed)
            << "vk " << c.vk << " windowed " << (int)c.windowed << " setup " << (int)c.setup << " switch "
            << (int)c.app_switch;
    }
}

// The window procedures are called directly, and the messages sent here get by without a real
// window.
plat_window* fake_window = (plat_window*)nullptr;

TEST_F(Input, QueueHoldsOneThousandTwentyFour)
{
    // lparam carries the running number, so entry 1023 can be told from the dropped event with
    // 5000.
    for (int i = 0; i < INPUT_QUEUE_SIZE; i++) {
        EXPECT_TRUE(app_input_has_room());
        EXPECT_EQ(app_show_wndproc(fake_window, PLAT_WM_MOUSEMOVE, 0, i), 0);
    }
    EXPECT_FALSE(app_input_has_room());
    EXPECT_EQ(app_show_wndproc(fake_window, PLAT_WM_MOUSEMOVE, 0, 5000), 0) << "the 1025th is dropped";
    input_event taken[INPUT_QUEUE_SIZE];
    ASSERT_EQ(app_take_events(taken), INPUT_QUEUE_SIZE);
    EXPECT_EQ(taken[1023].lparam, 1023);
    EXPECT_TRUE(app_input_has_room());
    // Taking the events frees the whole queue at once, so the next one lands at the start again.
    app_show_wndproc(fake_window, PLAT_WM_LBUTTONDOWN, 1, 77);
    ASSERT_EQ(app_take_events(taken), 1);
    EXPECT_EQ(taken[0].message, (uint32_t)PLAT_WM_LBUTTONDOWN);
    EXPECT_EQ(taken[0].lparam, 77) << "stored from index 0 again";
}

TEST_F(Input, ShowWindowRecordsOnlyOnceReady)
{
    show_ready.store(0);
    app_show_wndproc(fake_window, PLAT_WM_MOUSEMOVE, 0, 1);
    // Before the show is ready even a close request and an erase are ignored: no question about
    // quitting and no redraw.
    app_show_wndproc(fake_window, PLAT_WM_SYSCOMMAND, PLAT_SC_CLOSE, 0);
    app_show_wndproc(fake_window, PLAT_WM_ERASEBKGND, 0, 0);
    EXPECT_EQ(input_queue.count.load(), 0);
    EXPECT_EQ(run_state.load(), RUN_STATE_RUNNING);
    EXPECT_EQ(gui_full_redraw.load(), 0);
}

TEST_F(Input, ShowWindowMessages)
{
    // Middle button presses are queued, its releases and double clicks are not. A system command
    // must equal PLAT_SC_RESTORE exactly; with its lowest bit set it is ignored. Key messages stay
    // out of this queue, since the keyboard hook records keys. Erase and move only ask for a full
    // redraw, and 1 is returned for the cursor message alone.
    struct {
        uint32_t message, wparam;
        int queued;
        int32_t result;
        uint8_t redraw;
    } cases[] = {
        {PLAT_WM_MOUSEMOVE, 0, 1, 0, 0},
        {PLAT_WM_LBUTTONDOWN, 1, 1, 0, 0},
        {PLAT_WM_RBUTTONDBLCLK, 2, 1, 0, 0},
        {PLAT_WM_MBUTTONDOWN, 0x10, 1, 0, 0},
        {PLAT_WM_MBUTTONUP, 0, 0, 0, 0},
        {PLAT_WM_MBUTTONDBLCLK, 0, 0, 0, 0},
        {PLAT_WM_MOUSEWHEEL, 120u << 16, 1, 0, 0},
        {PLAT_WM_ACTIVATE, 1, 1, 0, 0},
        {PLAT_WM_KILLFOCUS, 0, 1, 0, 0},
        {PLAT_WM_APPCOMMAND, 0, 1, 0, 0},
        {PLAT_WM_SYSCOMMAND, PLAT_SC_RESTORE, 1, 0, 0},
        {PLAT_WM_SYSCOMMAND, PLAT_SC_RESTORE | 1, 0, 0, 0},
        {PLAT_WM_KEYDOWN, 'A', 0, 0, 0},
        {PLAT_WM_SYSKEYDOWN, 'A', 0, 0, 0},
        {PLAT_WM_CHAR, 'a', 0, 0, 0},
        {PLAT_WM_ERASEBKGND, 0, 0, 0, 1},
        {PLAT_WM_MOVE, 0, 0, 0, 1},
        {PLAT_WM_SETCURSOR, 0, 0, 1, 0},
    };
    for (auto& c : cases) {
        gui_full_redraw.store(0);
        EXPECT_EQ(app_show_wndproc(fake_window, c.message, c.wparam, 9), c.result) << std::hex << c.message;
        // Emptied for each row, so n counts the events of this one message.
        input_event taken[INPUT_QUEUE_SIZE];
        int32_t n = app_take_events(taken);
        EXPECT_EQ(n, c.queued) << std::hex << c.message;
        // With nothing taken the array holds no valid event, so it must not be read.
        if (n) {
            EXPECT_EQ(taken[0].wparam, c.wparam);
        }
        EXPECT_EQ(gui_full_redraw.load(), c.redraw) << std::hex << c.message;
    }
}

TEST_F(Input, CloseAsksUnlessFastquit)
{
    app_show_wndproc(fake_window, PLAT_WM_SYSCOMMAND, PLAT_SC_CLOSE, 0);
    EXPECT_EQ(run_state.load(), RUN_STATE_ASK_QUIT);
    run_state.store(RUN_STATE_QUIT);
    app_show_wndproc(fake_window, PLAT_WM_SYSCOMMAND, PLAT_SC_CLOSE, 0);
    EXPECT_EQ(run_state.load(), RUN_STATE_QUIT) << "a decided quit is not turned back into a question";
    // Set back by hand, because a quit already decided would hide whether fastquit skips the
    // question.
    run_state.store(RUN_STATE_RUNNING);
    confman_add_line("fastquit");
    app_show_wndproc(fake_window, PLAT_WM_SYSCOMMAND, PLAT_SC_CLOSE, 0);
    EXPECT_EQ(run_state.load(), RUN_STATE_QUIT);
}

TEST_F(Input, SetupWindowMessages)
{
    show_ready.store(0);   // the setup window does not wait for readiness
    // Unlike the show window, the setup window queues the mouse alone: of these four messages the
    // activation and the app command are not recorded, nor is the middle button's release.
    EXPECT_EQ(app_gui_wndproc(fake_window, PLAT_WM_MOUSEMOVE, 0, 3), 0);
    EXPECT_EQ(app_gui_wndproc(fake_window, PLAT_WM_MBUTTONUP, 0, 3), 0);
    EXPECT_EQ(app_gui_wndproc(fake_window, PLAT_WM_ACTIVATE, 1, 0), 0);
    EXPECT_EQ(app_gui_wndproc(fake_window, PLAT_WM_APPCOMMAND, 0, 0), 0);
    EXPECT_EQ(input_queue.count.load(), 1) << "mouse only";
    EXPECT_EQ(app_gui_wndproc(fake_window, PLAT_WM_SETCURSOR, 0, 0), 1);
    EXPECT_EQ(app_gui_wndproc(fake_window, PLAT_WM_ERASEBKGND, 0, 0), 0);
    EXPECT_EQ(gui_full_redraw.load(), 1);
    app_gui_wndproc(fake_window, PLAT_WM_SYSCOMMAND, PLAT_SC_RESTORE, 0);
    EXPECT_EQ(run_state.load(), RUN_STATE_RUNNING);
    app_gui_wndproc(fake_window, PLAT_WM_SYSCOMMAND, PLAT_SC_CLOSE, 0);
    EXPECT_EQ(run_state.load(), RUN_STATE_QUIT) << "the setup window quits at once";
}

TEST_F(Input, DroppedFilesAreGivenBack)
{
    // The drop's handle travels in wparam. Index 0xFFFFFFFF is the query for the number of files,
    // as in the Windows drop calls, and 0 afterwards shows that the handle was released.
    uint32_t drop = plat_drop_new("/tmp/a.zrs");
    ASSERT_NE(drop, 0u);
    app_show_wndproc(fake_window, PLAT_WM_DROPFILES, drop, 0);
    EXPECT_EQ(plat_drop_file(drop, 0xFFFFFFFFu, nullptr, 0), 0u);
    drop = plat_drop_new("/tmp/b.zrs");
    app_gui_wndproc(fake_window, PLAT_WM_DROPFILES, drop, 0);
    EXPECT_EQ(plat_drop_file(drop, 0xFFFFFFFFu, nullptr, 0), 0u) << "also where nobody takes the drop";
}

TEST_F(Input, MonitorsBeyondTheEighthEntryAreIgnored)
{
    // Entry 0 is filled beforehand, so the callback has seven places left. i = 0 goes to entry 1
    // and i = 6, with its left edge at 600, to entry 7; i = 7 and 8 find no room and change
    // nothing.
    monitor_rects.rects[0] = {0, 0, 1024, 768};
    monitor_rects.count = 1;
    for (int i = 0; i < 9; i++) {
        plat_rect r{i * 100, 0, i * 100 + 100, 50};
        EXPECT_EQ(app_monitor_enum_cb(&r, nullptr), 1) << "enumeration goes on";
    }
    EXPECT_EQ(monitor_rects.count, MONITOR_RECTS_MAX);
    EXPECT_EQ(monitor_rects.rects[0].right, 1024);
    EXPECT_EQ(monitor_rects.rects[7].left, 600) << "the seventh real monitor";
}

TEST_F(Input, FocusRestoreClearsModifiersAndTheMinimisedState)
{
    // Keys are not recorded while another program is in front, so a modifier released there would
    // otherwise seem held for good. The last key itself is kept.
    mod_input.ctrl = mod_input.alt_left = mod_input.shift = 1;
    mod_input.modifiers = 0x25;
    mod_input.key = 'K';
    app_focus_restore();
    EXPECT_EQ(mod_input.ctrl, 0);
    EXPECT_EQ(mod_input.alt_left, 0);
    EXPECT_EQ(mod_input.shift, 0);
    EXPECT_EQ(mod_input.modifiers, 0);
    EXPECT_EQ(mod_input.key, 'K');
    // Zeroed so that the value checked below comes from the second call, the one that ends the
    // minimised state.
    gui_full_repaint = 0;
    app_minimised.store(1);
    app_focus_restore();
    EXPECT_EQ(app_minimised.load(), 0);
    EXPECT_EQ(gui_full_repaint, gui_repaint_count);
}

TEST_F(Input, RecreateWithWindowedGuiStillRestoresFocus)
{
    // Also with the windowed GUI the recreate has to get as far as the focus restore, seen here by
    // the cleared minimised flag.
    gui_windowed.store(1);
    app_minimised.store(1);
    disp_recreate();
    EXPECT_EQ(app_minimised.load(), 0);
}

// The hand-over between a recording thread and the frame thread: nothing
// recorded is lost or torn, and the order stays.
int record_events(void* arg)
{
    int n = *(int*)arg;
    for (int i = 0; i < n; i++) {
        for (;;) {
            // The lock covers the check for room and the write together, and it is let go between
            // tries instead of being held while waiting for room.
            std::lock_guard<plat_mutex> hold(msg_lock);
            if (app_input_has_room()) {
                // wparam and lparam hold the number and its complement, so an event mixed from two
                // writes would not match.
                app_queue_event(7, PLAT_WM_MOUSEMOVE, (uint32_t)i, ~i);
                break;
            }
        }
        // The number is split over two bytes: i = 0x1234 puts 0x34 into scan and 0x12 into vk.
        // With n at 20000 it fits into 16 bits.
        key_event k{1, (uint8_t)i, 0, (uint8_t)(i >> 8)};
        // A full buffer refuses the key, so it is offered again until the other thread has made
        // room; giving up here would lose it.
        while (!app_record_key(&k)) {
        }
    }
    return 0;
}

TEST_F(Input, ThreadHandOverLosesNothing)
{
    int n = 20000;
    plat_thread t{};
    ASSERT_EQ(plat_thread_start(&t, record_events, &n), 0);
    int events = 0, keys = 0;
    static input_event taken[INPUT_QUEUE_SIZE];
    key_event taken_keys[KEY_BUFFER_SIZE];
    // Both counters run on across the batches, so each entry is checked against its place in the
    // whole sequence and a lost, doubled or swapped one fails at once.
    while (events < n || keys < n) {
        int32_t e = app_take_events(taken);
        for (int32_t i = 0; i < e; i++, events++) {
            ASSERT_EQ(taken[i].wparam, (uint32_t)events);
            ASSERT_EQ(taken[i].lparam, ~events);
        }
        int32_t k = app_take_keys(taken_keys);
        for (int32_t i = 0; i < k; i++, keys++)
            ASSERT_EQ(taken_keys[i].scan | (taken_keys[i].vk << 8), keys & 0xFFFF);
    }
    EXPECT_EQ(plat_thread_join(&t), 0);
    EXPECT_EQ(events, n);
    EXPECT_EQ(keys, n);
}

}  // namespace
