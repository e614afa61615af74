// The ms-dos source's console output against a standard output that nobody
// reads: frames keep coming, what the pipe cannot take is dropped and
// counted.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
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

// A guest that writes 'x' to the console for ever (MOV AL, 'x'; 0F 00;
// JMP back), well over 4096 bytes a slice, with an 'A' in the first cell.
void chatty_machine()
{
    machine_clear();
    machine_load({0xB0, 'x', 0x0F, 0x00, 0xEB, 0xFA});
    pcemu_mem[PCEMU_SCREEN] = 'A';
    pcemu_mem[PCEMU_SCREEN + 1] = 0x1E;
    pcemu_cursor_col = pcemu_cursor_row = 0;
    pcemu_key_pending = 0;
}

uint64_t frame_sum(const std::vector<uint32_t>& f)
{
    uint64_t s = 0;
    for (size_t i = 0; i < (size_t)W * H; i++)
        s += (f[i] & 0xFFFFFF) * (i % 61 + 1);
    return s;
}

}  // namespace

TEST(MsDosConsole, AStdoutNobodyReadsStallsNoFrame)
{
    const int32_t keep_w = frame_width, keep_h = frame_height;
    frame_width = W;
    frame_height = H;

    // The frame of a machine that spins without writing: the same picture.
    std::vector<uint32_t> still((size_t)W * H, 0);
    machine_clear();
    machine_load({0xEB, 0xFE});
    pcemu_mem[PCEMU_SCREEN] = 'A';
    pcemu_mem[PCEMU_SCREEN + 1] = 0x1E;
    {
        uint32_t* target = still.data();
        module_ctx ctx{};
        ctx.target = &target;
        src_ms_dos_proc(MOD_CMD_RENDER, &ctx);
    }
    chatty_machine();

    // Standard output becomes a one-page pipe that nobody reads.
    int fds[2];
    ASSERT_EQ(pipe2(fds, O_CLOEXEC), 0);
    ASSERT_GE(fcntl(fds[1], F_SETPIPE_SZ, 4096), 4096);
    fflush(stdout);
    int saved = dup(1);
    ASSERT_GE(saved, 0);
    ASSERT_EQ(dup2(fds[1], 1), 1);

    constexpr int FRAMES = 8;
    const uint64_t dropped_before = pcemu_console_dropped.load();
    std::atomic<int> done{0};
    std::vector<uint64_t> sums(FRAMES, 0);
    LogCapture log;
    std::thread renders([&] {
        std::vector<uint32_t> frame((size_t)W * H, 0);
        for (int i = 0; i < FRAMES; i++) {
            uint32_t* target = frame.data();
            module_ctx ctx{};
            ctx.target = &target;
            src_ms_dos_proc(MOD_CMD_RENDER, &ctx);
            sums[i] = frame_sum(frame);
            done++;
        }
    });
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (done < FRAMES && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    const int rendered = done;

    // Whatever happened, empty the pipe until the renders end, then put
    // standard output back.
    std::vector<char> piped;
    fcntl(fds[0], F_SETFL, O_NONBLOCK);
    char buf[4096];
    for (;;) {
        ssize_t n = read(fds[0], buf, sizeof buf);
        if (n > 0)
            piped.insert(piped.end(), buf, buf + n);
        else if (done == FRAMES)
            break;
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    renders.join();
    std::vector<std::string> lines = log.lines();
    dup2(saved, 1);
    close(saved);
    close(fds[0]);
    close(fds[1]);
    frame_width = keep_w;
    frame_height = keep_h;

    ASSERT_EQ(rendered, FRAMES) << "the renders stalled on a full standard output";
    // The first frame's 4096 bytes filled the pipe; every later frame's were
    // dropped, counted, and logged once.
    EXPECT_EQ(piped, std::vector<char>(4096, 'x'));
    EXPECT_EQ(pcemu_console_dropped.load() - dropped_before, (FRAMES - 1) * 4096u);
    EXPECT_EQ(std::count(lines.begin(), lines.end(),
                         "WARNING (ms-dos) >> standard output takes no more: console output dropped"),
              1);
    for (int i = 0; i < FRAMES; i++)
        EXPECT_EQ(sums[i], frame_sum(still)) << "frame " << i;
}
