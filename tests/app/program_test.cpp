// The real program, started as its users start it.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "config/dpack.h"
#include "config/dpack_mark.h"
#include "platform/plat_audio.h"
#include "platform/plat_clock.h"
#include "tests/test_files.h"
#include "tests/test_paths.h"
#include "tests/x_server.h"

// Last: Xlib's names are macros.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

extern char** environ;

namespace {

const std::string program_path = std::string(test_binary_dir()) + "/zelvane";
const char* program = program_path.c_str();

// Bounds for waiting on the program: guards against a hang, not timings.
const int HANG_GUARD_MS = 60000;
// A window waits longer: the show under the address sanitizer on a machine
// busy with other builds may take minutes to load its sources and open it.
const uint32_t WINDOW_GUARD_MS = 180000;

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

// Exit statuses of the processes reaped while looking whether they run.
std::vector<std::pair<pid_t, int>> reaped;

// Starts a program; its stdout goes to out_fd and its stderr into err_file
// when they are given.
pid_t start(const char* path, const std::vector<std::string>& words, const std::vector<std::string>& env,
            const std::string& dir, int out_fd = -1, const std::string& err_file = "")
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
    if (!err_file.empty())
        posix_spawn_file_actions_addopen(&actions, 2, err_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = -1;
    int r = posix_spawn(&pid, path, &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (r != 0)
        return -1;
    // Process numbers come round again in a long run: an earlier process
    // reaped under this number is not this one.
    std::erase_if(reaped, [pid](const std::pair<pid_t, int>& p) { return p.first == pid; });
    return pid;
}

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

// A started program that never outlives its test: whatever ends the test, a
// failed assertion included, ends the program too (a program left running
// would hold the test's output open, and ctest would wait for it).
struct child {
    pid_t pid;
    explicit child(pid_t p) : pid(p) {}
    child(const child&) = delete;
    child& operator=(const child&) = delete;
    ~child()
    {
        if (pid > 0 && running(pid)) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
    }
};

// Waits (bounded against a hang) until the file holds the text, or the
// process has ended.
bool wait_text(pid_t pid, const std::string& file, const std::string& text)
{
    for (int i = 0; i < HANG_GUARD_MS / 10; i++) {
        std::ifstream in(file);
        std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (all.find(text) != std::string::npos)
            return true;
        if (!running(pid))
            return false;
        plat_sleep_ms(10);
    }
    return false;
}

std::string file_text(const std::string& file)
{
    std::ifstream in(file);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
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
    child helper(start(words[0].c_str(), rest, environment({}), "", fds[1]));
    close(fds[1]);
    std::string out;
    char buf[256];
    ssize_t n;
    while ((n = read(fds[0], buf, sizeof buf)) > 0)
        out.append(buf, (size_t)n);
    close(fds[0]);
    if (helper.pid > 0)
        wait_exit(helper.pid);
    return out;
}

TEST(Program, SecondStartExitsAtOnceAndLeavesTheFirstRunning)
{
    std::string dir = temp_dir();
    ASSERT_FALSE(dir.empty());
    auto env = environment({{"SDL_VIDEODRIVER", "dummy"}, {"XDG_RUNTIME_DIR", dir.c_str()}});
    std::string lock = dir + "/Korvalt Zelvane.lock";

    child first(start(program, {"win"}, env, dir));
    ASSERT_GT(first.pid, 0);
    for (int i = 0; i < HANG_GUARD_MS / 5 && running(first.pid) && !holds_lock(first.pid, lock); i++)
        plat_sleep_ms(5);
    ASSERT_TRUE(holds_lock(first.pid, lock)) << "the first start takes the single-instance mark";

    const std::string err = dir + "/second.txt";
    for (const char* words : {"win", "fs", ""}) {
        std::vector<std::string> w;
        if (words[0])
            w.push_back(words);
        child second(start(program, w, env, dir, -1, err));
        ASSERT_GT(second.pid, 0);
        EXPECT_EQ(wait_exit(second.pid), 0) << "second start with '" << words << "'";
        EXPECT_EQ(file_text(err), "zelvane: already running\n") << "second start with '" << words << "'";
    }
    unlink(err.c_str());
    EXPECT_TRUE(running(first.pid));
    EXPECT_TRUE(holds_lock(first.pid, lock));

    kill(first.pid, SIGTERM);   // an orderly quit
    EXPECT_EQ(wait_exit(first.pid), 0);
    unlink(lock.c_str());
    rmdir(dir.c_str());
}

// Every window of the test's X server, one per line as xwininfo prints the
// tree: id, "title", class, size and place.
std::string window_tree()
{
    return capture({"/usr/bin/xwininfo", "-root", "-tree"});
}

int info_value(const std::string& info, const char* label)
{
    size_t at = info.find(label);
    return at == std::string::npos ? -99999 : atoi(info.c_str() + at + strlen(label));
}

// The ids of the windows whose title holds the text (ignoring case) and
// whose width is the given one. The test's X server holds only the program's
// windows, so the title and the size find them, in one look at the tree.
std::vector<std::string> windows_named(const char* title, int width)
{
    static const std::regex line(R"re(^\s*(0x[0-9a-fA-F]+) "(.*)": \(.*\)\s+(\d+)x(\d+)[+-]\d+[+-]\d+\s+[+-]\d+[+-]\d+\s*$)re");
    std::string want = title;
    for (char& c : want)
        c = (char)toupper((unsigned char)c);
    std::vector<std::string> ids;
    std::istringstream in(window_tree());
    for (std::string text; std::getline(in, text);) {
        std::smatch m;
        if (!std::regex_match(text, m, line) || atoi(m[3].str().c_str()) != width)
            continue;
        std::string name = m[2].str();
        for (char& c : name)
            c = (char)toupper((unsigned char)c);
        if (name.find(want) != std::string::npos)
            ids.push_back(m[1].str());
    }
    return ids;
}

// Waits for the program's shown window of that title to have the given
// client width (the window is placed once the show or the setup is ready);
// returns its id and its xwininfo text, or "" when it never does or the
// program ends first.
std::string wait_window(pid_t pid, const char* title, int width, std::string* info)
{
    const uint32_t start = plat_time_ms();
    while (plat_time_ms() - start < WINDOW_GUARD_MS && running(pid)) {
        for (const std::string& w : windows_named(title, width)) {
            *info = capture({"/usr/bin/xwininfo", "-id", w});
            if (info_value(*info, "Width: ") == width && info->find("IsViewable") != std::string::npos)
                return w;
        }
        plat_sleep_ms(50);
    }
    return "";
}

// Focuses the window and presses the key until the program ends (a key
// may come before the program reads its keys): its exit status, or -1 when
// it never ends.
int press_until_ended(pid_t pid, const std::string& window, const char* key)
{
    for (int attempt = 0; attempt < 20; attempt++) {
        capture({"/usr/bin/xdotool", "windowfocus", "--sync", window});
        capture({"/usr/bin/xdotool", "key", key});
        for (int i = 0; i < 100 && running(pid); i++)
            plat_sleep_ms(20);
        if (!running(pid))
            return wait_exit(pid);
    }
    return -1;
}

// Whatever goes wrong reading a window (it may be gone already) is the
// caller's empty result, never the end of the test program.
int ignore_x_error(Display*, XErrorEvent*)
{
    return 0;
}

// The window's pixels as R, G, B bytes row by row, read straight from the
// test's X server (a helper program per grab would cost far more than the
// read); empty when they cannot be read.
std::vector<uint8_t> window_pixels(const std::string& id)
{
    static const bool handler = (XSetErrorHandler(ignore_x_error), true);
    (void)handler;
    std::vector<uint8_t> rgb;
    Display* d = XOpenDisplay(nullptr);
    if (!d)
        return rgb;
    const Window win = (Window)strtoul(id.c_str(), nullptr, 16);
    XWindowAttributes a;
    XImage* img = nullptr;
    if (win && XGetWindowAttributes(d, win, &a) && a.map_state == IsViewable && a.width > 0 && a.height > 0)
        img = XGetImage(d, win, 0, 0, (unsigned)a.width, (unsigned)a.height, AllPlanes, ZPixmap);
    // The test's server keeps 24-bit pixels in 32-bit words, blue first.
    if (img && img->bits_per_pixel == 32 && img->byte_order == LSBFirst && img->red_mask == 0xFF0000 &&
        img->green_mask == 0xFF00 && img->blue_mask == 0xFF) {
        rgb.resize((size_t)img->width * (size_t)img->height * 3);
        uint8_t* out = rgb.data();
        for (int y = 0; y < img->height; y++) {
            const uint8_t* row = (const uint8_t*)img->data + (size_t)y * (size_t)img->bytes_per_line;
            for (int x = 0; x < img->width; x++, out += 3) {
                out[0] = row[x * 4 + 2];
                out[1] = row[x * 4 + 1];
                out[2] = row[x * 4];
            }
        }
    }
    if (img)
        XDestroyImage(img);
    XCloseDisplay(d);
    return rgb;
}

// The share of pixels not black, and of pixels that differ between two grabs.
double lit_share(const std::vector<uint8_t>& rgb)
{
    size_t n = 0;
    for (size_t i = 0; i + 2 < rgb.size(); i += 3)
        n += rgb[i] + rgb[i + 1] + rgb[i + 2] > 0;
    return rgb.empty() ? 0 : (double)n * 3 / (double)rgb.size();
}

double changed_share(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b)
{
    size_t n = 0;
    for (size_t i = 0; i + 2 < a.size() && i + 2 < b.size(); i += 3)
        n += a[i] != b[i] || a[i + 1] != b[i + 1] || a[i + 2] != b[i + 2];
    return a.empty() ? 0 : (double)n * 3 / (double)a.size();
}

// An X server of the test's own (see tests/x_server.h): the windows, focus
// changes, full-screen modes and GL contexts of the other tests on the
// suite's shared display can never get in the way. The test's short-lived
// helpers come and go on it.
struct private_x : XServer {
    private_x() : XServer(HANG_GUARD_MS) {}
    // For the message of a failed wait: whether the server still runs, and
    // its windows.
    std::string state() { return std::string(running() ? "" : "the X server has ended\n") + window_tree(); }
};

// The real program with real windows, on an X server of the test's own
// (one per test): the windows, focus changes, full-screen modes and GL
// contexts of the other tests on the suite's shared display never get in the
// way.
struct ProgramX : ::testing::Test {
    std::unique_ptr<private_x> x;
    std::string dir, err;
    std::vector<std::string> env;
    int screen_w = 0, screen_h = 0;

    void SetUp() override
    {
        if (access("/usr/bin/Xvfb", X_OK) != 0 || access("/usr/bin/xdotool", X_OK) != 0 ||
            access("/usr/bin/xwininfo", X_OK) != 0)
            GTEST_SKIP() << "needs Xvfb, xdotool and xwininfo (scripts/bootstrap installs them)";
        x = std::make_unique<private_x>();
        ASSERT_FALSE(x->display.empty()) << "the test's own X server starts";
        dir = temp_dir();
        ASSERT_FALSE(dir.empty());
        err = dir + "/stderr.txt";
        env = environment({{"SDL_VIDEODRIVER", nullptr}, {"XDG_RUNTIME_DIR", dir.c_str()}});
        std::string root = capture({"/usr/bin/xwininfo", "-root"});
        screen_w = info_value(root, "Width: ");
        screen_h = info_value(root, "Height: ");
    }
    void TearDown() override
    {
        prctl(PR_SET_CHILD_SUBREAPER, 0);
        if (!dir.empty()) {
            std::error_code ec;
            std::filesystem::remove_all(dir, ec);
        }
        x.reset();
    }
};

// Setup mode: the 960 x 296 setup window, centred on the desktop.
TEST_F(ProgramX, SetupWindowIsCentred)
{
    child setup(start(program, {}, env, dir));
    ASSERT_GT(setup.pid, 0);
    std::string info;
    std::string w = wait_window(setup.pid, "ZELVANE", 960, &info);
    ASSERT_FALSE(w.empty()) << "the setup window appears (exit "
                            << (running(setup.pid) ? -1 : wait_exit(setup.pid)) << ")\n"
                            << x->state();
    EXPECT_EQ(info_value(info, "Height: "), 296);
    EXPECT_EQ(info_value(info, "Absolute upper-left X: "), (screen_w - 960) / 2);
    EXPECT_EQ(info_value(info, "Absolute upper-left Y: "), (screen_h - 296) / 2);
    kill(setup.pid, SIGTERM);
    EXPECT_EQ(wait_exit(setup.pid), 0);
}

// Setup mode: Return starts the program anew as a process of its own
// with the words fs, hdr and fgpu (one argument each), and the launcher
// ends with exit code 0. The new process becomes ours once the launcher
// is gone (a subreaper), is checked and ended at once.
TEST_F(ProgramX, ReturnRelaunchesIntoTheShow)
{
    prctl(PR_SET_CHILD_SUBREAPER, 1);
    child setup(start(program, {}, env, dir, -1, err));
    ASSERT_GT(setup.pid, 0);
    std::string info;
    std::string w = wait_window(setup.pid, "ZELVANE", 960, &info);
    ASSERT_FALSE(w.empty()) << "the setup window appears\n" << x->state() << file_text(err);
    const int code = press_until_ended(setup.pid, w, "Return");
    EXPECT_EQ(code, 0) << "Return ends the launcher\n" << file_text(err);
    std::vector<std::string> words;
    pid_t show = -1;
    for (int i = 0; i < 250 && show < 0; i++) {
        for (const auto& e : std::filesystem::directory_iterator("/proc")) {
            const std::string name = e.path().filename().string();
            if (name.find_first_not_of("0123456789") != std::string::npos)
                continue;
            std::istringstream stat(file_text(e.path().string() + "/stat"));
            std::string pid_text, comm, state;
            long parent = 0;
            stat >> pid_text >> comm >> state >> parent;
            if (parent != (long)getpid())
                continue;
            std::string cmdline = file_text(e.path().string() + "/cmdline");
            std::vector<std::string> argv;
            for (size_t at = 0; at < cmdline.size();) {
                size_t end = cmdline.find('\0', at);
                if (end == std::string::npos)
                    end = cmdline.size();
                argv.push_back(cmdline.substr(at, end - at));
                at = end + 1;
            }
            // The relaunch starts the program file through /proc/self/exe.
            std::error_code ec;
            const std::string exe = std::filesystem::read_symlink(e.path() / "exe", ec).string();
            if (!argv.empty() && (exe == program || argv[0] == program || argv[0] == "/proc/self/exe")) {
                show = (pid_t)atol(name.c_str());
                words.assign(argv.begin() + 1, argv.end());
            }
        }
        if (show < 0)
            plat_sleep_ms(20);
    }
    ASSERT_GT(show, 0) << "the launcher started the show";
    child started(show);
    EXPECT_EQ(words, (std::vector<std::string>{"fs", "hdr", "fgpu"}));
}

// Show mode in a window (the frame size of the built-in configuration,
// 1920 x 1080, placed once the show runs), an empty argument before the
// word skipped: once the show's timeline runs the window shows the show's
// picture sources mixed, and moving; Esc ends it with exit code 0.
TEST_F(ProgramX, ShowWindowMovesAndEscQuits)
{
    child show(start(program, {"", "win"}, env, dir, -1, err));
    ASSERT_GT(show.pid, 0);
    std::string info;
    std::string w = wait_window(show.pid, "ZELVANE", 1920, &info);
    ASSERT_FALSE(w.empty()) << "the show window appears (exit " << (running(show.pid) ? -1 : wait_exit(show.pid))
                            << ")\n"
                            << x->state() << file_text(err);
    EXPECT_EQ(info_value(info, "Height: "), 1080);
    ASSERT_TRUE(wait_text(show.pid, err, "morunda: intro")) << "the show's timeline runs\n" << file_text(err);
    // Looked at until lit, then until it has moved on (bounded against a
    // hang: the sanitized show on a loaded machine makes its frames slowly).
    const uint32_t since = plat_time_ms();
    std::vector<uint8_t> first = window_pixels(w);
    while (lit_share(first) < 0.2 && running(show.pid) && plat_time_ms() - since < (uint32_t)HANG_GUARD_MS) {
        plat_sleep_ms(200);
        first = window_pixels(w);
    }
    const uint32_t lit = plat_time_ms();
    std::vector<uint8_t> second = window_pixels(w);
    while (changed_share(first, second) < 0.02 && running(show.pid) && plat_time_ms() - lit < (uint32_t)HANG_GUARD_MS) {
        plat_sleep_ms(200);
        second = window_pixels(w);
    }
    ASSERT_EQ(first.size(), (size_t)1920 * 1080 * 3) << "the window is read";
    ASSERT_EQ(second.size(), first.size());
    EXPECT_GE(lit_share(first), 0.2);
    EXPECT_GE(lit_share(second), 0.2);
    EXPECT_GE(changed_share(first, second), 0.02);
    const int code = press_until_ended(show.pid, w, "Escape");
    EXPECT_EQ(code, 0) << "Esc quits the show";
}

// A rectangle of a 1920 pixels wide grab, as R, G, B bytes row by row.
std::vector<uint8_t> grab_part(const std::vector<uint8_t>& rgb, int x, int y, int w, int h)
{
    std::vector<uint8_t> out;
    for (int r = y; r < y + h; r++) {
        const size_t at = ((size_t)r * 1920 + (size_t)x) * 3;
        if (at + (size_t)w * 3 <= rgb.size())
            out.insert(out.end(), rgb.begin() + (long)at, rgb.begin() + (long)(at + (size_t)w * 3));
    }
    return out;
}

// The windowed show as a user meets it: MENU opened from the top bar, its
// "snap dir" entry clicked, typed into and ended with Return keeps the
// text; clicked again, typed into and ended with Esc shows the kept text
// again; a second Esc quits the show with exit code 0.
TEST_F(ProgramX, TheSnapDirEntryTakesTypingAndLetsEscQuit)
{
    child show(start(program, {"win"}, env, dir, -1, err));
    ASSERT_GT(show.pid, 0);
    std::string info;
    std::string w = wait_window(show.pid, "ZELVANE", 1920, &info);
    ASSERT_FALSE(w.empty()) << "the show window appears\n" << x->state() << file_text(err);
    ASSERT_TRUE(wait_text(show.pid, err, "morunda: intro")) << "the replay runs\n" << file_text(err);
    plat_sleep_ms(500);
    // The MENU icon of the top bar (cell 81 + 34), the entry's field (cells
    // 16 to 70 of row 25), and the row the entry draws on.
    const int menu_x = (81 + 34) * 8 + 4, menu_y = 4, entry_x = 21 * 8 + 3, entry_y = 25 * 8 + 3;
    auto entry_row = [&] { return grab_part(window_pixels(w), 7 * 8, 25 * 8, 64 * 8, 8); };
    // The button held for a while: the show reads the button's state once a
    // frame, and a frame under the sanitizers takes long.
    auto click = [&](int px, int py) {
        capture({"/usr/bin/xdotool", "mousemove", "--window", w, std::to_string(px), std::to_string(py)});
        plat_sleep_ms(300);
        capture({"/usr/bin/xdotool", "mousedown", "1"});
        plat_sleep_ms(500);
        capture({"/usr/bin/xdotool", "mouseup", "1"});
        plat_sleep_ms(500);
    };
    auto keys = [&](std::vector<std::string> names) {
        capture({"/usr/bin/xdotool", "windowfocus", "--sync", w});
        std::vector<std::string> words{"/usr/bin/xdotool", "key", "--delay", "200"};
        words.insert(words.end(), names.begin(), names.end());
        capture(words);
        plat_sleep_ms(1500);
    };
    const std::vector<uint8_t> closed = entry_row();
    ASSERT_FALSE(closed.empty()) << "the window is read";
    click(menu_x, menu_y);
    std::vector<uint8_t> open;
    for (int i = 0; i < 50; i++) {
        plat_sleep_ms(100);
        open = entry_row();
        if (open != closed)
            break;
    }
    ASSERT_NE(open, closed) << "MENU opens over the main screen\n" << file_text(err);
    click(entry_x, entry_y);
    keys({"x", "y", "Return"});
    const std::vector<uint8_t> kept = entry_row();
    EXPECT_NE(kept, open) << "the typed text stands in the entry";
    ASSERT_TRUE(running(show.pid)) << "typing and Return keep the show running\n" << file_text(err);
    click(entry_x, entry_y);
    keys({"z", "Escape"});
    EXPECT_EQ(entry_row(), kept) << "Esc restores the text as Return kept it";
    ASSERT_TRUE(running(show.pid)) << "the first Esc only ends the edit\n" << file_text(err);
    const int code = press_until_ended(show.pid, w, "Escape");
    EXPECT_EQ(code, 0) << "the second Esc quits the show\n" << file_text(err);
}

// The second display asked for on the one display there is: the output
// goes full screen on the first, with a line saying so.
TEST_F(ProgramX, SecondDisplayAskedGoesOnTheFirst)
{
    child second(start(program, {"2"}, env, dir, -1, err));
    ASSERT_GT(second.pid, 0);
    std::string info;
    std::string w = wait_window(second.pid, "MORUNDA", screen_w, &info);
    ASSERT_FALSE(w.empty()) << "the output window covers the first display\n"
                            << x->state() << file_text(err);
    EXPECT_EQ(info_value(info, "Height: "), screen_h);
    EXPECT_NE(file_text(err).find("no second display"), std::string::npos) << file_text(err);
    kill(second.pid, SIGTERM);
    EXPECT_EQ(wait_exit(second.pid), 0);
}

// The show in a window plays its timeline's music: SDL's disk driver writes
// what the sound card would play, in real time, 16-bit stereo at 44.1 kHz.
// Within the first 5 seconds of sound after the show's loop starts, some
// sample is not silent (looked for as the sound is written: the wait ends at
// the first one).
TEST(Program, TheShowPlaysItsMusic)
{
    if (access("/usr/bin/Xvfb", X_OK) != 0)
        GTEST_SKIP() << "needs Xvfb (scripts/bootstrap installs it)";
    private_x x;
    ASSERT_FALSE(x.display.empty()) << "the test's own X server starts";
    std::string dir = temp_dir();
    ASSERT_FALSE(dir.empty());
    const std::string err = dir + "/stderr.txt", sound = dir + "/sound.raw";
    auto env = environment({{"SDL_VIDEODRIVER", nullptr},
                            {"SDL_AUDIODRIVER", "disk"},
                            {"SDL_DISKAUDIOFILE", sound.c_str()},
                            {"XDG_RUNTIME_DIR", dir.c_str()}});
    {
        child show(start(program, {"win"}, env, dir, -1, err));
        ASSERT_GT(show.pid, 0);
        ASSERT_TRUE(wait_text(show.pid, err, "inner loop start")) << file_text(err);
        const size_t second = PLAT_AUDIO_RATE * 2 * sizeof(int16_t);
        const size_t from = std::filesystem::exists(sound) ? std::filesystem::file_size(sound) : 0;
        const size_t end = from + 5 * second;
        // The samples of the five seconds written so far, read on from where
        // the last look ended.
        std::ifstream in(sound, std::ios::binary);
        size_t at = from & ~(size_t)1, loud = 0;
        for (int i = 0; i < HANG_GUARD_MS / 10 && running(show.pid) && loud == 0 && at + 1 < end; i++) {
            std::error_code ec;
            const size_t size = std::min<size_t>(std::filesystem::file_size(sound, ec), end);
            if (!ec && size >= at + 2) {
                std::vector<char> bytes((size - at) & ~(size_t)1);
                in.clear();
                in.seekg((std::streamoff)at);
                in.read(bytes.data(), (std::streamsize)bytes.size());
                for (size_t k = 0; k < (size_t)in.gcount() / 2 && loud == 0; k++) {
                    int16_t s;
                    memcpy(&s, &bytes[2 * k], sizeof s);
                    loud += s != 0;
                }
                at += (size_t)in.gcount() & ~(size_t)1;
            }
            if (loud == 0)
                plat_sleep_ms(10);
        }
        EXPECT_TRUE(loud > 0 || at + 1 >= end) << "five seconds of sound written\n" << file_text(err);
        EXPECT_GT(loud, 0u) << "the music plays";
        kill(show.pid, SIGTERM);
        EXPECT_EQ(wait_exit(show.pid), 0);
    }
    unlink(err.c_str());
    unlink(sound.c_str());
    unlink((dir + "/Korvalt Zelvane.lock").c_str());
    rmdir(dir.c_str());
}

// The show started from a copy of the program whose appended pack is
// damaged one way or another, in a folder without "dat/".
struct ProgramPack : ::testing::Test {
    std::string dir, copy, err;
    std::vector<std::string> env;

    void SetUp() override
    {
        dir = temp_dir();
        ASSERT_FALSE(dir.empty());
        copy = dir + "/zelvane";
        err = dir + "/stderr.txt";
        env = environment({{"SDL_VIDEODRIVER", "dummy"}, {"SDL_AUDIODRIVER", "dummy"}, {"XDG_RUNTIME_DIR", dir.c_str()}});
    }
    void TearDown() override
    {
        memset(&dpack_directory, 0, sizeof dpack_directory);
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    void write_copy(const std::vector<uint8_t>& bytes)
    {
        std::ofstream out(copy, std::ios::binary | std::ios::trunc);
        out.write((const char*)bytes.data(), (std::streamsize)bytes.size());
        out.close();
        chmod(copy.c_str(), 0755);
    }
    // Starts the copy in show mode; true when the text reaches its stderr.
    bool start_until(child& show, const std::string& text)
    {
        show.pid = start(copy.c_str(), {"win"}, env, dir, -1, err);
        return show.pid > 0 && wait_text(show.pid, err, text);
    }
    void quit(child& show)
    {
        kill(show.pid, SIGTERM);
        wait_exit(show.pid);
    }
};

// The program file's bytes, read once for the test program.
const std::vector<uint8_t>& program_bytes()
{
    static const std::vector<uint8_t> bytes = test_read_file(program);
    return bytes;
}

// The program's pack mark in its bytes (see config/dpack_mark.h), found by
// its magic; false when it is not there once.
bool find_mark(const std::vector<uint8_t>& bytes, size_t* at, dpack_mark_rec* mark)
{
    const dpack_mark_rec own = dpack_mark_read();
    auto it = std::search(bytes.begin(), bytes.end(), own.magic, own.magic + DPACK_MARK_MAGIC_LEN);
    if (it == bytes.end() || (size_t)(bytes.end() - it) < sizeof *mark ||
        std::search(it + 1, bytes.end(), own.magic, own.magic + DPACK_MARK_MAGIC_LEN) != bytes.end())
        return false;
    *at = (size_t)(it - bytes.begin());
    memcpy(mark, &*it, sizeof *mark);
    return true;
}

TEST_F(ProgramPack, CleanPackStartsAndSaysNothing)
{
    const std::vector<uint8_t>& bytes = program_bytes();
    ASSERT_FALSE(bytes.empty());
    size_t at = 0;
    dpack_mark_rec mark{};
    ASSERT_TRUE(find_mark(bytes, &at, &mark)) << "the build marks the program";
    EXPECT_EQ(mark.carries, 1u);
    EXPECT_EQ(mark.file_length, (uint64_t)bytes.size());
    write_copy(bytes);
    child show(-1);
    ASSERT_TRUE(start_until(show, "> ZELVANE < inner loop start")) << file_text(err);
    quit(show);
    std::string text = file_text(err);
    EXPECT_EQ(text.find("datapack"), std::string::npos) << text;
    EXPECT_EQ(text.find("no data pack found"), std::string::npos) << text;
    EXPECT_EQ(text.find("damaged"), std::string::npos) << text;
}

// A program built with its pack whose file no longer ends with exactly that
// pack refuses to start: exit status 1, one line saying what is wrong and
// what to do, the fatal message, and nothing else (no show, no window).
// One start per damage, each short (it ends at the check).
struct damage {
    const char* name;
    size_t cut;        // bytes taken off the end (SIZE_MAX: half the pack)
    size_t added;      // bytes added at the end
    size_t flip_back;  // a byte flipped this far from the end (0: none)
    bool flip_entry;   // a byte flipped inside the colour table's packed bytes
    const char* what;
};

struct ProgramDamaged : ProgramPack, ::testing::WithParamInterface<damage> {};

TEST_P(ProgramDamaged, RefusesToStart)
{
    const damage& c = GetParam();
    const std::vector<uint8_t>& bytes = program_bytes();
    size_t at = 0;
    dpack_mark_rec mark{};
    ASSERT_TRUE(find_mark(bytes, &at, &mark));
    const size_t n = bytes.size();
    ASSERT_GT(mark.span, 2000u);
    const size_t cut = c.cut == SIZE_MAX ? mark.span / 2 : c.cut;
    std::vector<uint8_t> bad(bytes.begin(), bytes.end() - (ptrdiff_t)cut);
    bad.insert(bad.end(), c.added, (uint8_t)0x5A);
    if (c.flip_back)
        bad[n - c.flip_back] ^= 0x01;
    if (c.flip_entry) {
        // In the middle of the pack: the colour-mixing table's packed bytes.
        ASSERT_EQ(dpack_init_file(program), 0);
        const int entry = dpack_find_entry("zelvane\\coltab.dat");
        ASSERT_GE(entry, 0);
        bad[n - (size_t)dpack_directory.distances[entry] + 4 + 20] ^= 0x01;
    }
    write_copy(bad);
    child show(start(copy.c_str(), {"win"}, env, dir, -1, err));
    ASSERT_GT(show.pid, 0);
    EXPECT_EQ(wait_exit(show.pid), 1) << file_text(err);
    const std::string text = file_text(err);
    std::istringstream in(text);
    std::vector<std::string> lines;
    for (std::string l; std::getline(in, l);)
        lines.push_back(l);
    ASSERT_EQ(lines.size(), 2u) << text;
    EXPECT_EQ(lines[0].rfind("zelvane: the program file is damaged (" + std::string(c.what), 0), 0u) << text;
    EXPECT_NE(lines[0].find("): build it again or copy it again"), std::string::npos) << text;
    EXPECT_EQ(lines[1], "Korvalt Zelvane 0.8.42.0 beta: FATAL: DONT MESS WITH KORVALT DATAPACK - LEET THE RITES");
}

INSTANTIATE_TEST_SUITE_P(
    Damages, ProgramDamaged,
    ::testing::Values(
        damage{"Cut10", 10, 0, 0, false, "cut short: the last 10 bytes of its data pack are missing"},
        damage{"Cut1000", 1000, 0, 0, false, "cut short: the last 1000 bytes of its data pack are missing"},
        damage{"PackCutInHalf", SIZE_MAX, 0, 0, false, "cut short"},
        damage{"Cut1", 1, 0, 0, false, "cut short: the last byte of its data pack is missing"},
        damage{"BytesAppended", 0, 37, 0, false, "37 bytes added after its data pack"},
        damage{"OneByteAppended", 0, 1, 0, false, "1 byte added after its data pack"},
        damage{"Flip10FromTheEnd", 0, 0, 10, false, "its data pack fails its checksum"},
        damage{"FlipTheCheckValue", 0, 0, 77, false, "its data pack fails its checksum"},
        damage{"Flip100FromTheEnd", 0, 0, 100, false, "its data pack fails its checksum"},
        damage{"Flip300FromTheEnd", 0, 0, 300, false, "its data pack fails its checksum"},
        damage{"FlipMidPack", 0, 0, 0, true, "its data pack fails its checksum"}),
    [](const ::testing::TestParamInfo<damage>& info) { return std::string(info.param.name); });

// A program without a pack by design (its mark clear: a development build)
// still starts, on loose files; with no "dat/" either it says so.
TEST_F(ProgramPack, AProgramBuiltWithoutAPackRunsOnLooseFiles)
{
    const std::vector<uint8_t>& bytes = program_bytes();
    size_t at = 0;
    dpack_mark_rec mark{};
    ASSERT_TRUE(find_mark(bytes, &at, &mark));
    std::vector<uint8_t> bare(bytes.begin(), bytes.end() - (ptrdiff_t)mark.span);
    dpack_mark_rec clear = mark;
    clear.carries = 0;
    clear.span = clear.crc = 0;
    clear.file_length = 0;
    memcpy(bare.data() + at, &clear, sizeof clear);
    write_copy(bare);
    child show(-1);
    EXPECT_TRUE(start_until(show, "no data pack found")) << file_text(err);
    quit(show);
    EXPECT_EQ(file_text(err).find("damaged"), std::string::npos) << file_text(err);
}

}  // namespace
