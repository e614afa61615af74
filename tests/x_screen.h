// A test's time on an X screen of its own: an X server started for the test
// (see x_server.h), SDL's video on it, the desktop's size, and the screen
// read back through ImageMagick. No other test's windows can cover the
// test's, so tests on screens of their own run side by side, never waiting
// for one another. DISPLAY names the server while it lives (the grabs run
// under it too).
#pragma once
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

#include "platform/plat_window.h"
#include "tests/x_server.h"

#define X_SCREEN_GRAB "/usr/bin/import"
#define X_SCREEN_SERVER X_SERVER_PROGRAM

struct XScreen {
    // Generous bound for a loaded machine: a server that does not end in
    // this time is taken as broken.
    static constexpr int END_GUARD_MS = 20000;

    XServer server{END_GUARD_MS};
    int32_t width = 0, height = 0;  // the desktop
    bool up = false;                // SDL's video runs on the server

    static bool available() { return XServer::available() && access(X_SCREEN_GRAB, X_OK) == 0; }

    XScreen()
    {
        if (server.display.empty())
            return;
        unsetenv("SDL_VIDEODRIVER");
        up = plat_video_init() == 0;
        plat_rect desk{};
        plat_desktop_rect(&desk);
        width = desk.right;
        height = desk.bottom;
    }
    // SDL's video ends before the server does.
    ~XScreen()
    {
        if (!server.display.empty())
            plat_video_quit();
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

    // A grab's bytes (empty when the file cannot be read), read straight
    // into the vector at the file's length: a full screen is six megabytes,
    // which a stream iterator or a copy through memmove takes a byte at a
    // time under the sanitizer.
    static std::vector<uint8_t> read(const std::string& file)
    {
        std::vector<uint8_t> out;
        FILE* f = fopen(file.c_str(), "rb");
        if (!f)
            return out;
        if (fseek(f, 0, SEEK_END) == 0) {
            const long len = ftell(f);
            rewind(f);
            out.resize(len > 0 ? (size_t)len : 0);
            out.resize(fread(out.data(), 1, out.size(), f));
        }
        fclose(f);
        return out;
    }
};
