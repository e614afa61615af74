// An X server of a test's own: Xvfb on a display number the server picks
// itself, 1920 x 1080 x 24, no TCP. No other test's windows share it, so tests
// with servers of their own run side by side. DISPLAY names the server while
// it lives and is put back afterwards. The server does not reset when its
// last client leaves: a client connecting during a reset would be refused.
#pragma once
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#define X_SERVER_PROGRAM "/usr/bin/Xvfb"

extern char** environ;

struct XServer {
    // Generous bound for a loaded machine: a server that does not come up in
    // this time is taken as broken.
    static constexpr int START_GUARD_MS = 60000;

    std::string display;   // ":N"; empty when the server did not start

    // end_guard_ms: how long the server may take to end after SIGTERM before
    // it is killed.
    explicit XServer(int end_guard_ms) : end_guard(end_guard_ms)
    {
        start();
        if (display.empty())
            return;
        const char* old = getenv("DISPLAY");
        had = old != nullptr;
        saved = old ? old : "";
        setenv("DISPLAY", display.c_str(), 1);
    }
    ~XServer()
    {
        stop();
        if (display.empty())
            return;
        if (had)
            setenv("DISPLAY", saved.c_str(), 1);
        else
            unsetenv("DISPLAY");
    }
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;

    static bool available() { return access(X_SERVER_PROGRAM, X_OK) == 0; }

    // Whether the server still runs (an ended server is reaped here, once).
    bool running()
    {
        if (pid <= 0)
            return false;
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) != pid)
            return true;
        pid = -1;
        return false;
    }

private:
    pid_t pid = -1;
    int end_guard;
    std::string saved;     // DISPLAY before
    bool had = false;

    // The server writes its display number to the pipe once it takes
    // connections.
    void start()
    {
        int fds[2];
        if (pipe(fds) != 0)
            return;
        fcntl(fds[0], F_SETFD, FD_CLOEXEC);
        const std::string fd = std::to_string(fds[1]);
        const char* argv[] = {X_SERVER_PROGRAM, "-displayfd", fd.c_str(), "-screen",   "0", "1920x1080x24",
                              "-nolisten",      "tcp",        "-noreset", nullptr};
        posix_spawn_file_actions_t acts;
        posix_spawn_file_actions_init(&acts);
        posix_spawn_file_actions_addopen(&acts, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&acts, 2, "/dev/null", O_WRONLY, 0);
        pid_t p = -1;
        if (posix_spawn(&p, X_SERVER_PROGRAM, &acts, nullptr, (char* const*)argv, environ) == 0)
            pid = p;
        posix_spawn_file_actions_destroy(&acts);
        close(fds[1]);
        char buf[32] = {0};
        size_t got = 0;
        // The number ends with a newline; a server that ends first closes
        // the pipe.
        while (pid > 0 && got < sizeof buf - 1 && (got == 0 || buf[got - 1] != '\n')) {
            pollfd pf{fds[0], POLLIN, 0};
            if (poll(&pf, 1, START_GUARD_MS) != 1)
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
    // SIGTERM: the server ends cleanly, its lock and socket gone.
    void stop()
    {
        if (!running())
            return;
        kill(pid, SIGTERM);
        int status = 0;
        for (int waited = 0; waitpid(pid, &status, WNOHANG) == 0; waited++) {
            if (waited >= end_guard) {
                kill(pid, SIGKILL);
                waitpid(pid, &status, 0);
                break;
            }
            usleep(1000);
        }
        pid = -1;
    }
};
