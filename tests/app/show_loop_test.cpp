/*
 * Runs app_show_loop on SDL's dummy video driver and checks that the engine thread, its flags and
 * the key hook are down once the loop returns. Quit is requested either before the loop starts or
 * from a second thread after the engine is up.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "app/app_shell.h"
#include "app/app_windows.h"
#include "app/engine_state.h"
#include "config/confman.h"
#include "platform/plat_clock.h"
#include "platform/plat_keys.h"
#include "platform/plat_thread.h"
#include "platform/plat_window.h"

namespace {

struct ShowLoopThread : ::testing::Test {
    void SetUp() override
    {
        // Has to come before plat_video_init, since SDL picks its video driver from this variable
        // when video starts.
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        ASSERT_EQ(plat_video_init(), 0);
        app_shell_clear();
        confman_clear();
        confman_add_line("noloader");
        confman_add_line("nosound");
        confman_add_line("render_cores=0");
        app_main_window.store(
            plat_window_create("show", 0, 0, -1, -1, PLAT_WIN_VISIBLE | PLAT_WIN_POPUP, app_show_wndproc));
        ASSERT_NE(app_main_window.load(), nullptr);
    }
    void TearDown() override
    {
        app_main_window.store(nullptr);
        app_output_window.store(nullptr);
        plat_video_quit();
        confman_clear();
        app_shell_clear();
    }
    void expect_ended()
    {
        EXPECT_FALSE(plat_thread_running(&engine_thread_handle)) << "the engine thread was joined";
        EXPECT_EQ(engine_up.load(), 0);
        EXPECT_EQ(show_ready.load(), 0);
        EXPECT_FALSE(plat_key_hook_installed());
    }
};

TEST_F(ShowLoopThread, QuitDuringStartJoinsTheEngine)
{
    run_state.store(RUN_STATE_QUIT);
    app_show_loop();
    expect_ended();
}

// Polls once a millisecond, at most 60000 times, and then asks for quit even if the engine never
// came up, so the loop on the test's thread is still told to end.
int quit_once_up(void*)
{
    for (int i = 0; i < 60000 && engine_up.load() == 0; i++)
        plat_sleep_ms(1);
    run_state.store(RUN_STATE_QUIT);
    return 0;
}

TEST_F(ShowLoopThread, QuitWhileRunningWaitsForTheEngine)
{
    plat_thread quitter{};
    ASSERT_EQ(plat_thread_start(&quitter, quit_once_up, nullptr), 0);
    app_show_loop();
    plat_thread_join(&quitter);
    expect_ended();
}

}  // namespace
