/*
 * Makes and releases a hidden window together with the OpenGL context built on it, and presents
 * the context held in the shared record gl_win.
 */
#include "app/gl_window.h"

#include "app/glshader.h"

// Zero at start-up, so gl_window_destroy can run on it before any create.
gl_window gl_win;
plat_window* gl_window_handle;

// The window is never shown and takes no input: everything gets the default
// handling.
int32_t gl_wndproc(plat_window* w, uint32_t message, uint32_t wparam, int32_t lparam)
{
    return plat_window_default(w, message, wparam, lparam);
}

int32_t gl_window_create(gl_window* rec, int32_t width, int32_t height)
{
    rec->window = plat_window_create("gl prev", -10000, -10000, width, height, PLAT_WIN_OPENGL, gl_wndproc);
    if (!rec->window)
        return 0;
    rec->rc = plat_gl_create(rec->window);
    return rec->rc ? 1 : 0;
}

void gl_window_destroy(gl_window* rec)
{
    // The context was made from the window, so it goes first.
    if (rec->rc)
        plat_gl_destroy(rec->rc);
    if (rec->window)
        plat_window_destroy(rec->window);
    rec->rc = nullptr;
    rec->window = nullptr;
}

void gl_swap()
{
    plat_gl_swap(gl_win.rc);
}
