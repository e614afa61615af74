// The windowed GUI: the GUI painted into a surface of the frame size and
// copied onto the main window, limited by a list of dirty rectangles.
#pragma once
#include <cstdint>

#define APP_DIRTY_MAX 16384

// The surface's pixels (frame_width x frame_height, rows packed), null until
// set up.
extern uint32_t* app_gui_surface;
// Set once the windowed GUI is complete.
extern uint8_t app_gui_window_up;
// The rectangles (x, y, w, h in surface pixels) changed since the last copy.
extern int32_t app_dirty_count;
extern int32_t app_dirty_list[APP_DIRTY_MAX][4];

// Sets up the surface for app_main_window, GUI size = frame size; 0 on
// success, -1 when the surface cannot be made (the caller says so).
int32_t app_gui_window_setup();
// Frees the surface (at exit, after the window's last use).
void app_gui_window_close();
// Appends a rectangle; ignored while a full redraw is pending or the list is
// full.
void app_dirty_rect_add(int32_t x, int32_t y, int32_t w, int32_t h);
// The same, but a rectangle that goes on exactly where the last one ends on
// the same rows widens it.
void app_dirty_rect_merge(int32_t x, int32_t y, int32_t w, int32_t h);
// Copies the listed rectangles to the window, or the whole surface when a
// full redraw was asked for (which then ends).
void app_dirty_rect_flush();
// The presented frame into the surface (or, once the main screen is built,
// the GUI with the frame in its preview) and the whole surface onto the window.
void app_gui_window_show_frame();
