// OpenGL contexts on our windows. A context is made for a window created
// with PLAT_WIN_OPENGL: a compatibility context with 8-bit RGBA, a depth
// buffer and double buffering. SDL's side of the work runs on the main
// thread; the context is then current on the thread that asked for it, which
// makes every GL call on it. GLEW is initialised once the context is current,
// so GL's entry points are GLEW's (include <GL/glew.h>).
#pragma once

#include "platform/plat_window.h"

struct plat_gl;

// The context for the window, current on the calling thread, with the swap
// interval 0 (a swap never waits for the screen). Null on failure.
plat_gl* plat_gl_create(plat_window* w);
// Makes the context current on the calling thread again where another one
// (an SDL renderer's) has taken its place: 1 when it is current.
int plat_gl_current(plat_gl* gl);
// Releases the context; called on the thread it was current on.
void plat_gl_destroy(plat_gl* gl);
// Shows the back buffer.
void plat_gl_swap(plat_gl* gl);

// Inside the platform layer: the frame-buffer attributes every GL window and
// context asks for (main thread, before the window or context is made).
void plat_gl_attributes();
