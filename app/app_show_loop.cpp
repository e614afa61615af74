// Show mode on the main thread: it starts the engine thread and from then on
// only pumps window messages into the input queue until the run ends.
#include <mutex>

#include "app/app_input.h"
#include "app/app_keyboard_hook.h"
#include "app/app_shell.h"
#include "app/app_windows.h"
#include "app/engine_state.h"
#include "app/engine_thread.h"
#include "app/log.h"
#include "config/confman.h"
#include "control/lpad.h"
#include "platform/plat_clock.h"
#include "platform/plat_main.h"
#include "platform/plat_msg.h"

#define SHOW_PASS_MS 5
#define SHOW_WAIT_MS 100

static void pump_locked()
{
    if (plat_quit_requested())
        run_state.store(RUN_STATE_QUIT);
    std::lock_guard<plat_mutex> hold(msg_lock);
    plat_pump(app_input_has_room);
}

// The windowed GUI: client area of the frame size, centred, in front.
static void place_gui_window()
{
    app_focus_restore();
    plat_window* w = app_main_window.load();
    if (confman_has("gui_windowed_topmost"))
        plat_window_set_topmost(w, 1);
    app_window_centre(w, frame_width, frame_height);
    plat_window_raise(w);
}

// The window that shows the GUI, which must have the focus for keys to count.
static plat_window* gui_window()
{
    return gui_windowed.load() ? app_main_window.load() : app_output_window.load();
}

void app_show_loop()
{
    app_kb_hook = (uint8_t)plat_key_hook_install(app_keyboard_hook);
    app_caps_sync();
    if (!gui_windowed.load())
        plat_window_grab_keyboard(app_main_window.load(), 1);

    engine_go.store(0);
    engine_up.store(0);
    if (plat_thread_start(&engine_thread_handle, engine_thread, nullptr) != 0) {
        log_msg("> core < error CreateThread");
        run_state.store(RUN_STATE_QUIT);
    }

    while (run_state.load() != RUN_STATE_QUIT && engine_up.load() == 0) {
        engine_go.store(1);
        pump_locked();
        plat_sleep_ms(SHOW_PASS_MS);
    }
    if (gui_windowed.load() && run_state.load() != RUN_STATE_QUIT)
        place_gui_window();

    while (run_state.load() != RUN_STATE_QUIT) {
        pump_locked();
        app_inactive.store(plat_window_focused() != gui_window());
        plat_sleep_ms(SHOW_PASS_MS);
        if (lpad_refresh_pending.load())
            lpad_leds_refresh();
    }

    // The engine thread always ends before the teardown, also when the run
    // ended during its start-up: it is let go (if it still waits) and joined,
    // while this thread goes on doing the window work it hands over.
    engine_go.store(1);
    while (plat_thread_running(&engine_thread_handle) && !plat_thread_finished(&engine_thread_handle)) {
        plat_main_service();
        plat_sleep_ms(SHOW_WAIT_MS);
    }
    plat_thread_join(&engine_thread_handle);
    plat_key_hook_remove();
    app_kb_hook = 0;
}
