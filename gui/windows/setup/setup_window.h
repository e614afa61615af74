// "SETUP MAIN", the launcher window: the title picture, the title line in
// the days around Christmas, the fullscreen switch, the WATCH button and the
// launcher's keys.
#pragma once
#include "gfx/picture.h"
#include "gui/kit/core/gui_window.h"
#include "gui/win_setup.h"
#include "platform/plat_time.h"

// The window and its title picture ("morunda.tga"), built once.
extern gui_window setup_main_window;
extern picture setup_title_picture;
// The calendar date the title line is decided by: plat_local_now, or a
// test's date.
extern void (*setup_clock)(plat_local_time* out);

// Key callback of the window (reads gui_input_state).
void setup_keys();
// The title line with its colours of the moment; owned by the window.
const char* setup_title_line();
