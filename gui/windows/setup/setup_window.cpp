// The launcher window "SETUP MAIN".
#include "gui/windows/setup/setup_window.h"

#include <cstdio>

#include "app/engine_state.h"
#include "app/log.h"
#include "config/picture_load.h"
#include "gui/kit/core/gui_element.h"
#include "gui/kit/core/gui_state.h"
#include "gui/kit/elements/gui_callback.h"
#include "gui/kit/elements/gui_choice.h"
#include "gui/windows/setup/setup_launch.h"
#include "gui/windows/setup/setup_midi.h"
#include "gui/windows/setup/setup_pages.h"
#include "gui/windows/setup/setup_rows.h"
#include "gui/windows/setup/setup_state.h"

// Builds the launcher window out of static elements, then turns its key events into page changes,
// questions, answers and the relaunch. setup_window_build resets the shared setup state before it
// adds and shows anything, since the elements point into that state. After that, control returns
// through callbacks: setup_keys for the keyboard, title_produce for the title's text and
// setup_relaunch for the button.
#define TITLE_TEXT "KORVALT presents - Frostline Edition"

gui_window setup_main_window;
picture setup_title_picture;
void (*setup_clock)(plat_local_time* out) = plat_local_now;

// Lines shown under the title from row 1 on, up to the first empty one.
static const char* const intro_lines[] = {""};

static gui_picture_item title_item = {&setup_title_picture, "^HELP^", nullptr, nullptr, 0};
static gui_keys keys_item = {setup_keys, 0};
static gui_label intro_items[sizeof intro_lines / sizeof intro_lines[0]];

static const char* title_produce(void*, uint8_t*)
{
    return setup_title_line();
}

static gui_text_fn title_line_item = {{0}, title_produce, nullptr, nullptr, "", 0};
static gui_toggle fullscreen_item = {&setup_launch_flags.fullscreen, -1,
                                     {"fullscreen~166~#05#~160~~161~", "^HELP^"},
                                     {"fullscreen~166~#01#~162~~163~", "^HELP^"}};
static gui_button watch_item = {"#0b#~133~WATCH~134~", setup_relaunch, "^HELP^"};

const char* setup_title_line()
{
    // A title character can grow to the five bytes of "#kk#c": 36 characters need 180, and the
    // array has 193. It is static so that the returned pointer stays valid, but the next call
    // overwrites the text.
    static char text[sizeof TITLE_TEXT * 5 + 8];
    setup_colour_run(text, sizeof text, TITLE_TEXT, setup_time_mod(engine_time_ms, 8));
    return text;
}

static bool title_line_days()
{
    plat_local_time now{};
    setup_clock(&now);
    return now.month == 12 && now.day >= 23 && now.day <= 27;
}

void setup_window_build()
{
    setup_state_reset();
    setup_hotkeys_load();
    setup_midi_names_reset();
    gui_window_init(&setup_main_window, "SETUP MAIN", 0, 0, 100, 100);
    gui_window_register(&setup_main_window);
    dpack_load_picture("morunda.tga", &setup_title_picture, -1, -1);
    gui_window_add(&setup_main_window, 0, 0, &title_item, GUI_KIND_PICTURE);
    gui_window_add(&setup_main_window, 0, 0, &keys_item, GUI_KIND_KEYS);
    // The empty string ends the list, so intro_lines must keep one; with it in first place no
    // label is added.
    for (int32_t i = 0; intro_lines[i][0]; i++) {
        intro_items[i].text = intro_lines[i];
        gui_window_add(&setup_main_window, 1, i + 1, &intro_items[i], GUI_KIND_LABEL);
    }
    // The date is read once, at build: a window built on 22 December stays without the line after
    // midnight.
    if (title_line_days())
        gui_window_add(&setup_main_window, 16, 1, &title_line_item, GUI_KIND_TEXT_FN);
    fullscreen_item.shown = -1;
    gui_window_add(&setup_main_window, 1, 35, &fullscreen_item, GUI_KIND_TOGGLE);
    gui_window_add(&setup_main_window, 57, 35, &watch_item, GUI_KIND_BUTTON);
    gui_window_show(&setup_main_window);
}

void setup_keys()
{
    const gui_input_state_rec& in = gui_input_state;
    if (in.kind != GUI_EVENT_KEY || gui_capture.captured)
        return;
    const uint8_t key = in.key, scan = in.scan;
    const bool ctrl = in.ctrl != 0, alt = in.alt != 0;
    if (key == 13 || key == 32)
        setup_relaunch();
    // Scan codes 59 to 63 are F1 to F5, giving pages 0 to 4.
    if (alt && !ctrl && scan >= 59 && scan <= 63) {
        setup_page_key(scan - 59);
    } else if (ctrl && !alt && key == 'S') {
        setup_dialog_open(SETUP_DIALOG_SAVE_EXIT);
    } else if (ctrl && !alt && key == 'R') {
        setup_dialog_open(SETUP_DIALOG_SAVE_RUN);
    } else if (ctrl || alt) {
        // Stops the remaining modifier combinations here, so that Ctrl+M, for instance, does not
        // count as a plain M below.
        return;
    } else if (!setup_dialog && scan == 1) {
        setup_dialog_open(SETUP_DIALOG_FORGET_EXIT);
    } else if (!setup_dialog && key == 'M') {
        setup_state.reconnect_step = 1;
    } else if (setup_dialog && (key == 'Y' || key == 'y')) {
        setup_answer = SETUP_ANSWER_YES;
    } else if (setup_dialog && (key == 'N' || key == 'n' || scan == 1)) {
        // Escape (scan 1) means no while a question is open; without one, the earlier branch uses
        // it to open the forget question.
        setup_answer = SETUP_ANSWER_NO;
    }
}
