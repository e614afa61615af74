// The host's GL window for tests on the program's own GL: SDL's X11 video
// and glshaders_init's window (a compatibility context; Mesa under Xvfb).
// Without an X display, or when it does not open, the test is skipped
// (scripts/test gives the tests Xvfb); a display without usable GL fails.
// The caller returns from SetUp when the test was skipped or failed.
#pragma once
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>

#include "app/glshader.h"
#include "platform/plat_window.h"

inline bool gl_display()
{
    const char* d = getenv("DISPLAY");
    return d && *d;
}

// video and gl tell what was opened, for gl_host_close.
inline void gl_host_open(int32_t w, int32_t h, bool& video, bool& gl)
{
    if (!gl_display())
        GTEST_SKIP() << "needs an X display with GL (scripts/test runs the tests under Xvfb)";
    setenv("SDL_VIDEODRIVER", "x11", 1);
    if (plat_video_init() != 0)
        GTEST_SKIP() << "the X display cannot be opened: " << SDL_GetError();
    video = true;
    ASSERT_EQ(glshaders_init(w, h), 1) << "the display has no usable OpenGL";
    gl = true;
}

inline void gl_host_close(bool& video, bool& gl)
{
    if (gl)
        gl_shutdown();
    if (video)
        plat_video_quit();
    video = gl = false;
}
