// The display roles and the GUI flag the show starts with for one
// command-line word ("win", "fs", "2"): the word's built-in configuration
// lines through the display step of engine initialisation. The configuration
// store is left empty; the words' state goes back at once, the roles and
// flags when the record ends.
#pragma once
#include "app/app_shell.h"
#include "app/engine_init.h"
#include "app/engine_state.h"
#include "config/confman.h"

struct show_word_roles {
    int32_t primary = display_primary_role, secondary = display_secondary_role;
    uint8_t shown = gui_shown, only = gui_only, windowed = gui_windowed.load();

    explicit show_word_roles(const char* word)
    {
        const uint8_t arg_windowed = app_arg_windowed, arg_display = app_arg_display, setup = setup_mode.load();
        const char* words[] = {"zelvane", word};
        app_apply_args(2, (char**)words);
        confman_clear();
        confman_load_builtin("zelvane.ini");
        engine_display_roles();
        confman_clear();
        app_arg_windowed = arg_windowed;
        app_arg_display = arg_display;
        setup_mode.store(setup);
    }
    ~show_word_roles()
    {
        display_primary_role = primary;
        display_secondary_role = secondary;
        gui_shown = shown;
        gui_only = only;
        gui_windowed.store(windowed);
    }
    show_word_roles(const show_word_roles&) = delete;
    show_word_roles& operator=(const show_word_roles&) = delete;
};
