// The windowed GUI: the GUI surface shown in the main window, copied there by
// dirty rectangles.
#pragma once
#include <cstdint>

// The surface's pixels (GUI width x GUI height), null until set up.
extern uint32_t* app_gui_surface;
extern int32_t app_dirty_count;

// Sets up the surface for the main window; 0 on success.
int32_t app_gui_window_setup();
// Copies the dirty rectangles (or, after a full-redraw request, the whole
// surface) to the window.
void app_dirty_rect_flush();
