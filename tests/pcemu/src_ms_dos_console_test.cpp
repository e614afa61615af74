// The ms-dos source's console text on its way to standard output through
// the console's own writer thread: whatever stdout is (a terminal that
// refuses to be opened again, a pipe or a socket read late, a pipe nobody
// reads or whose reader is gone), frames keep coming, no render waits on a
// write and none is made holding the machine's lock, the log's included;
// text that stdout takes
// arrives whole and in the order the machine made it, and what the bounded
// queue cannot hold is dropped, counted and logged once.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "app/engine_state.h"
#include "pcemu/pcemu_console.h"
#include "pcemu/pcemu_pc.h"
#include "pcemu/src_ms_dos.h"
#include "tests/log_capture.h"
#include "tests/pcemu/pcemu_test_machine.h"

namespace {

constexpr int32_t W = 64, H = 48;
// How long a test waits for what should come at once before it gives up on
// it and fails (a render or a reader stuck for good would hang the test).
constexpr auto GIVE_UP = std::chrono::seconds(60);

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

// A guest that writes the printable codes 0x20-0x7E in turn, `per_slice`
// of them (at most 4096, all kept by the ring), then stops at 0000:0000,
// which ends the slice at a fifth of its steps or so; the next slice
// starts again at F000:0100, whose jump over the decode tables leads back
// to the writing. A slice whose step count runs out first ends early, and
// the next goes on where it stopped.
void writing_machine(uint16_t per_slice)
{
    machine_with({0xB0, 0x20,                          // 0: MOV AL, 20h (once)
                  0xB9, (uint8_t)per_slice, (uint8_t)(per_slice >> 8),  // 2: MOV CX, per_slice
                  0x0F, 0x00,                          // 5: write AL
                  0xFE, 0xC0,                          // 7: INC AL
                  0x3C, 0x7F,                          // 9: CMP AL, 7Fh
                  0x75, 0x02,                          // B: JNE F
                  0xB0, 0x20,                          // D: MOV AL, 20h
                  0xE2, 0xF4,                          // F: LOOP 5
                  0xEA, 0x00, 0x00, 0x00, 0x00});      // 11: JMP FAR 0000:0000
    // F000:0100: JMP over the tables to a JMP FAR 1000:0002.
    const uint32_t past_tables = 0x100 + PCEMU_TABLES_END;
    const uint16_t near = (uint16_t)(past_tables - 0x103);
    const uint8_t entry[3] = {0xE9, (uint8_t)near, (uint8_t)(near >> 8)};
    const uint8_t back[5] = {0xEA, 0x02, 0x00, (uint8_t)(TEST_CODE_SEG & 0xFF), (uint8_t)(TEST_CODE_SEG >> 8)};
    memcpy(pcemu_mem + PCEMU_BIOS_AT, entry, sizeof entry);
    memcpy(pcemu_mem + 0xF0000 + past_tables, back, sizeof back);
}

// Bytes from..to-1 of the counting machine's text.
std::string counting_text(uint64_t from, uint64_t to)
{
    std::string s;
    for (uint64_t i = from; i < to; i++)
        s += (char)(0x20 + i % 95);
    return s;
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
// cell, as the writing machine's frames must look.
uint64_t still_sum()
{
    std::vector<uint32_t> still((size_t)W * H, 0);
    machine_with({0xEB, 0xFE});
    render_into(still);
    return frame_sum(still);
}

// Descriptor `target` (1: standard output, 2: standard error) is `fd` for
// the holder's time.
struct fd_swap {
    int target, saved;
    fd_swap(int to, int fd) : target(to)
    {
        fflush(stdout);
        fflush(stderr);
        saved = dup(target);
        dup2(fd, target);
    }
    ~fd_swap()
    {
        fflush(stdout);
        fflush(stderr);
        dup2(saved, target);
        close(saved);
    }
};

struct send_swap {
    size_t (*keep)(const uint8_t*, size_t) = pcemu_console_send;
    explicit send_swap(size_t (*f)(const uint8_t*, size_t)) { pcemu_console_send = f; }
    ~send_swap() { pcemu_console_send = keep; }
};

// Set once, waited for with a limit.
struct latch {
    std::mutex m;
    std::condition_variable cv;
    int count = 0;
    void add()
    {
        std::lock_guard<std::mutex> hold(m);
        count++;
        cv.notify_all();
    }
    bool wait_for(int n)
    {
        std::unique_lock<std::mutex> hold(m);
        return cv.wait_for(hold, GIVE_UP, [&] { return count >= n; });
    }
};

// `slots` threads render `frames` frames each, as slots showing the source
// on render threads of their own; sums[slot * frames + i] is each frame's.
struct slot_renders {
    int slots;
    std::vector<uint64_t> sums;
    latch done;
    std::vector<std::thread> threads;
    slot_renders(int n, int frames) : slots(n), sums((size_t)n * frames, 0)
    {
        for (int k = 0; k < n; k++)
            threads.emplace_back([this, k, frames] {
                std::vector<uint32_t> frame((size_t)W * H, 0);
                for (int i = 0; i < frames; i++) {
                    render_into(frame);
                    sums[(size_t)k * frames + i] = frame_sum(frame);
                }
                done.add();
            });
    }
    // True when every slot has rendered all its frames.
    bool finished() { return done.wait_for(slots); }
    void join()
    {
        for (std::thread& t : threads)
            if (t.joinable())
                t.join();
    }
    ~slot_renders() { join(); }
};

// Reads a descriptor on a thread of its own until its writing side is gone
// (end of file, or EIO from a terminal whose other side is closed).
struct fd_reader {
    int fd;
    std::string got;
    std::atomic<bool> give_up{false};
    latch ended;
    std::thread thread;
    explicit fd_reader(int f) : fd(f), thread([this] { run(); }) {}
    void run()
    {
        char buf[4096];
        for (;;) {
            pollfd p = {fd, POLLIN, 0};
            int k = poll(&p, 1, 100);
            if (k < 0 && errno == EINTR)
                continue;
            if (k == 0 && !give_up)
                continue;
            if (k <= 0)
                break;
            ssize_t n = read(fd, buf, sizeof buf);
            if (n > 0)
                got.append(buf, (size_t)n);
            else if (n == 0 || errno != EINTR)
                break;
        }
        ended.add();
    }
    // Everything read, once the writing side is gone.
    std::string text()
    {
        if (!ended.wait_for(1))
            give_up = true;
        thread.join();
        return got;
    }
};

// A run of renders with standard output on `out` (closed by the run), which
// nobody reads while they go on; then `in` (-1: none) is read while the
// writer writes what is queued.
struct console_run {
    bool rendered = false;  // every frame came while stdout went unread
    std::string shown;      // what came through `in`
    uint64_t dropped = 0;
    std::vector<std::string> lines;  // the log's
    std::vector<uint64_t> sums;      // each frame's picture
};
console_run render_with_stdout(int out, int in, int slots, int frames)
{
    console_run r;
    const uint64_t dropped_before = pcemu_console_dropped.load();
    LogCapture log;
    std::unique_ptr<fd_reader> reader;
    {
        fd_swap swap(1, out);
        close(out);
        {
            slot_renders renders(slots, frames);
            r.rendered = renders.finished();
            if (in >= 0)
                reader = std::make_unique<fd_reader>(in);
            renders.join();
            r.sums = renders.sums;
        }
        pcemu_console_drain();
    }  // no writing side left: the reader ends
    if (reader)
        r.shown = reader->text();
    r.lines = log.lines();
    r.dropped = pcemu_console_dropped.load() - dropped_before;
    return r;
}

const char* const DROP_LINE = "WARNING (ms-dos) >> standard output takes no more: console output dropped";

long drop_lines(const std::vector<std::string>& lines)
{
    return std::count(lines.begin(), lines.end(), DROP_LINE);
}

// A pseudo-terminal in raw mode: {its terminal side, its master side}, or
// {-1, -1} when the system has none.
std::pair<int, int> raw_terminal()
{
    int master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    char name[128];
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0 || ptsname_r(master, name, sizeof name) != 0) {
        if (master >= 0)
            close(master);
        return {-1, -1};
    }
    int terminal = open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
    termios raw;
    if (terminal < 0 || tcgetattr(terminal, &raw) != 0) {
        close(master);
        if (terminal >= 0)
            close(terminal);
        return {-1, -1};
    }
    cfmakeraw(&raw);
    tcsetattr(terminal, TCSANOW, &raw);
    return {terminal, master};
}

// A one-page pipe: {writing end, reading end}.
std::pair<int, int> page_pipe()
{
    int fds[2] = {-1, -1};
    if (pipe2(fds, O_CLOEXEC) != 0 || fcntl(fds[1], F_SETPIPE_SZ, 4096) < 4096)
        return {-1, -1};
    return {fds[1], fds[0]};
}

// The same, its writing end's description left non-blocking by someone.
std::pair<int, int> non_blocking_page_pipe()
{
    std::pair<int, int> p = page_pipe();
    if (p.first >= 0)
        fcntl(p.first, F_SETFL, fcntl(p.first, F_GETFL) | O_NONBLOCK);
    return p;
}

std::pair<int, int> socket_pair()
{
    int sv[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sv) != 0)
        return {-1, -1};
    return {sv[0], sv[1]};
}

// A terminal that cannot be opened again, as another user's: its master
// locks it after our descriptor was opened. (An open it refuses also leaves
// the terminal failing every write, so no test tries one.)
std::pair<int, int> locked_terminal()
{
    std::pair<int, int> t = raw_terminal();
    int lock = 1;
    if (t.first >= 0 && ioctl(t.second, TIOCSPTLCK, &lock) != 0) {
        close(t.first);
        close(t.second);
        return {-1, -1};
    }
    return t;
}

// A kind of standard output: make gives {stdout, its reading side}, or
// {-1, -1} when the system cannot make one.
struct stdout_kind {
    const char* what;
    std::pair<int, int> (*make)();
};

// The writing machine (per_slice bytes a slice) rendered by `slots` slots,
// `frames` each, with a standard output of the kind (render_with_stdout);
// false when none can be made here.
bool render_to(const stdout_kind& kind, uint16_t per_slice, int slots, int frames, console_run* r)
{
    std::pair<int, int> fds = kind.make();
    if (fds.first < 0)
        return false;
    writing_machine(per_slice);
    *r = render_with_stdout(fds.first, fds.second, slots, frames);
    close(fds.second);
    return true;
}

// A send that does not come back until the test opens its gate, as a write
// to a hung share: the writer waits in it.
struct send_gate {
    std::mutex m;
    std::condition_variable cv;
    bool open = false;
    int entered = 0;
    std::string got;
} gate;
size_t gated_send(const uint8_t* bytes, size_t n)
{
    std::unique_lock<std::mutex> hold(gate.m);
    gate.entered++;
    gate.cv.notify_all();
    gate.cv.wait(hold, [] { return gate.open; });
    gate.got.append((const char*)bytes, n);
    return n;
}
void gate_close()
{
    std::lock_guard<std::mutex> hold(gate.m);
    gate.open = false;
    gate.entered = 0;
    gate.got.clear();
}
void gate_open()
{
    std::lock_guard<std::mutex> hold(gate.m);
    gate.open = true;
    gate.cv.notify_all();
}
bool gate_entered()
{
    std::unique_lock<std::mutex> hold(gate.m);
    return gate.cv.wait_for(hold, GIVE_UP, [] { return gate.entered > 0; });
}

}  // namespace

TEST(MsDosConsoleThread, TextArrivesWholeAndInOrderWhateverStdoutIs)
{
    small_frames size;
    // Each holds less than the text, or is read only after the renders.
    const stdout_kind kinds[] = {{"a non-blocking pipe read late", non_blocking_page_pipe},
                                 {"a socket read late", socket_pair},
                                 {"a terminal that refuses to be opened again", locked_terminal}};
    for (const stdout_kind& kind : kinds) {
        SCOPED_TRACE(kind.what);
        console_run r;
        if (!render_to(kind, 1500, 1, 4, &r))
            GTEST_SKIP() << "cannot make " << kind.what << " here";

        ASSERT_TRUE(r.rendered);
        ASSERT_GT(pcemu_console_count, 4096u);  // more than the pipe holds
        EXPECT_EQ(r.shown, counting_text(0, pcemu_console_count));
        EXPECT_EQ(r.dropped, 0u);
        EXPECT_EQ(drop_lines(r.lines), 0);
    }
}

TEST(MsDosConsoleThread, AStdoutNobodyReadsStallsNoFrame)
{
    small_frames size;
    const uint64_t still = still_sum();
    // 40 frames of up to 4096 bytes: more than the queue and what stdout
    // holds.
    constexpr int FRAMES = 40;
    const stdout_kind kinds[] = {{"a one-page pipe", page_pipe}, {"a pseudo-terminal", raw_terminal}};
    for (const stdout_kind& kind : kinds) {
        SCOPED_TRACE(kind.what);
        console_run r;
        if (!render_to(kind, 4096, 1, FRAMES, &r))
            GTEST_SKIP() << "cannot make " << kind.what << " here";

        ASSERT_TRUE(r.rendered) << "the renders stalled on a standard output nobody reads";
        // What stdout took it shows once read, the text's start in order;
        // what the queue could not hold meanwhile was dropped, counted, and
        // logged once.
        EXPECT_GT(r.dropped, 0u);
        EXPECT_EQ(r.shown.size() + r.dropped, pcemu_console_count);
        EXPECT_EQ(r.shown, counting_text(0, r.shown.size()));
        EXPECT_EQ(drop_lines(r.lines), 1);
        for (int i = 0; i < FRAMES; i++)
            EXPECT_EQ(r.sums[i], still) << "frame " << i;
    }
}

TEST(MsDosConsoleThread, APipeNobodyReadsAnyMoreEndsNothing)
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
    writing_machine(4096);
    console_run r = render_with_stdout(fds[1], -1, 1, FRAMES);
    sigaction(SIGPIPE, &keep, nullptr);

    // Everything dropped and counted (whether it is logged depends on
    // whether a run of drops was already going on).
    ASSERT_TRUE(r.rendered);
    EXPECT_EQ(r.dropped, pcemu_console_count);
    for (int i = 0; i < FRAMES; i++)
        EXPECT_EQ(r.sums[i], still) << "frame " << i;
}

TEST(MsDosConsoleThread, AStalledWriteStallsNoRenderAndHoldsNoMachineLock)
{
    small_frames size;
    writing_machine(4096);
    gate_close();
    const uint64_t dropped_before = pcemu_console_dropped.load();
    LogCapture log;
    bool rendered, entered, took;
    uint64_t dropped_stalled, made, made_after;
    {
        send_swap swap(gated_send);
        {
            // Two slots, 28 renders of up to 4096 bytes: more than the queue.
            slot_renders renders(2, 14);
            rendered = renders.finished();
            // The writer waits in its send, holding no machine lock: the key
            // feed or a reset could take it.
            entered = gate_entered();
            took = pcemu_lock.try_lock();
            if (took)
                pcemu_lock.unlock();
            dropped_stalled = pcemu_console_dropped.load() - dropped_before;
            gate_open();
        }
        made = pcemu_console_count;
        pcemu_console_drain();
        // Let go, the writer goes on: a render's text goes out whole.
        std::vector<uint32_t> frame((size_t)W * H, 0);
        render_into(frame);
        made_after = pcemu_console_count;
        pcemu_console_drain();
    }
    const std::vector<std::string> lines = log.lines();

    ASSERT_TRUE(rendered) << "the renders waited for the stalled write";
    EXPECT_TRUE(entered) << "the writer never sent";
    EXPECT_TRUE(took) << "the machine's lock was held while the console was written";
    // The queue took its fill in the machine's order; the rest was dropped,
    // counted, and logged once.
    ASSERT_GT(made, PCEMU_CONSOLE_QUEUE_SIZE);
    EXPECT_EQ(dropped_stalled, made - PCEMU_CONSOLE_QUEUE_SIZE);
    EXPECT_EQ(pcemu_console_dropped.load() - dropped_before, dropped_stalled);
    EXPECT_EQ(drop_lines(lines), 1);
    EXPECT_EQ(gate.got, counting_text(0, PCEMU_CONSOLE_QUEUE_SIZE) + counting_text(made, made_after));
}

TEST(MsDosConsoleThread, TwoSlotsTextKeepsTheMachinesOrder)
{
    small_frames size;
    // Standard output holds less than the two slots' text and is read only
    // once they are done.
    console_run r;
    ASSERT_TRUE(render_to({"a one-page pipe", page_pipe}, 1500, 2, 6, &r));

    // Every byte the guest wrote, each the one after its predecessor.
    ASSERT_TRUE(r.rendered);
    ASSERT_GT(pcemu_console_count, 4096u);
    EXPECT_EQ(r.shown, counting_text(0, pcemu_console_count));
    EXPECT_EQ(r.dropped, 0u);
}

TEST(MsDosConsoleThread, TheStopWritesWhatIsQueuedAndGivesUpOnAStuckWrite)
{
    const int32_t keep_ms = pcemu_console_stop_ms;
    const std::string text = counting_text(0, 3000);
    send_swap swap(gated_send);
    // Let through at once: the stop waits until the text is out.
    gate_close();
    gate_open();
    pcemu_console_stop_ms = 600000;
    pcemu_console_queue((const uint8_t*)text.data(), text.size());
    pcemu_console_stop();
    {
        std::lock_guard<std::mutex> hold(gate.m);
        EXPECT_EQ(gate.got, text);
    }
    // Stuck in its send: the stop gives up on it and comes back; opened,
    // the writer ends its write, and text queued later goes out.
    gate_close();
    pcemu_console_stop_ms = 0;
    pcemu_console_queue((const uint8_t*)text.data(), 1000);
    EXPECT_TRUE(gate_entered());
    pcemu_console_stop();
    gate_open();
    pcemu_console_queue((const uint8_t*)text.data() + 1000, 2000);
    pcemu_console_drain();
    pcemu_console_stop_ms = keep_ms;
    EXPECT_EQ(gate.got, text);
}

TEST(MsDosConsoleThread, TheLineEndFollowsTextLeftOnAnOpenLineOnly)
{
    send_swap swap(gated_send);
    gate_close();
    gate_open();
    pcemu_console_flush();
    // The guest's text as it puts it, then the end of the line asked for
    // twice: what standard output gets.
    struct {
        const char* text;
        const char* out;
    } rows[] = {
        {"> ", "> \n"},
        {"time: 22:15:39\r\n", "time: 22:15:39\r\n"},
        {"", ""},
        {"\r\n> A", "\r\n> A\n"},
        {"ab\r", "ab\r\n"},
    };
    for (const auto& r : rows) {
        gate_close();
        gate_open();
        for (const char* c = r.text; *c; c++)
            pcemu_console_put((uint8_t)*c);
        pcemu_console_end_line();
        pcemu_console_end_line();
        std::lock_guard<std::mutex> hold(gate.m);
        EXPECT_EQ(gate.got, r.out) << r.text;
    }
}

// Standard output and standard error one pipe nobody reads: the renders go
// on, the first drop's line and the machine's own log lines (a key's
// delivery, a reset's) wait for the writer, and neither the key feed nor a
// reset waits for the machine's lock. Read at last, the pipe has each line.
TEST(MsDosConsoleThread, AStderrNobodyReadsStallsNoRenderNorTheKeyFeed)
{
    small_frames size;
    pcemu_console_reset();  // no run of drops going on
    std::pair<int, int> fds = page_pipe();
    ASSERT_GE(fds.first, 0);
    writing_machine(4096);
    const uint64_t dropped_before = pcemu_console_dropped.load();
    // 40 frames of up to 4096 bytes: more than the queue and the pipe hold.
    constexpr int FRAMES = 40;
    bool rendered = false, fed = false;
    uint64_t dropped = 0;
    std::unique_ptr<fd_reader> reader;
    {
        fd_swap out(1, fds.first), err(2, fds.first);
        close(fds.first);
        // No assertion in here: gtest's messages would go to the pipe.
        slot_renders renders(1, FRAMES);
        rendered = renders.finished();
        latch feed_done;
        std::thread feed([&] {
            pcemu_key_feed('a', 0x1E, 0, 0);
            pcemu_reset();
            feed_done.add();
        });
        fed = feed_done.wait_for(1);
        dropped = pcemu_console_dropped.load() - dropped_before;
        // Read at last: whatever waited goes on, and the writer writes out.
        reader = std::make_unique<fd_reader>(fds.second);
        feed.join();
        renders.join();
        pcemu_console_drain();
    }  // no writing side left: the reader ends
    const std::string got = reader->text();
    close(fds.second);
    // The log's lines, each written whole, among the text stdout took.
    auto count = [&](const char* line) {
        int n = 0;
        for (size_t at = got.find(line); at != std::string::npos; at = got.find(line, at + 1))
            n++;
        return n;
    };

    EXPECT_TRUE(rendered) << "a render waited on a write to a standard error nobody reads";
    EXPECT_TRUE(fed) << "the key feed or a reset waited for the machine's lock, or on a write";
    EXPECT_GT(dropped, 0u);
    EXPECT_EQ(count(DROP_LINE), 1);
    EXPECT_EQ(count("DL: 0 - hd.img\n"), 1);
}

namespace {

size_t take_all(const uint8_t*, size_t n)
{
    return n;
}

// Fills the pipe through its writing end with line feeds, until it takes
// no more.
void fill_pipe(int fd)
{
    const int flags = fcntl(fd, F_GETFL);
    fcntl(fd, F_SETFL, flags | O_NONBLOCK);
    const std::string feeds(4096, '\n');
    while (write(fd, feeds.data(), feeds.size()) > 0) {
    }
    fcntl(fd, F_SETFL, flags);
}

}  // namespace

// Standard error a full pipe nobody reads: the writer waits in its first
// line, the lines' ring fills and the lines after it find no room, and so
// may the line of a run of console drops that starts then. Read at last,
// the log has every line queued, in order, the count of the lost ones
// right after the line they followed (once), and the drop's line.
TEST(MsDosConsoleThread, LogLinesThatFindTheRingFullAreToldOnceWithTheirCount)
{
    struct loss_case {
        int lost;    // lines logged past the ring's room
        bool drop;   // a run of console drops starts with the ring full
    };
    const loss_case cases[] = {{0, true}, {5, false}, {3, true}, {0, false}};
    send_swap swap(take_all);
    for (const loss_case& c : cases) {
        SCOPED_TRACE("lost " + std::to_string(c.lost) + (c.drop ? ", a run of drops" : ""));
        pcemu_console_reset();  // nothing queued, no run of drops going on
        std::pair<int, int> fds = page_pipe();
        ASSERT_GE(fds.first, 0);
        fill_pipe(fds.first);
        const uint64_t lost_before = pcemu_console_lines_dropped.load();
        std::unique_ptr<fd_reader> reader;
        {
            fd_swap err(2, fds.first);
            close(fds.first);
            // No assertion in here: gtest's messages would go to the pipe.
            for (int i = 0; i < (int)PCEMU_CONSOLE_LOG_LINES + c.lost; i++)
                pcemu_console_log("line %d", i);
            if (c.drop) {
                const std::string text = counting_text(0, PCEMU_CONSOLE_QUEUE_SIZE + 100);
                pcemu_console_queue((const uint8_t*)text.data(), text.size());
            }
            reader = std::make_unique<fd_reader>(fds.second);
            pcemu_console_drain();
        }  // no writing side left: the reader ends
        std::vector<std::string> got;
        for (const std::string& line : text_lines(reader->text()))
            if (!line.empty())
                got.push_back(line);
        close(fds.second);

        // The lines the ring took, then what the writer told after them.
        std::vector<std::string> queued, told;
        for (int i = 0; i < (int)PCEMU_CONSOLE_LOG_LINES; i++)
            queued.push_back("line " + std::to_string(i));
        if (c.lost > 0)
            told.push_back("WARNING (ms-dos) >> log lines lost: " + std::to_string(c.lost));
        if (c.drop)
            told.push_back(DROP_LINE);
        const size_t split = std::min(got.size(), queued.size());
        EXPECT_EQ(std::vector<std::string>(got.begin(), got.begin() + split), queued);
        EXPECT_EQ(std::vector<std::string>(got.begin() + split, got.end()), told);
        EXPECT_EQ(pcemu_console_lines_dropped.load() - lost_before, (uint64_t)c.lost);
    }
}
