/*
 * Checks windows, the message pump, event translation, dropped files and message boxes on SDL's
 * dummy driver, so no screen is needed. Windows are made with a procedure that notes its calls in
 * a shared list under a lock; tests push or translate SDL events and then read that list or the
 * translated messages. Two tests run a worker thread against the main one: creating a window needs
 * the main thread to keep pumping, while messages for that window wait until the worker pumps. The
 * last test changes the environment to see which drivers video starts on.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <atomic>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "platform/plat_clock.h"
#include "platform/plat_event.h"
#include "platform/plat_main.h"
#include "platform/plat_msg.h"
#include "platform/plat_thread.h"
#include "platform/plat_window.h"

namespace {

// One call of the window procedure. It keeps the window's id instead of its handle, and the thread
// the call ran on, which is what the thread test compares.
struct seen_msg {
    uint32_t window;
    uint32_t message;
    uint32_t wparam;
    int32_t lparam;
    std::thread::id thread;
};

// Filled by every window made with record_proc and emptied in SetUp, so a test starts without the
// calls of the one before.
std::vector<seen_msg> seen;
// Needed because the procedure also runs on worker threads. It is not recursive: a test must let
// go of it before it pumps, or record_proc would block on it.
std::mutex seen_lock;

int32_t record_proc(plat_window* w, uint32_t message, uint32_t wparam, int32_t lparam)
{
    std::lock_guard<std::mutex> hold(seen_lock);
    seen.push_back({plat_window_id(w), message, wparam, lparam, std::this_thread::get_id()});
    return 0;
}

// The pump asks this before it takes an event from SDL; always yes means a pass is never held back
// for lack of room.
int room_always()
{
    return 1;
}

// Windows on SDL's dummy driver: real SDL windows, no screen.
class Window : public ::testing::Test {
protected:
    // The driver must be named before video starts, since SDL reads the variable while it
    // initialises.
    void SetUp() override
    {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        ASSERT_EQ(plat_video_init(), 0);
        std::lock_guard<std::mutex> hold(seen_lock);
        seen.clear();
    }
    void TearDown() override { plat_video_quit(); }

    // Needed because SDL's events carry SDL's window id, not the one plat_window_id gives. Only
    // ids 1 to 255 are tried; 0 means not found, as SDL gives no window that id.
    uint32_t sdl_id(plat_window* w)
    {
        // The SDL window behind ours: the one whose id maps back to it.
        for (uint32_t id = 1; id < 256; id++)
            if (plat_window_from_sdl(id) == w)
                return id;
        return 0;
    }
};

TEST_F(Window, CreateGivesStableIdsAndClampsTinySizes)
{
    // A width and height of -1 are raised to 1 x 1, as the size check below shows; b keeps the 320
    // x 200 it asked for.
    plat_window* a = plat_window_create("a", 0, 0, -1, -1, PLAT_WIN_VISIBLE | PLAT_WIN_POPUP, record_proc);
    plat_window* b = plat_window_create("b", 10, 20, 320, 200, 0, record_proc);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(plat_window_id(a), plat_window_id(b));
    EXPECT_EQ(plat_window_from_id(plat_window_id(b)), b);
    int32_t w = 0, h = 0;
    ASSERT_EQ(plat_window_client_size(a, &w, &h), 0);
    EXPECT_EQ(w, 1);
    EXPECT_EQ(h, 1);
    ASSERT_EQ(plat_window_client_size(b, &w, &h), 0);
    EXPECT_EQ(w, 320);
    EXPECT_EQ(h, 200);
    EXPECT_TRUE(plat_window_shown(a));
    // b was created without PLAT_WIN_VISIBLE, so it exists but stays hidden.
    EXPECT_FALSE(plat_window_shown(b));
    plat_window_set_title(b, "new title");
    char title[32];
    ASSERT_EQ(plat_window_title(b, title, sizeof title), 0);
    EXPECT_STREQ(title, "new title");
    plat_window_destroy(b);
    EXPECT_FALSE(plat_window_alive(b));
    plat_window_set_title(b, "ignored");   // a stale handle is harmless
    // Id 0 stands for no window in both directions: a null handle gives 0, and 0 gives null. An id
    // that belongs to no window also gives null.
    EXPECT_EQ(plat_window_id(nullptr), 0u);
    EXPECT_EQ(plat_window_from_id(0), nullptr);
    EXPECT_EQ(plat_window_from_id(100000), nullptr);
}

// Thread body; arg points to where the new handle goes. The creation is carried out by the main
// thread, so this thread depends on the other one pumping.
int create_from_thread(void* arg)
{
    plat_window** out = (plat_window**)arg;
    *out = plat_window_create("engine-made", 0, 0, 64, 48, 0, record_proc);
    plat_window_set_title(*out, "renamed by its thread");
    return 0;
}

// The main thread must pump until the worker is done and only then join: joining first would wait
// for a thread that itself waits for the main thread. The loop is bounded at 10000 passes of about
// a millisecond.
TEST_F(Window, ThreadCreatesWindowThroughTheMainThread)
{
    plat_window* made = nullptr;
    plat_thread t{};
    ASSERT_EQ(plat_thread_start(&t, create_from_thread, &made), 0);
    // The main thread carries out the creation on its passes.
    for (int i = 0; i < 10000 && !plat_thread_finished(&t); i++) {
        plat_pump(room_always);
        plat_sleep_ms(1);
    }
    ASSERT_EQ(plat_thread_join(&t), 0);
    ASSERT_NE(made, nullptr);
    // One more round for whatever the thread handed over after the last pump, before the title is
    // read.
    plat_main_service();
    char title[64];
    ASSERT_EQ(plat_window_title(made, title, sizeof title), 0);
    EXPECT_STREQ(title, "renamed by its thread");
    // The window belongs to the thread that asked for it, although the main thread did the work.
    EXPECT_FALSE(plat_window_owned_here(made));
}

// Handshake between the test and its worker. The phase is 0 until the window is made, then 1, or
// -1 if creation failed; the test sets 2 to let the worker pump.
struct own_window_run {
    std::atomic<int> phase{0};
    std::atomic<plat_window*> window{nullptr};
};

int pump_own_messages(void* arg)
{
    own_window_run* run = (own_window_run*)arg;
    // The handle is stored before the phase changes, so whoever sees phase 1 also finds the
    // window. The worker then sleeps without pumping, which keeps the message waiting until the
    // test has looked.
    run->window.store(plat_window_create("worker", 0, 0, 32, 32, 0, record_proc));
    run->phase.store(run->window.load() ? 1 : -1);
    while (run->phase.load() == 1)
        plat_sleep_ms(1);
    plat_pump(room_always);   // the messages the main thread kept for us
    return 0;
}

// The messages the run's window received (SDL may bring others of its own to
// other windows while the whole test program runs).
std::vector<seen_msg> seen_by(plat_window* w)
{
    // Copied under the lock, so the caller can examine the result while holding nothing.
    std::vector<seen_msg> mine;
    std::lock_guard<std::mutex> hold(seen_lock);
    for (const seen_msg& m : seen)
        if (m.window == plat_window_id(w) && m.message == PLAT_WM_MOUSEMOVE)
            mine.push_back(m);
    return mine;
}

TEST_F(Window, ThreadWindowMessagesRunOnTheCreatingThread)
{
    own_window_run run;
    plat_thread t{};
    ASSERT_EQ(plat_thread_start(&t, pump_own_messages, &run), 0);
    // Pumping lets the worker's creation go through. The loop also ends on -1, which the assertion
    // after it turns into a failure instead of a hang.
    while (run.phase.load() == 0)
        plat_pump(room_always);
    ASSERT_EQ(run.phase.load(), 1);
    plat_msg m{run.window.load(), PLAT_WM_MOUSEMOVE, 0, plat_pack_xy(3, 4)};
    // Delivered from the main thread to a window of the worker: the procedure must not run here,
    // so the list is still empty until phase 2.
    plat_deliver(&m);
    EXPECT_TRUE(seen_by(run.window.load()).empty()) << "kept for the creating thread";
    run.phase.store(2);
    // After the join the worker's pump is over, so the message must have arrived exactly once.
    ASSERT_EQ(plat_thread_join(&t), 0);
    std::vector<seen_msg> mine = seen_by(run.window.load());
    ASSERT_EQ(mine.size(), 1u);
    EXPECT_EQ(mine[0].lparam, (4 << 16) | 3);
    EXPECT_NE(mine[0].thread, std::this_thread::get_id());
}

// Translation of SDL's events: one case per event kind.
TEST_F(Window, EventsBecomeWindowMessages)
{
    // The window stands at (100, 50), yet the messages below carry the event's own coordinates:
    // positions are relative to the window.
    plat_window* w = plat_window_create("t", 100, 50, 200, 100, PLAT_WIN_VISIBLE, record_proc);
    ASSERT_NE(w, nullptr);
    uint32_t sid = sdl_id(w);
    ASSERT_NE(sid, 0u);
    // Room for two messages, since losing the focus yields a pair.
    plat_msg out[2];

    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.windowID = sid;
    e.motion.x = -5;
    e.motion.y = 7;
    e.motion.state = SDL_BUTTON_LMASK | SDL_BUTTON_MMASK;
    ASSERT_EQ(plat_translate_event(&e, out), 1);
    EXPECT_EQ(out[0].w, w);
    EXPECT_EQ(out[0].message, (uint32_t)PLAT_WM_MOUSEMOVE);
    // The mask keeps just the bits of the three mouse buttons, so other flags in wparam do not
    // matter.
    EXPECT_EQ(out[0].wparam & 0x13, (uint32_t)(PLAT_MK_LBUTTON | PLAT_MK_MBUTTON));
    // -5 is stored as 0xFFFB; without the cast to 16 signed bits it would read as 65531.
    EXPECT_EQ((int16_t)(out[0].lparam & 0xFFFF), -5) << "x sign-extends from the low 16 bits";
    EXPECT_EQ(out[0].lparam >> 16, 7);

    // The order of the rows matters, because the held buttons carry over from event to event. The
    // motion above left the left and middle ones down; right down gives all three, right up leaves
    // two, middle up leaves the left, left up none. A press with a click count of 2 becomes a
    // double click.
    struct {
        uint8_t button, down, clicks;
        uint32_t message, held;
    } buttons[] = {
        {SDL_BUTTON_RIGHT, 1, 1, PLAT_WM_RBUTTONDOWN, PLAT_MK_LBUTTON | PLAT_MK_RBUTTON | PLAT_MK_MBUTTON},
        {SDL_BUTTON_RIGHT, 0, 1, PLAT_WM_RBUTTONUP, PLAT_MK_LBUTTON | PLAT_MK_MBUTTON},
        {SDL_BUTTON_MIDDLE, 0, 1, PLAT_WM_MBUTTONUP, PLAT_MK_LBUTTON},
        {SDL_BUTTON_LEFT, 0, 1, PLAT_WM_LBUTTONUP, 0},
        {SDL_BUTTON_LEFT, 1, 2, PLAT_WM_LBUTTONDBLCLK, PLAT_MK_LBUTTON},
        {SDL_BUTTON_MIDDLE, 1, 1, PLAT_WM_MBUTTONDOWN, PLAT_MK_LBUTTON | PLAT_MK_MBUTTON},
    };
    for (auto& b : buttons) {
        SDL_Event be{};
        be.type = b.down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        be.button.windowID = sid;
        be.button.button = b.button;
        be.button.clicks = b.clicks;
        be.button.x = 12;
        be.button.y = 34;
        ASSERT_EQ(plat_translate_event(&be, out), 1);
        EXPECT_EQ(out[0].message, b.message);
        EXPECT_EQ(out[0].wparam & 0x13, b.held) << std::hex << b.message;
        EXPECT_EQ(out[0].lparam, (34 << 16) | 12);
    }

    SDL_Event x1{};
    x1.type = SDL_MOUSEBUTTONDOWN;
    x1.button.windowID = sid;
    x1.button.button = SDL_BUTTON_X1;
    ASSERT_EQ(plat_translate_event(&x1, out), 1);
    EXPECT_EQ(out[0].message, (uint32_t)PLAT_WM_APPCOMMAND);
    // Made unsigned before the shift, so a set top bit is not spread into the upper half.
    EXPECT_EQ((uint32_t)out[0].lparam >> 16, (uint32_t)(PLAT_APPCOMMAND_BROWSER_BACKWARD | PLAT_FAPPCOMMAND_MOUSE));

    // One wheel step is 120, so -2 gives -240; a flipped wheel reverses the sign. The delta sits
    // in the upper half of wparam as a signed 16-bit number.
    struct {
        int32_t y;
        uint32_t direction;
        int16_t delta;
    } wheels[] = {{1, SDL_MOUSEWHEEL_NORMAL, 120}, {-2, SDL_MOUSEWHEEL_NORMAL, -240}, {1, SDL_MOUSEWHEEL_FLIPPED, -120}};
    for (auto& wh : wheels) {
        SDL_Event we{};
        we.type = SDL_MOUSEWHEEL;
        we.wheel.windowID = sid;
        we.wheel.y = wh.y;
        we.wheel.direction = wh.direction;
        ASSERT_EQ(plat_translate_event(&we, out), 1);
        EXPECT_EQ(out[0].message, (uint32_t)PLAT_WM_MOUSEWHEEL);
        EXPECT_EQ((int16_t)(out[0].wparam >> 16), wh.delta);
    }
    // Only x is set and y stays 0: a sideways turn gives no message.
    SDL_Event sideways{};
    sideways.type = SDL_MOUSEWHEEL;
    sideways.wheel.windowID = sid;
    sideways.wheel.x = 1;
    EXPECT_EQ(plat_translate_event(&sideways, out), 0);

    struct {
        uint8_t event;
        int count;
        uint32_t message, wparam;
    } windows[] = {
        {SDL_WINDOWEVENT_FOCUS_GAINED, 1, PLAT_WM_ACTIVATE, 1},
        {SDL_WINDOWEVENT_RESTORED, 1, PLAT_WM_SYSCOMMAND, PLAT_SC_RESTORE},
        {SDL_WINDOWEVENT_CLOSE, 1, PLAT_WM_SYSCOMMAND, PLAT_SC_CLOSE},
        {SDL_WINDOWEVENT_EXPOSED, 1, PLAT_WM_ERASEBKGND, 0},
        {SDL_WINDOWEVENT_MOVED, 1, PLAT_WM_MOVE, 0},
        {SDL_WINDOWEVENT_ENTER, 1, PLAT_WM_SETCURSOR, plat_window_id(w)},
        {SDL_WINDOWEVENT_RESIZED, 0, 0, 0},
    };
    for (auto& c : windows) {
        SDL_Event ev{};
        ev.type = SDL_WINDOWEVENT;
        ev.window.windowID = sid;
        ev.window.event = c.event;
        ASSERT_EQ(plat_translate_event(&ev, out), c.count) << (int)c.event;
        // With a count of 0 nothing new was written, and out still holds the message of the case
        // before.
        if (c.count) {
            EXPECT_EQ(out[0].message, c.message);
            EXPECT_EQ(out[0].wparam, c.wparam);
        }
    }
    SDL_Event lost{};
    lost.type = SDL_WINDOWEVENT;
    lost.window.windowID = sid;
    lost.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    // The order is fixed: deactivation first, then the loss of the focus.
    ASSERT_EQ(plat_translate_event(&lost, out), 2);
    EXPECT_EQ(out[0].message, (uint32_t)PLAT_WM_ACTIVATE);
    EXPECT_EQ(out[0].wparam, 0u);
    EXPECT_EQ(out[1].message, (uint32_t)PLAT_WM_KILLFOCUS);
    EXPECT_EQ(out[1].wparam, 0u) << "the focus went to no window of ours";

    SDL_Event stray{};
    stray.type = SDL_MOUSEMOTION;
    stray.motion.windowID = 9999;
    EXPECT_EQ(plat_translate_event(&stray, out), 0) << "events of unknown windows are dropped";
}

TEST_F(Window, DroppedFilesReachOnlyWindowsThatAcceptThem)
{
    plat_window* w = plat_window_create("d", 0, 0, 10, 10, 0, record_proc);
    uint32_t sid = sdl_id(w);
    plat_msg out[2];
    SDL_Event e{};
    e.type = SDL_DROPFILE;
    e.drop.windowID = sid;
    // SDL leaves freeing this text to the receiver of the event, so it comes from SDL's allocator,
    // and the second event gets a fresh copy instead of the pointer already handed over.
    e.drop.file = SDL_strdup("/tmp/set.zrs");
    EXPECT_EQ(plat_translate_event(&e, out), 0);
    plat_window_accept_drops(w);
    e.drop.file = SDL_strdup("/tmp/set.zrs");
    ASSERT_EQ(plat_translate_event(&e, out), 1);
    ASSERT_EQ(out[0].message, (uint32_t)PLAT_WM_DROPFILES);
    uint32_t drop = out[0].wparam;
    // The index 0xFFFFFFFF asks for the number of files instead of a name.
    EXPECT_EQ(plat_drop_file(drop, 0xFFFFFFFFu, nullptr, 0), 1u);
    char path[8];
    // Eight bytes hold seven characters and the terminator; the result counts the characters
    // copied, not the full length of 12.
    EXPECT_EQ(plat_drop_file(drop, 0, path, sizeof path), 7u);
    EXPECT_STREQ(path, "/tmp/se") << "cut to the buffer";
    // The only file has index 0, so index 1 yields nothing.
    EXPECT_EQ(plat_drop_file(drop, 1, path, sizeof path), 0u);
    plat_drop_finish(drop);
    EXPECT_EQ(plat_drop_file(drop, 0xFFFFFFFFu, nullptr, 0), 0u);
    uint32_t later = plat_drop_new("/tmp/other");
    ASSERT_NE(later, 0u);
    plat_drop_finish(drop);   // finishing the old handle again leaves the new drop alone
    EXPECT_EQ(plat_drop_file(later, 0xFFFFFFFFu, nullptr, 0), 1u);
    plat_drop_finish(later);
}

TEST_F(Window, DropSlotsRunOutWithoutHarm)
{
    std::vector<uint32_t> drops;
    // Takes drops until the handle is 0, which means no slot is left. The bound of 1000 stops the
    // loop if that never came.
    for (;;) {
        uint32_t d = plat_drop_new("x");
        if (!d)
            break;
        drops.push_back(d);
        ASSERT_LT(drops.size(), 1000u);
    }
    EXPECT_GE(drops.size(), 1u);
    for (uint32_t d : drops)
        plat_drop_finish(d);
    // Finishing the drops gave their slots back, so a new one is possible again.
    uint32_t again = plat_drop_new("x");
    EXPECT_NE(again, 0u);
    plat_drop_finish(again);
}

// How many more times room_counted says yes; set it right before the pump. With 3 it agrees three
// times, and refusals lower it further, so it ends below 0.
int room_for = 0;
int room_counted()
{
    return room_for-- > 0;
}

TEST_F(Window, PumpLeavesEventsInSdlQueueWhileThereIsNoRoom)
{
    plat_window* w = plat_window_create("p", 0, 0, 10, 10, 0, record_proc);
    uint32_t sid = sdl_id(w);
    plat_pump(room_always);   // whatever the creation queued
    {
        // Held only in this block: the pump below calls record_proc, which takes the same lock.
        std::lock_guard<std::mutex> hold(seen_lock);
        seen.clear();
    }
    for (int i = 0; i < 5; i++) {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.windowID = sid;
        // The x coordinate numbers the events 0 to 4, so the last check can tell their order.
        e.motion.x = i;
        ASSERT_EQ(SDL_PushEvent(&e), 1);
    }
    room_for = 3;
    plat_pump(room_counted);
    {
        std::lock_guard<std::mutex> hold(seen_lock);
        ASSERT_EQ(seen.size(), 3u);
    }
    // The two events left in SDL's queue come now, after the first three.
    plat_pump(room_always);
    std::lock_guard<std::mutex> hold(seen_lock);
    ASSERT_EQ(seen.size(), 5u);
    for (int i = 0; i < 5; i++)
        EXPECT_EQ(seen[i].lparam & 0xFFFF, i) << "order kept";
}

TEST(MainThread, CallsFromNoMainThreadAreRefused)
{
    // No video is started in this test. The call reports the refusal as -1; the post has no
    // result, so only the untouched flag shows that its function did not run.
    EXPECT_EQ(plat_main_call([] {}), -1);
    int ran = 0;
    plat_main_post([&] { ran = 1; });
    EXPECT_EQ(ran, 0);
}

TEST(MessageBox, WithoutAScreenTheAnswerIsNoOrOk)
{
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    // A question that nobody can see is answered with no, never with consent.
    EXPECT_EQ(plat_message_box("title", "text", PLAT_MB_YESNO), PLAT_IDNO);
    EXPECT_EQ(plat_message_box("title", "text", PLAT_MB_OK), PLAT_IDOK);
}

// With no driver named and no screen to reach, video does not start on a
// driver that draws nowhere: the show would run with no picture. A driver
// the user names is taken as it is.
TEST(VideoInit, NoScreenIsAFailureUnlessAWindowlessDriverIsNamed)
{
    // Whether the variable existed is kept apart from its value, since an unset variable and an
    // empty one differ. The value is copied because getenv's pointer may not outlive a later
    // setenv.
    struct saved_env {
        const char* name;
        std::string value;
        bool had;
    } saved[] = {{"SDL_VIDEODRIVER", "", false}, {"DISPLAY", "", false}, {"WAYLAND_DISPLAY", "", false}};
    for (auto& e : saved) {
        const char* v = getenv(e.name);
        e.had = v != nullptr;
        e.value = v ? v : "";
    }
    unsetenv("SDL_VIDEODRIVER");
    unsetenv("WAYLAND_DISPLAY");
    setenv("DISPLAY", ":59999", 1);   // no server there
    EXPECT_EQ(plat_video_init(), -1);
    // A failed start must leave SDL's video down, so the next attempt begins afresh.
    EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);

    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    ASSERT_EQ(plat_video_init(), 0);
    EXPECT_STREQ(SDL_GetCurrentVideoDriver(), "offscreen");
    plat_video_quit();

    for (auto& e : saved)
        if (e.had)
            setenv(e.name, e.value.c_str(), 1);
        else
            unsetenv(e.name);
}

}  // namespace
