// The three effect-set panels of the posteffects windows ("POSTEFFECTS SET
// 1" to "3"), built by their own module and embedded by the channel windows.
#pragma once
#include <cstdint>

struct gui_window;

// Adds the element table of set panel n (0-2) to w, an initialised window
// of 0 x 0 cells that is not registered; the panel ends with the common
// strip (win_pfx_strip_place).
void win_pfx_sets_place(int32_t set, gui_window* w);
// Copies win_pfx_ranges into the bounds of the panels' controls.
void win_pfx_sets_apply_ranges();
// Adds the common strip of the set panels (plus-fx switch and position, the
// channel's master switch, RST) to w at column 41, rows 47-52.
void win_pfx_strip_place(gui_window* w);
