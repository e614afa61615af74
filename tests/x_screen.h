// A test's time on an X screen of its own: an Xvfb server started for the
// test (on a display number the server picks itself), SDL's video on it, the
// desktop's size, and the screen read back through ImageMagick. No other
// test's windows can cover the test's, so tests on screens of their own run
// side by side, never waiting for one another. DISPLAY names the server
// while it lives (the grabs run under it too).
#pragma once
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "platform/plat_window.h"

#define X_SCREEN_GRAB "/usr/bin/import"
#define X_SCREEN_SERVER "/usr/bin/Xvfb"

extern char** environ;

struct XScreen {
    // Generous bounds for a loaded machine: a server that does not come up
    // in this time, or does not end, is taken as broken.
    static constexpr int START_GUARD_MS = 60000;
    static constexpr int END_GUARD_MS = 20000;

    pid_t server = -1;
    std::string display;   // ":N"; empty when the server did not start
    std::string saved;     // DISPLAY before
    bool had = false;
    int32_t width = 0, height = 0;  // the desktop
    bool up = false;                // SDL's video runs on the server

    static bool available() { return access(X_SCREEN_SERVER, X_OK) == 0 && access(X_SCREEN_GRAB, X_OK) == 0; }

    XScreen()
    {
        start_server();
        if (display.empty())
            return;
        const char* old = getenv("DISPLAY");
        had = old != nullptr;
        saved = old ? old : "";
        setenv("DISPLAY", display.c_str(), 1);
        unsetenv("SDL_VIDEODRIVER");
        up = plat_video_init() == 0;
        plat_rect desk{};
        plat_desktop_rect(&desk);
        width = desk.right;
        height = desk.bottom;
    }
    ~XScreen()
    {
        if (!display.empty())
            plat_video_quit();
        stop_server();
        if (display.empty())
            return;
        if (had)
            setenv("DISPLAY", saved.c_str(), 1);
        else
            unsetenv("DISPLAY");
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

private:
    // The server writes its display number to the pipe once it takes
    // connections. It does not reset when its last client leaves (a grab
    // connecting during a reset would be refused).
    void start_server()
    {
        int fds[2];
        if (pipe(fds) != 0)
            return;
        fcntl(fds[0], F_SETFD, FD_CLOEXEC);
        const std::string fd = std::to_string(fds[1]);
        const char* argv[] = {X_SCREEN_SERVER, "-displayfd", fd.c_str(), "-screen",   "0", "1920x1080x24",
                              "-nolisten",     "tcp",        "-noreset", nullptr};
        posix_spawn_file_actions_t acts;
        posix_spawn_file_actions_init(&acts);
        posix_spawn_file_actions_addopen(&acts, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&acts, 2, "/dev/null", O_WRONLY, 0);
        pid_t pid = -1;
        if (posix_spawn(&pid, X_SCREEN_SERVER, &acts, nullptr, (char* const*)argv, environ) == 0)
            server = pid;
        posix_spawn_file_actions_destroy(&acts);
        close(fds[1]);
        char buf[32] = {0};
        size_t got = 0;
        // The number ends with a newline; a server that ends first closes
        // the pipe.
        while (server > 0 && got < sizeof buf - 1 && (got == 0 || buf[got - 1] != '\n')) {
            pollfd p{fds[0], POLLIN, 0};
            if (poll(&p, 1, START_GUARD_MS) != 1)
                break;
            ssize_t n = ::read(fds[0], buf + got, sizeof buf - 1 - got);
            if (n <= 0)
                break;
            got += (size_t)n;
        }
        close(fds[0]);
        if (got > 0 && buf[got - 1] == '\n')
            display = ":" + std::to_string(atoi(buf));
    }
    void stop_server()
    {
        if (server <= 0)
            return;
        kill(server, SIGTERM);   // ends cleanly, its lock and socket gone
        int status = 0;
        for (int waited = 0; waitpid(server, &status, WNOHANG) == 0; waited++) {
            if (waited == END_GUARD_MS) {
                kill(server, SIGKILL);
                waitpid(server, &status, 0);
                break;
            }
            usleep(1000);
        }
        server = -1;
    }
};
