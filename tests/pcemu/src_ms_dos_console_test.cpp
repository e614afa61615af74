// The ms-dos source's console output against a standard output that nobody
// reads (a pipe, a pseudo-terminal, a pipe whose reader is gone): frames
// keep coming, what cannot be taken at once is dropped and counted; the
// write holds no machine lock, and two slots' text goes out in the order the
// machine made it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "app/engine_state.h"
#include "pcemu/pcemu_host.h"
#include "pcemu/pcemu_pc.h"
#include "pcemu/src_ms_dos.h"
#include "tests/log_capture.h"
#include "tests/pcemu/pcemu_test_machine.h"

namespace {

constexpr int32_t W = 64, H = 48;

// A cleared machine running the code, an 'A' in the first cell, the cursor
// at the top left and no key waiting.
void machine_with(const std::vector<uint8_t>& code)
{
    machine_clear();
    machine_load(code);
    pcemu_mem[PCEMU_SCREEN] = 'A';
    pcemu_mem[PCEMU_SCREEN + 1] = 0x1E;
    pcemu_cursor_col = pcemu_cursor_row = 0;
    pcemu_key_pending = 0;
}

// A guest that writes 'x' to the console for ever (MOV AL, 'x'; 0F 00;
// JMP back), well over 4096 bytes a slice.
void chatty_machine()
{
    machine_with({0xB0, 'x', 0x0F, 0x00, 0xEB, 0xFA});
}

uint64_t frame_sum(const std::vector<uint32_t>& f)
{
    uint64_t s = 0;
    for (size_t i = 0; i < (size_t)W * H; i++)
        s += (f[i] & 0xFFFFFF) * (i % 61 + 1);
    return s;
}

// The render size W x H for a test's time.
struct small_frames {
    int32_t w = frame_width, h = frame_height;
    small_frames()
    {
        frame_width = W;
        frame_height = H;
    }
    ~small_frames()
    {
        frame_width = w;
        frame_height = h;
    }
};

void render_into(std::vector<uint32_t>& frame)
{
    uint32_t* target = frame.data();
    module_ctx ctx{};
    ctx.target = &target;
    src_ms_dos_proc(MOD_CMD_RENDER, &ctx);
}

// The picture of a machine that spins without writing, 'A' in the first
// cell, as the chatty machine's frames must look.
uint64_t still_sum()
{
    std::vector<uint32_t> still((size_t)W * H, 0);
    machine_with({0xEB, 0xFE});
    render_into(still);
    return frame_sum(still);
}

// Standard output is the descriptor for the holder's time.
struct stdout_swap {
    int saved;
    explicit stdout_swap(int fd)
    {
        fflush(stdout);
        saved = dup(1);
        dup2(fd, 1);
    }
    ~stdout_swap()
    {
        fflush(stdout);
        dup2(saved, 1);
        close(saved);
    }
};

// Whatever the descriptor holds now and until nothing more comes for a
// moment (a pseudo-terminal passes its bytes on after the write returns).
void read_until_quiet(int fd, std::vector<char>* into)
{
    char buf[4096];
    for (;;) {
        pollfd p = {fd, POLLIN, 0};
        if (poll(&p, 1, 200) != 1 || !(p.revents & POLLIN))
            return;
        ssize_t n = read(fd, buf, sizeof buf);
        if (n <= 0)
            return;
        into->insert(into->end(), buf, buf + n);
    }
}

// A guest that writes the printable codes 0x20-0x7E in turn, one every 45
// steps (about 1,450 a slice, all of them kept by the 4096-byte ring).
void counting_machine()
{
    machine_with({0xB0, 0x20,              // 0: MOV AL, 20h
                  0xB9, 0x28, 0x00,        // 2: MOV CX, 40
                  0xE2, 0xFE,              // 5: LOOP $
                  0x0F, 0x00,              // 7: write AL
                  0xFE, 0xC0,              // 9: INC AL
                  0x3C, 0x7F,              // B: CMP AL, 7Fh
                  0x75, 0xF3,              // D: JNE 2
                  0xB0, 0x20,              // F: MOV AL, 20h
                  0xEB, 0xEF});            // 11: JMP 2
}

// Console writes the tests stand in for descriptor 1.
std::atomic<bool> send_entered, send_released;
size_t stalled_send(const uint8_t*, size_t n)
{
    send_entered = true;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!send_released && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return n;
}

std::mutex sent_lock;
std::string sent;
int send_calls;
// Every other write is slow: a later slot's text would overtake it.
size_t uneven_send(const uint8_t* bytes, size_t n)
{
    int call;
    {
        std::lock_guard<std::mutex> hold(sent_lock);
        call = send_calls++;
    }
    if (call % 2 == 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    std::lock_guard<std::mutex> hold(sent_lock);
    sent.append((const char*)bytes, n);
    return n;
}

// The chatty machine's frames rendered on a thread with standard output on
// `out`; while they come (for at most 10 s) `in` is read `trickle` bytes
// every 20 ms (0: not at all), then read until the renders end.
struct unread_run {
    int rendered = 0;
    std::vector<char> shown;
    uint64_t dropped = 0;
    std::vector<std::string> lines;
    std::vector<uint64_t> sums;
};
unread_run render_unread(int out, int in, int frames, size_t trickle)
{
    unread_run r;
    r.sums.assign(frames, 0);
    chatty_machine();
    const uint64_t dropped_before = pcemu_console_dropped.load();
    std::atomic<int> done{0};
    {
        LogCapture log;
        stdout_swap swap(out);
        std::thread renders([&] {
            std::vector<uint32_t> frame((size_t)W * H, 0);
            for (int i = 0; i < frames; i++) {
                render_into(frame);
                r.sums[i] = frame_sum(frame);
                done++;
            }
        });
        fcntl(in, F_SETFL, O_NONBLOCK);
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (done < frames && std::chrono::steady_clock::now() < deadline) {
            char buf[4096];
            ssize_t n = trickle ? read(in, buf, std::min(trickle, sizeof buf)) : 0;
            if (n > 0)
                r.shown.insert(r.shown.end(), buf, buf + n);
            std::this_thread::sleep_for(std::chrono::milliseconds(trickle ? 20 : 5));
        }
        r.rendered = done;
        while (done < frames)
            read_until_quiet(in, &r.shown);
        renders.join();
        read_until_quiet(in, &r.shown);
        r.lines = log.lines();
    }
    r.dropped = pcemu_console_dropped.load() - dropped_before;
    return r;
}

const char* const DROP_LINE = "WARNING (ms-dos) >> standard output takes no more: console output dropped";

struct send_swap {
    size_t (*keep)(const uint8_t*, size_t) = pcemu_console_send;
    explicit send_swap(size_t (*f)(const uint8_t*, size_t)) { pcemu_console_send = f; }
    ~send_swap() { pcemu_console_send = keep; }
};

}  // namespace

TEST(MsDosConsole, AStdoutNobodyReadsStallsNoFrame)
{
    small_frames size;
    const uint64_t still = still_sum();
    // Standard output becomes a one-page pipe that nobody reads.
    int fds[2];
    ASSERT_EQ(pipe2(fds, O_CLOEXEC), 0);
    ASSERT_GE(fcntl(fds[1], F_SETPIPE_SZ, 4096), 4096);
    constexpr int FRAMES = 8;
    unread_run r = render_unread(fds[1], fds[0], FRAMES, 0);
    close(fds[0]);
    close(fds[1]);

    ASSERT_EQ(r.rendered, FRAMES) << "the renders stalled on a full standard output";
    // The first frame's 4096 bytes filled the pipe; every later frame's were
    // dropped, counted, and logged once.
    EXPECT_EQ(r.shown, std::vector<char>(4096, 'x'));
    EXPECT_EQ(r.dropped, (FRAMES - 1) * 4096u);
    EXPECT_EQ(std::count(r.lines.begin(), r.lines.end(), DROP_LINE), 1);
    for (int i = 0; i < FRAMES; i++)
        EXPECT_EQ(r.sums[i], still) << "frame " << i;
}

TEST(MsDosConsole, APipeNobodyReadsAnyMoreEndsNothing)
{
    small_frames size;
    const uint64_t still = still_sum();
    // Standard output is a pipe whose reading end is closed: a write raises
    // SIGPIPE, which (not handled, as in the program) would end the process.
    int fds[2];
    ASSERT_EQ(pipe2(fds, O_CLOEXEC), 0);
    close(fds[0]);
    struct sigaction dfl = {}, keep;
    dfl.sa_handler = SIG_DFL;
    ASSERT_EQ(sigaction(SIGPIPE, &dfl, &keep), 0);
    constexpr int FRAMES = 4;
    int nothing[2];
    ASSERT_EQ(pipe2(nothing, O_CLOEXEC), 0);
    unread_run r = render_unread(fds[1], nothing[0], FRAMES, 0);
    sigaction(SIGPIPE, &keep, nullptr);
    close(fds[1]);
    close(nothing[0]);
    close(nothing[1]);

    // Everything dropped and counted (whether it is logged depends on
    // whether a run of drops was already going on).
    ASSERT_EQ(r.rendered, FRAMES);
    EXPECT_EQ(r.dropped, FRAMES * 4096u);
    for (int i = 0; i < FRAMES; i++)
        EXPECT_EQ(r.sums[i], still) << "frame " << i;
}

TEST(MsDosConsole, APseudoTerminalHardlyOrNeverReadStallsNoFrame)
{
    small_frames size;
    const uint64_t still = still_sum();
    // Far more frames of 4096 bytes than the terminal holds, while it is
    // read 64 bytes at a time now and then (it often has room for a few
    // bytes, never for a frame's), or not at all (a paused terminal).
    constexpr int FRAMES = 64;
    for (size_t trickle : {(size_t)64, (size_t)0}) {
        SCOPED_TRACE(trickle ? "read 64 bytes at a time" : "never read");
        int master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (master < 0)
            GTEST_SKIP() << "no pseudo-terminals here";
        char name[128];
        ASSERT_EQ(grantpt(master), 0);
        ASSERT_EQ(unlockpt(master), 0);
        ASSERT_EQ(ptsname_r(master, name, sizeof name), 0);
        int terminal = open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
        ASSERT_GE(terminal, 0);
        termios raw;
        ASSERT_EQ(tcgetattr(terminal, &raw), 0);
        cfmakeraw(&raw);
        ASSERT_EQ(tcsetattr(terminal, TCSANOW, &raw), 0);
        unread_run r = render_unread(terminal, master, FRAMES, trickle);
        close(terminal);
        close(master);

        ASSERT_EQ(r.rendered, FRAMES) << "the renders stalled on a pseudo-terminal";
        // What the terminal took it shows; the rest was dropped and counted,
        // and logged once.
        EXPECT_GT(r.dropped, 0u);
        EXPECT_EQ(r.shown.size() + r.dropped, FRAMES * 4096u);
        EXPECT_EQ(r.shown, std::vector<char>(r.shown.size(), 'x'));
        EXPECT_EQ(std::count(r.lines.begin(), r.lines.end(), DROP_LINE), 1);
        for (int i = 0; i < FRAMES; i++)
            EXPECT_EQ(r.sums[i], still) << "frame " << i;
    }
}

TEST(MsDosConsole, TheWriteHoldsNoMachineLock)
{
    small_frames size;
    chatty_machine();
    send_entered = send_released = false;
    bool took = false;
    {
        send_swap swap(stalled_send);
        std::thread render([] {
            std::vector<uint32_t> frame((size_t)W * H, 0);
            render_into(frame);
        });
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!send_entered && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        // While the write is stalled, the key feed or a reset takes the
        // machine's lock.
        deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        while (send_entered && !took && std::chrono::steady_clock::now() < deadline) {
            if (pcemu_lock.try_lock()) {
                took = true;
                pcemu_lock.unlock();
            } else {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        }
        send_released = true;
        render.join();
    }
    ASSERT_TRUE(send_entered) << "the render wrote nothing";
    EXPECT_TRUE(took) << "the machine's lock was held while the console was written";
}

TEST(MsDosConsole, TwoSlotsWriteTheTextInTheMachinesOrder)
{
    small_frames size;
    counting_machine();
    {
        std::lock_guard<std::mutex> hold(sent_lock);
        sent.clear();
        send_calls = 0;
    }
    {
        send_swap swap(uneven_send);
        auto slot = [] {
            std::vector<uint32_t> frame((size_t)W * H, 0);
            for (int i = 0; i < 6; i++)
                render_into(frame);
        };
        std::thread a(slot), b(slot);
        a.join();
        b.join();
    }
    // Every byte the guest wrote, each the one after its predecessor.
    EXPECT_EQ(send_calls, 12);
    ASSERT_EQ(sent.size(), pcemu_console_count);
    ASSERT_GT(sent.size(), 0u);
    EXPECT_EQ(sent[0], 0x20);
    size_t out_of_order = 0;
    for (size_t i = 1; i < sent.size(); i++)
        out_of_order += sent[i] != (sent[i - 1] == 0x7E ? 0x20 : sent[i - 1] + 1);
    EXPECT_EQ(out_of_order, 0u);
}
