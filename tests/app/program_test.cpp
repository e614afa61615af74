// The real program, started as its users start it.
#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/plat_clock.h"

extern char** environ;

namespace {

const char* program = ZELVANE_BINARY_DIR "/zelvane";

// Bounds for waiting on the program: guards against a hang, not timings.
const int HANG_GUARD_MS = 60000;

std::string temp_dir()
{
    char tmpl[] = "/tmp/zelvane-prog-XXXXXX";
    const char* d = mkdtemp(tmpl);
    return d ? d : "";
}

// Our environment with some variables replaced (value null: removed).
std::vector<std::string> environment(const std::vector<std::pair<std::string, const char*>>& changes)
{
    std::vector<std::string> env;
    for (char** e = environ; *e; e++) {
        std::string kv = *e;
        bool changed = false;
        for (auto& c : changes)
            if (kv.compare(0, c.first.size() + 1, c.first + "=") == 0)
                changed = true;
        if (!changed)
            env.push_back(kv);
    }
    for (auto& c : changes)
        if (c.second)
            env.push_back(c.first + "=" + c.second);
    return env;
}

pid_t start(const char* path, const std::vector<std::string>& words, const std::vector<std::string>& env,
            const std::string& dir, int out_fd = -1)
{
    std::vector<char*> argv{(char*)path};
    for (auto& w : words)
        argv.push_back((char*)w.c_str());
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (auto& e : env)
        envp.push_back((char*)e.c_str());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (!dir.empty())
        posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
    if (out_fd >= 0)
        posix_spawn_file_actions_adddup2(&actions, out_fd, 1);
    pid_t pid = -1;
    int r = posix_spawn(&pid, path, &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    return r == 0 ? pid : -1;
}

// Exit statuses of the processes reaped while looking whether they run.
std::vector<std::pair<pid_t, int>> reaped;

int status_code(int status)
{
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

bool running(pid_t pid)
{
    for (auto& r : reaped)
        if (r.first == pid)
            return false;
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) != pid)
        return true;
    reaped.push_back({pid, status_code(status)});
    return false;
}

// The exit status, or -1 when the process is still running after the guard.
int wait_exit(pid_t pid)
{
    for (int i = 0; i < HANG_GUARD_MS / 5 && running(pid); i++)
        plat_sleep_ms(5);
    for (auto& r : reaped)
        if (r.first == pid)
            return r.second;
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    return -1;
}

// 1 when the process holds a lock on the file (from the kernel's lock list).
bool holds_lock(pid_t pid, const std::string& path)
{
    struct stat st;
    if (stat(path.c_str(), &st) != 0)
        return false;
    std::ifstream locks("/proc/locks");
    std::string line;
    while (std::getline(locks, line)) {
        std::istringstream in(line);
        std::string id, kind, mode, access, who, dev;
        in >> id >> kind >> mode >> access >> who >> dev;
        size_t colon = dev.rfind(':');
        if (who == std::to_string(pid) && colon != std::string::npos &&
            strtoull(dev.c_str() + colon + 1, nullptr, 10) == (unsigned long long)st.st_ino)
            return true;
    }
    return false;
}

// Runs a helper program and returns what it printed.
std::string capture(const std::vector<std::string>& words)
{
    int fds[2];
    if (pipe(fds) != 0)
        return "";
    std::vector<std::string> rest(words.begin() + 1, words.end());
    pid_t pid = start(words[0].c_str(), rest, environment({}), "", fds[1]);
    close(fds[1]);
    std::string out;
    char buf[256];
    ssize_t n;
    while ((n = read(fds[0], buf, sizeof buf)) > 0)
        out.append(buf, (size_t)n);
    close(fds[0]);
    if (pid > 0)
        wait_exit(pid);
    return out;
}

TEST(Program, SecondStartExitsAtOnceAndLeavesTheFirstRunning)
{
    std::string dir = temp_dir();
    ASSERT_FALSE(dir.empty());
    auto env = environment({{"SDL_VIDEODRIVER", "dummy"}, {"XDG_RUNTIME_DIR", dir.c_str()}});
    std::string lock = dir + "/Korvalt Zelvane.lock";

    pid_t first = start(program, {"win"}, env, dir);
    ASSERT_GT(first, 0);
    for (int i = 0; i < HANG_GUARD_MS / 5 && running(first) && !holds_lock(first, lock); i++)
        plat_sleep_ms(5);
    ASSERT_TRUE(holds_lock(first, lock)) << "the first start takes the single-instance mark";

    for (const char* words : {"win", "fs", ""}) {
        std::vector<std::string> w;
        if (words[0])
            w.push_back(words);
        pid_t second = start(program, w, env, dir);
        ASSERT_GT(second, 0);
        EXPECT_EQ(wait_exit(second), 0) << "second start with '" << words << "'";
    }
    EXPECT_TRUE(running(first));
    EXPECT_TRUE(holds_lock(first, lock));

    kill(first, SIGTERM);   // an orderly quit
    EXPECT_EQ(wait_exit(first), 0);
    unlink(lock.c_str());
    rmdir(dir.c_str());
}

// The id of the program's visible main window (xdotool, by process and by
// the credit line in its title), or "".
std::string window_of(pid_t pid)
{
    std::string out = capture(
        {"/usr/bin/xdotool", "search", "--all", "--onlyvisible", "--pid", std::to_string(pid), "--name", "ZELVANE"});
    size_t end = out.find('\n');
    return end == std::string::npos ? out : out.substr(0, end);
}

int info_value(const std::string& info, const char* label);

// Waits for the program's main window to have the given client size (the
// window is placed once the show or the setup is ready); returns its id and
// its xwininfo text, or "" when it never does.
std::string wait_window(pid_t pid, int width, std::string* info)
{
    for (int i = 0; i < HANG_GUARD_MS / 50 && running(pid); i++) {
        std::string w = window_of(pid);
        if (!w.empty()) {
            *info = capture({"/usr/bin/xwininfo", "-id", w});
            if (info_value(*info, "Width: ") == width)
                return w;
        }
        plat_sleep_ms(50);
    }
    return "";
}

int info_value(const std::string& info, const char* label)
{
    size_t at = info.find(label);
    return at == std::string::npos ? -99999 : atoi(info.c_str() + at + strlen(label));
}

// One test for everything that needs the X display, so that no other window of
// ours takes the keyboard focus meanwhile.
TEST(Program, ShowAndSetupWindowsUnderX)
{
    if (!getenv("DISPLAY") || access("/usr/bin/xdotool", X_OK) != 0 || access("/usr/bin/xwininfo", X_OK) != 0)
        GTEST_SKIP() << "needs an X display (scripts/test runs the tests under Xvfb)";
    std::string dir = temp_dir();
    ASSERT_FALSE(dir.empty());
    auto env = environment({{"SDL_VIDEODRIVER", nullptr}, {"XDG_RUNTIME_DIR", dir.c_str()}});
    std::string root = capture({"/usr/bin/xwininfo", "-root"});
    int screen_w = info_value(root, "Width: "), screen_h = info_value(root, "Height: ");

    // Setup mode: the 960 x 296 setup window, centred on the desktop.
    pid_t setup = start(program, {}, env, dir);
    ASSERT_GT(setup, 0);
    std::string info;
    std::string w = wait_window(setup, 960, &info);
    ASSERT_FALSE(w.empty()) << "the setup window appears (exit " << (running(setup) ? -1 : wait_exit(setup)) << ")";
    EXPECT_EQ(info_value(info, "Height: "), 296);
    EXPECT_EQ(info_value(info, "Absolute upper-left X: "), (screen_w - 960) / 2);
    EXPECT_EQ(info_value(info, "Absolute upper-left Y: "), (screen_h - 296) / 2);
    kill(setup, SIGTERM);
    EXPECT_EQ(wait_exit(setup), 0);

    // Show mode in a window (the frame size of the built-in configuration,
    // 1920 x 1080, placed once the show runs): Esc ends it with exit code 0.
    pid_t show = start(program, {"win"}, env, dir);
    ASSERT_GT(show, 0);
    w = wait_window(show, 1920, &info);
    ASSERT_FALSE(w.empty()) << "the show window appears";
    EXPECT_EQ(info_value(info, "Height: "), 1080);
    int code = -1;
    for (int attempt = 0; attempt < 20 && code < 0; attempt++) {
        capture({"/usr/bin/xdotool", "windowfocus", "--sync", w});
        capture({"/usr/bin/xdotool", "key", "Escape"});
        for (int i = 0; i < 100 && running(show); i++)
            plat_sleep_ms(20);
        if (!running(show))
            code = wait_exit(show);
    }
    if (code < 0) {
        kill(show, SIGTERM);
        wait_exit(show);
    }
    EXPECT_EQ(code, 0) << "Esc quits the show";
    unlink((dir + "/Korvalt Zelvane.lock").c_str());
    rmdir(dir.c_str());
}

}  // namespace
