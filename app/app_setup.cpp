// Setup mode: the small setup window with the setup GUI, run by the main
// thread itself.
#include <cstdio>
#include <mutex>

#include "app/app_gui_window.h"
#include "app/app_input.h"
#include "app/app_keyboard_hook.h"
#include "app/app_keys.h"
#include "app/app_gui_mouse.h"
#include "app/app_shell.h"
#include "app/app_windows.h"
#include "app/engine_state.h"
#include "app/log.h"
#include "config/confman.h"
#include "control/midi_input.h"
#include "gui/gui_kit.h"
#include "platform/plat_clock.h"
#include "platform/plat_msg.h"

#define SETUP_WIDTH 960
#define SETUP_HEIGHT 296

// 0 when the window is up; -1 ends the run.
static int setup_window()
{
    // The GUI takes the primary display alone; no display has the output role in setup.
    display_primary_role = DISPLAY_ROLE_GUI;
    display_secondary_role = DISPLAY_ROLE_NONE;
    interactive = 1;
    gui_shown = 1;
    gui_ready.store(1);
    gui_windowed.store(1);
    gui_width = SETUP_WIDTH;
    gui_height = SETUP_HEIGHT;

    plat_window* w = plat_window_create(setup_title, 0, -100, 0, 0, PLAT_WIN_VISIBLE, app_gui_wndproc);
    if (!w)
        return -1;
    // Stored before the next step can fail, so that teardown finds the window and destroys it.
    app_main_window.store(w);
    if (app_gui_window_setup() != 0) {
        plat_message_box(credit_title, "Failed to start windowed GUI! Running full-screen..", PLAT_MB_OK);
        return -1;
    }
    plat_window_set_title(w, credit_title);
    plat_window_accept_drops(w);

    // From here on keys are recorded, and app_key_actions in the loop takes them out again. The
    // caps mode is then matched to the keyboard, which may already have Caps Lock on.
    app_kb_hook = (uint8_t)plat_key_hook_install(app_keyboard_hook);
    app_caps_sync();
    show_ready.store(1);
    gui_setup_init();
    app_focus_restore();

    app_window_centre(w, SETUP_WIDTH, SETUP_HEIGHT);
    plat_window_raise(w);
    snprintf(setup_title, sizeof setup_title, "%s%s", credit_title, config_store.config_file_name);
    plat_window_set_title(w, setup_title);
    return 0;
}

static void setup_loop()
{
    // Only RUN_STATE_QUIT ends the loop. While the quit question is open it keeps running, so that
    // Y or N can still be read.
    while (run_state.load() != RUN_STATE_QUIT) {
        if (plat_quit_requested())
            run_state.store(RUN_STATE_QUIT);
        engine_time_ms = (int32_t)plat_time_ms();
        // Messages are pumped before events and keys are worked through, and painting comes last,
        // so input shows in the same pass.
        plat_pump(app_input_has_room);
        app_drain_events();
        app_key_actions();
        if (!app_minimised.load())
            app_gui_mouse();
        // Counting starts anew each pass, so areas of an earlier pass are not flushed again.
        app_dirty_count = 0;
        // The second argument is the row length in bytes: 960 pixels of 4 bytes are 3840.
        gui_paint(app_gui_surface, gui_width * 4);
        app_dirty_rect_flush();
        // Moving the write position back to the read position empties the ring, so controller
        // input does not pile up during setup.
        midi_cc_ring.write = midi_cc_ring.read;
        app_inactive.store(plat_window_focused() != app_main_window.load());
        plat_sleep_ms(5);
    }
}

void app_setup_run()
{
    if (setup_window() == 0)
        setup_loop();
    // Also reached when setup_window failed before it installed the hook.
    plat_key_hook_remove();
    app_kb_hook = 0;
}
