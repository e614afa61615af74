// A test's time on the real X display (scripts/test runs the tests under
// Xvfb): SDL's video on X, the desktop's size, and the screen read back
// through ImageMagick. Tests holding one never run at the same time under
// one X server, so that they never cover each other's windows.
#pragma once
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <unistd.h>

#include "platform/plat_window.h"

#define X_SCREEN_GRAB "/usr/bin/import"

struct XScreen {
    int lock = -1;
    int32_t width = 0, height = 0;  // the desktop
    bool up = false;                // SDL's video runs on X

    static bool available()
    {
        const char* display = getenv("DISPLAY");
        return display && display[0] && access(X_SCREEN_GRAB, X_OK) == 0;
    }

    XScreen()
    {
        std::string path = std::string("/tmp/zelvane-screen-") + getenv("DISPLAY") + ".lock";
        lock = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
        if (lock >= 0)
            flock(lock, LOCK_EX);
        unsetenv("SDL_VIDEODRIVER");
        up = plat_video_init() == 0;
        plat_rect desk{};
        plat_desktop_rect(&desk);
        width = desk.right;
        height = desk.bottom;
    }
    ~XScreen()
    {
        plat_video_quit();
        if (lock >= 0)
            close(lock);
    }
    XScreen(const XScreen&) = delete;
    XScreen& operator=(const XScreen&) = delete;

    // Writes the screen (options "-crop WxH+X+Y +repage" for a part of it)
    // as R, G, B bytes into file; true on success.
    static bool grab(const std::string& options, const std::string& file)
    {
        std::string cmd = X_SCREEN_GRAB " -silent -window root " + options + " -depth 8 rgb:" + file;
        return system(cmd.c_str()) == 0;
    }
};
