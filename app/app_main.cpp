// The program's entry: start-up, the chosen mode, teardown.
#include <cstdio>
#include <cstring>

#include "app/app_gui_window.h"
#include "app/app_keyboard_hook.h"
#include "app/app_shell.h"
#include "app/app_windows.h"
#include "app/engine_state.h"
#include "config/confman.h"
#include "config/dpack.h"
#include "config/dpack_mark.h"
#include "platform/plat_instance.h"
#include "platform/plat_msg.h"

// Ends the run: windows gone, single-instance mark given back.
static int teardown(int code)
{
    // The exchange empties app_main_window before the window is destroyed, so a later load finds
    // null instead of a dead window. With no window yet, as after a failed dpack_init, this step
    // is skipped.
    plat_window* w = app_main_window.exchange(nullptr);
    if (w) {
        plat_window_hide(w);
        plat_window_destroy(w);
    }
    app_gui_window_close();
    app_output_window.store(nullptr);
    plat_video_quit();
    plat_instance_unlock();
    return code;
}

// The show window: a frameless window the display devices and the GUI take
// over; its procedure records the show's input.
static void open_show_window()
{
    plat_window* w = plat_window_create(credit_title, 0, 0, -1, -1, PLAT_WIN_VISIBLE | PLAT_WIN_POPUP,
                                        app_show_wndproc);
    // app_show_loop and teardown both reach the window through app_main_window, not through a
    // return value.
    app_main_window.store(w);
    plat_window_set_title(w, credit_title);
    plat_window_show(w);
}

int app_main(int argc, char** argv)
{
    // Must come before app_apply_args, since it puts the argument values back to their defaults.
    app_shell_clear();
    plat_quit_signals_install();
    if (plat_video_init() != 0) {
        fprintf(stderr, "zelvane: no video output available\n");
        return 1;
    }
    app_monitors_read();
    plat_rect desk;
    plat_desktop_rect(&desk);
    desktop_width = desk.right;
    desktop_height = desk.bottom;
    plat_program_path(app_program_path, sizeof app_program_path);

    app_apply_args(argc, argv);

    if (!plat_instance_lock(APP_INSTANCE_NAME)) {
        // Ends as quietly as before (status 0), but says why.
        fprintf(stderr, "zelvane: already running\n");
        // No teardown here: the single-instance mark was not obtained, so there is none to give
        // back.
        plat_video_quit();
        return 0;
    }
    char pack_path[APP_PROGRAM_PATH_SIZE];
    snprintf(pack_path, sizeof pack_path, "%s", app_program_path);
    if (dpack_init(pack_path) != 0) {
        // The damage text goes to stderr only when there is one; the message box appears for every
        // failure.
        if (dpack_damage[0])
            fprintf(stderr, "zelvane: the program file is damaged (%s): build it again or copy it again\n",
                    dpack_damage);
        plat_message_box(APP_BOX_TITLE, "FATAL: DONT MESS WITH KORVALT DATAPACK - LEET THE RITES", PLAT_MB_OK);
        return teardown(1);
    }

    const char* config_name = APP_CONFIG_FILE;
    if (confman_load_builtin(config_name) != 0) {
        char text[512];
        snprintf(text, sizeof text,
                 "ERROR: can't open config file: %s\nDo you want to run Zelvane Setup and create a new one with "
                 "this filename?",
                 config_name);
        if (plat_message_box(APP_BOX_TITLE, text, PLAT_MB_YESNO) != PLAT_IDYES)
            return teardown(1);
        // confman_load_builtin failed, so the name is set by hand; the setup window's title is
        // built from it.
        snprintf(config_store.config_file_name, sizeof config_store.config_file_name, "%s", config_name);
        confman_setup_defaults();
        app_setup_requested = 1;
        // Set after the arguments were applied, so a missing configuration leads to setup even
        // when a display word asked for the show.
        setup_mode.store(1);
    } else {
        char line[CONFIG_TEXT + 16];
        // The doubled percent sign prints as one: the line reads %config=zelvane.ini.
        snprintf(line, sizeof line, "%%config=%s", config_name);
        confman_set_line(line);
        app_settle_resolution();
    }
    // Read only now because the word may come from the configuration file. Setup mode switches
    // gui_windowed on by itself in any case.
    if (confman_has("gui_windowed"))
        gui_windowed.store(1);

    if (setup_mode.load()) {
        app_setup_run();
    } else {
        open_show_window();
        app_show_loop();
    }
    // Esc during start-up ends in exit code 1; a normal quit gives 0.
    return teardown(app_start_aborted.load() ? 1 : 0);
}
