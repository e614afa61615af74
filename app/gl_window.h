// The GL window: hidden and off every screen, it only carries the OpenGL
// context of the GLSL pass, current on the thread that created it.
#pragma once
#include <cstdint>

#include "platform/plat_gl.h"
#include "platform/plat_window.h"

struct gl_window {
    plat_window* window;
    plat_gl* rc;   // the rendering context
};

extern gl_window gl_win;
// The window of gl_win once it exists (the 3D demo kit reads it).
extern plat_window* gl_window_handle;

// Creates the window with a client area of width x height and its context:
// 1, or 0 on failure (what was made is left in the record for destroy).
int32_t gl_window_create(gl_window* rec, int32_t width, int32_t height);
// Releases the context and the window; the record is emptied.
void gl_window_destroy(gl_window* rec);
int32_t gl_wndproc(plat_window* w, uint32_t message, uint32_t wparam, int32_t lparam);
