// A window's own surface: pixels of our own that the program draws into,
// copied onto the window by rectangles. Made and used on one thread (the one
// that presents the window).
#pragma once
#include <cstdint>

#include "platform/plat_window.h"

struct plat_surface;

// width x height zero-filled pixels (bytes B, G, R, A, rows packed) for the
// window; null when the window is gone or memory is short.
plat_surface* plat_surface_create(plat_window* w, int32_t width, int32_t height);
uint32_t* plat_surface_pixels(plat_surface* s);
// Copies the rectangles (x, y, width, height; cut to the surface and the
// window) onto the window at the same place.
void plat_surface_update(plat_surface* s, const int32_t (*rects)[4], int32_t count);
void plat_surface_destroy(plat_surface* s);
