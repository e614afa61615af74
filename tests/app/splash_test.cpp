// The splash loader: its frame, its period, its thread and window, and what
// the X display shows of it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "app/app_keyboard_hook.h"
#include "app/app_shell.h"
#include "app/app_splash.h"
#include "app/app_windows.h"
#include "app/engine_state.h"
#include "app/engine_thread.h"
#include "app/mem.h"
#include "config/confman.h"
#include "config/picture_load.h"
#include "config/tga.h"
#include "platform/plat_clock.h"
#include "platform/plat_keys.h"
#include "platform/plat_main.h"
#include "platform/plat_msg.h"
#include "platform/plat_surface.h"
#include "platform/plat_window.h"
#include "tests/temp_dir.h"
#include "tests/test_paths.h"
#include "tests/x_screen.h"

namespace {

TEST(Splash, MirrorAddition)
{
    struct {
        int a, b, sum;
    } cases[] = {
        {200, 100, 211}, {255, 255, 1}, {255, 0, 255}, {255, 1, 255}, {255, 128, 128},
        {0, 0, 0},       {128, 127, 255}, {128, 128, 255}, {1, 255, 255}, {100, 50, 150},
    };
    for (auto& c : cases)
        EXPECT_EQ(splash_mirror_add((uint8_t)c.a, (uint8_t)c.b), c.sum) << c.a << " + " << c.b;
}

TEST(Splash, PeriodFromLoaderPriority)
{
    struct {
        const char* line;
        int32_t period;
    } cases[] = {
        {nullptr, 26}, {"loader_priority=0", 1}, {"loader_priority=1", 26}, {"loader_priority=20", 501},
        {"loader_priority=99", 501}, {"loader_priority=-4", 1}, {"loader_priority=3", 76},
    };
    for (auto& c : cases) {
        confman_clear();
        if (c.line)
            confman_add_line(c.line);
        EXPECT_EQ(splash_period_ms(), c.period) << (c.line ? c.line : "absent");
    }
    confman_clear();
}

// A splash state of our own: pictures, background and frame filled by the test.
struct SplashFrame : ::testing::Test {
    std::vector<uint8_t> pic = std::vector<uint8_t>((size_t)SPLASH_PIXELS * 4);
    std::vector<uint8_t> mask = std::vector<uint8_t>(SPLASH_PIXELS);
    std::vector<uint8_t> background = std::vector<uint8_t>(SPLASH_FRAME_BYTES);
    std::vector<uint8_t> frame = std::vector<uint8_t>(SPLASH_FRAME_BYTES, 0xEE);

    void SetUp() override
    {
        splash.pic = picture{PIC_32BIT, SPLASH_WIDTH, SPLASH_HEIGHT, pic.data(), nullptr, nullptr, 0};
        splash.mask = picture{PIC_8BIT, SPLASH_WIDTH, SPLASH_HEIGHT, mask.data(), nullptr, nullptr, 0};
        splash.background = background.data();
        splash.frame = frame.data();
        splash_black_request.store(0);
    }
    void TearDown() override
    {
        splash.pic = picture{};
        splash.mask = picture{};
        splash.background = nullptr;
        splash.frame = nullptr;
    }
    // Sets pixel i: picture bytes B, G, R (and a fourth byte that is not
    // used), background bytes and mask.
    void set(int i, uint8_t p, uint8_t bg, uint8_t m)
    {
        memset(&pic[(size_t)i * 4], p, 3);
        pic[(size_t)i * 4 + 3] = 0x5A;
        memset(&background[(size_t)i * 3], bg, 3);
        mask[i] = m;
    }
    int at(int i) const { return frame[(size_t)i * 3]; }
};

TEST_F(SplashFrame, PictureOverBackgroundThenTheMaskedTopRows)
{
    const int below = SPLASH_TOP_ROWS * SPLASH_WIDTH;   // first pixel past the top rows
    struct {
        int pixel;
        uint8_t p, bg, m;
        int shown;
    } cases[] = {
        {below + 5, 255, 0, 255, 255},   // white over black
        {below + 6, 255, 1, 255, 255},   // 256 folds back to 255
        {below + 7, 255, 128, 0, 128},   // 383 folds back to 128
        {below + 8, 200, 100, 9, 211},
        {SPLASH_PIXELS - 1, 17, 3, 255, 20},
        {0, 200, 0, 255, 112},           // 200, then + 199: 399 folds to 112
        {1, 200, 0, 0, 200},             // a mask of 0 adds nothing
        {2, 100, 10, 128, 160},          // 110, then + 50
        {below - 1, 255, 255, 255, 255}, // 1, then + 254
    };
    for (auto& c : cases)
        set(c.pixel, c.p, c.bg, c.m);
    splash_draw_frame();
    for (auto& c : cases) {
        EXPECT_EQ(at(c.pixel), c.shown) << "pixel " << c.pixel;
        EXPECT_EQ(frame[(size_t)c.pixel * 3 + 1], c.shown);
        EXPECT_EQ(frame[(size_t)c.pixel * 3 + 2], c.shown);
    }
    EXPECT_EQ(at(100), 0) << "black picture over black background";
    EXPECT_EQ(background[(size_t)below * 3 + 6 * 3], 1) << "the background stays";

    // Channels are mixed each with its own byte.
    pic[(size_t)(below + 20) * 4 + 0] = 10;
    pic[(size_t)(below + 20) * 4 + 1] = 20;
    pic[(size_t)(below + 20) * 4 + 2] = 30;
    background[(size_t)(below + 20) * 3 + 2] = 250;
    splash_draw_frame();
    EXPECT_EQ(frame[(size_t)(below + 20) * 3 + 0], 10);
    EXPECT_EQ(frame[(size_t)(below + 20) * 3 + 1], 20);
    EXPECT_EQ(frame[(size_t)(below + 20) * 3 + 2], 231);
}

TEST_F(SplashFrame, BlackRequestClearsTheBackgroundOnce)
{
    for (int i = 0; i < SPLASH_PIXELS; i++)
        set(i, (uint8_t)(i % 7), 77, 0);
    splash_black_request.store(1);
    splash_draw_frame();
    EXPECT_EQ(splash_black_request.load(), 0);
    EXPECT_EQ(background, std::vector<uint8_t>(SPLASH_FRAME_BYTES, 0));
    for (int i = 0; i < SPLASH_PIXELS; i += 997)
        EXPECT_EQ(at(i), i % 7) << i;
}

// Splash runs in a folder whose "dat" is the show's assets.
struct SplashRun : TempDirTest {
    void SetUp() override
    {
        TempDirTest::SetUp();
        std::filesystem::create_directory_symlink(std::string(test_source_dir()) + "/assets", "dat");
        confman_clear();
        gui_windowed.store(0);
        loaded_bytes.store(0);
    }
    void TearDown() override
    {
        app_splash_stop();
        confman_clear();
        TempDirTest::TearDown();
    }
};

TEST_F(SplashRun, ShippedPicturesFitTheSplash)
{
    picture p{}, m{};
    ASSERT_EQ(dpack_load_picture("zelvane\\splash.tga", &p, 0, -1), 0);
    ASSERT_EQ(dpack_load_picture("zelvane\\splash_mask.tga", &m, 0, -1), 0);
    EXPECT_EQ(p.kind, PIC_32BIT);
    EXPECT_EQ(p.width, SPLASH_WIDTH);
    EXPECT_EQ(p.height, SPLASH_HEIGHT);
    EXPECT_EQ(m.kind, PIC_8BIT);
    EXPECT_EQ(m.width, SPLASH_WIDTH);
    EXPECT_EQ(m.height, SPLASH_HEIGHT);
    dpack_picture_free(&p);
    dpack_picture_free(&m);
}

TEST_F(SplashRun, NoloaderShowsNone)
{
    confman_add_line("noloader");
    app_splash_start();
    EXPECT_EQ(splash.running.load(), 0);
    EXPECT_EQ(splash.window, nullptr);
    EXPECT_EQ(splash.pic.pixels, nullptr) << "no picture is loaded";
    EXPECT_EQ(loaded_bytes.load(), 0);
    app_splash_stop();
    EXPECT_EQ(splash_black_request.load(), 1) << "the stop still turns the background black";
}

TEST_F(SplashRun, MissingOrMisfitPicturesShowNone)
{
    std::filesystem::remove("dat");
    app_splash_start();
    EXPECT_EQ(splash.running.load(), 0);
    EXPECT_FALSE(plat_thread_running(&splash.thread));

    // A mask of the wrong size.
    std::vector<uint8_t> grey(100 * 50, 9);
    std::filesystem::create_directories("dat/zelvane");
    std::filesystem::copy_file(std::string(test_source_dir()) + "/assets/zelvane/splash.tga",
                               "dat/zelvane/splash.tga");
    ASSERT_EQ(tga_save("zelvane\\splash_mask.tga", grey.data(), 100, 50, 1, 1), 0);
    app_splash_start();
    EXPECT_EQ(splash.running.load(), 0);
    EXPECT_EQ(splash.pic.pixels, nullptr) << "what was loaded is released";
    EXPECT_EQ(splash.mask.pixels, nullptr);
}

// The splash thread on SDL's dummy driver: started, drawing, stopped and
// joined, its window gone.
struct SplashThread : SplashRun {
    void SetUp() override
    {
        SplashRun::SetUp();
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        ASSERT_EQ(plat_video_init(), 0);
        desktop_width = 1024;
        desktop_height = 768;
    }
    void TearDown() override
    {
        SplashRun::TearDown();
        plat_video_quit();
    }
};

TEST_F(SplashThread, StartsDrawsAndStops)
{
    confman_add_line("loader_priority=20");
    app_splash_start();
    ASSERT_EQ(splash.running.load(), 1);
    ASSERT_NE(splash.window, nullptr);
    EXPECT_EQ(splash.x, 320);
    EXPECT_EQ(splash.y, 256);
    EXPECT_EQ(splash.period_ms, 501);
    EXPECT_TRUE(plat_window_shown(splash.window));
    int32_t w = 0, h = 0;
    ASSERT_EQ(plat_window_client_size(splash.window, &w, &h), 0);
    EXPECT_EQ(w, SPLASH_WIDTH);
    EXPECT_EQ(h, SPLASH_HEIGHT);

    // Stopping in the middle of a long period does not wait it out: joined,
    // stopped, freed. A second stop finds nothing left.
    plat_window* window = splash.window;
    app_splash_stop();
    EXPECT_FALSE(plat_thread_running(&splash.thread));
    EXPECT_EQ(splash.stopped.load(), 1);
    EXPECT_EQ(splash.running.load(), 1) << "the running flag stays after a normal stop";
    EXPECT_EQ(splash.window, nullptr);
    EXPECT_FALSE(plat_window_alive(window));
    EXPECT_EQ(splash.frame, nullptr);
    EXPECT_EQ(splash.pic.pixels, nullptr);
    app_splash_stop();
    EXPECT_EQ(splash.window, nullptr);
}

// The splash as the engine thread runs it, this test being the main thread:
// the engine cannot get past creating its output window before the test
// serves the main thread's work again, so while the test holds back, the
// start-up is certainly unfinished. Runs on SDL's dummy driver; the fixture
// below takes an X server of its own to read the screen back, for
// a start that ends before any display is made, and is skipped without one.
struct SplashEngineThread : SplashRun {
    std::unique_ptr<XScreen> screen;   // when on an X screen
    bool skipped = false;
    // The splash is a window of its own size: the engine starts behind it
    // on small frames, which its start-up makes and fills much sooner.
    int32_t saved_w = frame_width, saved_h = frame_height;

    virtual bool wants_screen() const { return false; }
    void SetUp() override
    {
        if (wants_screen() && !XScreen::available()) {
            skipped = true;
            GTEST_SKIP() << "needs " X_SCREEN_SERVER " and ImageMagick's " X_SCREEN_GRAB " (scripts/bootstrap installs them)";
        }
        SplashRun::SetUp();
        if (wants_screen()) {
            screen = std::make_unique<XScreen>();
            ASSERT_TRUE(screen->up);
        } else {
            setenv("SDL_VIDEODRIVER", "dummy", 1);
            ASSERT_EQ(plat_video_init(), 0);
        }
        app_shell_clear();
        frame_width = 64;
        frame_height = 48;
        confman_add_line("nosound");
        confman_add_line("render_cores=0");
        splash.running.store(0);
        plat_rect desk{};
        plat_desktop_rect(&desk);
        desktop_width = desk.right;
        desktop_height = desk.bottom;
        app_main_window.store(
            plat_window_create("show", 0, 0, -1, -1, PLAT_WIN_VISIBLE | PLAT_WIN_POPUP, app_show_wndproc));
        ASSERT_NE(app_main_window.load(), nullptr);
        // SDL sets up what a window's surface needs the first time one is
        // made, unguarded: made once here, before any thread, it is never
        // first made on the splash thread while this thread reads it, however
        // many tests of the program ran before.
        plat_surface* warm = plat_surface_create(app_main_window.load(), 8, 8);
        if (warm)
            plat_surface_destroy(warm);
    }
    static void start_engine()
    {
        engine_go.store(1);
        ASSERT_EQ(plat_thread_start(&engine_thread_handle, engine_thread, nullptr), 0);
    }
    void TearDown() override
    {
        if (skipped)
            return;
        run_state.store(RUN_STATE_QUIT);
        if (plat_thread_running(&engine_thread_handle)) {
            serve_until([] { return plat_thread_finished(&engine_thread_handle) != 0; });
            plat_thread_join(&engine_thread_handle);
        }
        app_main_window.store(nullptr);
        app_output_window.store(nullptr);
        frame_width = saved_w;
        frame_height = saved_h;
        SplashRun::TearDown();
        if (screen)
            screen.reset();
        else
            plat_video_quit();
        app_shell_clear();
    }
    // Serves the main thread's work until done() (bounded against a hang).
    template <class F>
    static bool serve_until(F done)
    {
        for (int i = 0; i < 60000; i++) {
            if (done())
                return true;
            plat_main_service();
            plat_sleep_ms(1);
        }
        return done();
    }
    // The screen the splash shows: the frame of the shipped pictures over
    // black, turned over, R, G, B. Built before the splash starts.
    static std::vector<uint8_t> expected_screen()
    {
        std::vector<uint8_t> frame(SPLASH_FRAME_BYTES), background(SPLASH_FRAME_BYTES);
        std::vector<uint8_t> want((size_t)SPLASH_PIXELS * 3);
        picture pic{}, mask{};
        if (dpack_load_picture("zelvane\\splash.tga", &pic, 0, -1) != 0 ||
            dpack_load_picture("zelvane\\splash_mask.tga", &mask, 0, -1) != 0)
            return {};
        splash.pic = pic;
        splash.mask = mask;
        splash.frame = frame.data();
        splash.background = background.data();
        splash_draw_frame();
        dpack_picture_free(&pic);
        dpack_picture_free(&mask);
        splash.pic = picture{};
        splash.mask = picture{};
        splash.frame = nullptr;
        splash.background = nullptr;
        for (int y = 0; y < SPLASH_HEIGHT; y++)
            for (int x = 0; x < SPLASH_WIDTH; x++)
                for (int k = 0; k < 3; k++)
                    want[((size_t)y * SPLASH_WIDTH + x) * 3 + k] =
                        frame[((size_t)(SPLASH_HEIGHT - 1 - y) * SPLASH_WIDTH + x) * 3 + 2 - k];
        return want;
    }
    // The splash's place on the screen, grabbed until it shows the expected
    // pixels (the first frames may still be on their way).
    std::vector<uint8_t> grab_until(const std::vector<uint8_t>& want)
    {
        std::string crop = "-crop " + std::to_string(SPLASH_WIDTH) + "x" + std::to_string(SPLASH_HEIGHT) + "+" +
                           std::to_string(splash.x) + "+" + std::to_string(splash.y) + " +repage";
        std::vector<uint8_t> got;
        for (int attempt = 0; attempt < 50 && got != want; attempt++) {
            if (!XScreen::grab(crop, "shot.rgb"))
                break;
            got = XScreen::read("shot.rgb");
        }
        return got;
    }
    void expect_splash_gone(plat_window* window)
    {
        EXPECT_FALSE(plat_thread_running(&splash.thread));
        EXPECT_EQ(splash.stopped.load(), 1);
        EXPECT_EQ(splash.window, nullptr);
        EXPECT_FALSE(plat_window_alive(window));
        EXPECT_EQ(splash.frame, nullptr);
    }
};

struct SplashEngineThreadOnScreen : SplashEngineThread {
    bool wants_screen() const override { return true; }
};

TEST_F(SplashEngineThreadOnScreen, ShownDuringStartUp)
{
    std::vector<uint8_t> want = expected_screen();
    ASSERT_EQ(want.size(), (size_t)SPLASH_PIXELS * 3);
    start_engine();
    ASSERT_TRUE(serve_until([] { return splash.running.load() != 0; }));
    ASSERT_NE(splash.window, nullptr);
    EXPECT_EQ(show_ready.load(), 0);
    std::vector<uint8_t> got = grab_until(want);
    ASSERT_EQ(got.size(), want.size());
    EXPECT_TRUE(got == want) << "the screen shows the splash frame";
}

TEST_F(SplashEngineThread, EscAbortsTheStart)
{
    start_engine();
    ASSERT_TRUE(serve_until([] { return splash.running.load() != 0; }));
    plat_window* window = splash.window;
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(show_ready.load(), 0);

    plat_key_record esc{PLAT_VK_ESCAPE, 0x01, 0, 0, 0};
    app_keyboard_hook(0, PLAT_WM_KEYDOWN, &esc);
    EXPECT_EQ(app_start_aborted.load(), 1) << "the program will end with exit code 1";
    ASSERT_TRUE(serve_until([] { return plat_thread_finished(&engine_thread_handle) != 0; }));
    EXPECT_EQ(show_ready.load(), 0);
    expect_splash_gone(window);
}

TEST_F(SplashEngineThread, StopsBeforeTheShowRuns)
{
    start_engine();
    ASSERT_TRUE(serve_until([] { return splash.running.load() != 0; }));
    plat_window* window = splash.window;
    ASSERT_TRUE(serve_until([] { return engine_up.load() != 0; }));
    EXPECT_EQ(app_start_aborted.load(), 0);
    expect_splash_gone(window);
}

TEST_F(SplashEngineThread, NoloaderStartsWithoutSplash)
{
    confman_add_line("noloader");
    start_engine();
    ASSERT_TRUE(serve_until([] { return engine_up.load() != 0 || splash.running.load() != 0; }));
    EXPECT_EQ(splash.running.load(), 0);
    EXPECT_EQ(splash.window, nullptr);
}

}  // namespace
