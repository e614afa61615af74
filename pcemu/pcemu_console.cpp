#include "pcemu/pcemu_console.h"

#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "app/log.h"
#include "platform/plat_thread.h"

uint8_t pcemu_console[PCEMU_CONSOLE_SIZE];
uint32_t pcemu_console_count;
std::atomic<uint64_t> pcemu_console_dropped;
std::atomic<uint64_t> pcemu_console_lines_dropped;
int32_t pcemu_console_stop_ms = 1000;
static uint32_t console_taken;

namespace {

// The queue and its writer. Renders copy text and log lines in; the writer
// sends the text out and logs the lines with the lock let go, so a write
// that blocks holds up nobody but the writer.
struct console_writer {
    std::mutex lock;
    std::condition_variable wake;    // to the writer: text or a line queued, or stop
    std::condition_variable moved;   // from the writer: text sent, a line logged, or it ended
    uint8_t bytes[PCEMU_CONSOLE_QUEUE_SIZE];
    uint64_t queued;    // bytes ever queued
    uint64_t sent;      // bytes ever handed to the send (taken or refused)
    uint8_t last;       // the last byte queued
    char lines[PCEMU_CONSOLE_LOG_LINES][LOG_LINE_MAX + 1];
    // Lines that found the ring full after each slot's line was queued,
    // told once that line is logged.
    uint64_t lost_after[PCEMU_CONSOLE_LOG_LINES];
    uint64_t lines_queued;  // log lines ever queued
    uint64_t lines_logged;  // log lines ever handed to the log
    bool running;       // the thread runs (or is stuck in a send)
    bool quit;          // to end once the queue is empty
    bool dropping;      // a run of drops goes on
    bool drop_untold;   // its line found the ring full: the writer queues it
    bool exit_hook;     // the stop runs at exit
    plat_thread thread;
};

}  // namespace

// Never destroyed: a writer left stuck in a write at exit may come back
// after the program's objects are gone.
static console_writer& writer = *new console_writer();

static const char* const DROP_LINE = "WARNING (ms-dos) >> standard output takes no more: console output dropped";

void pcemu_console_put(uint8_t c)
{
    pcemu_console[pcemu_console_count % PCEMU_CONSOLE_SIZE] = c;
    pcemu_console_count++;
}

// Bytes a terminal would act on (but line ends, tabs and backspace) print
// as '?': the guest cannot steer the operator's terminal.
static uint8_t console_shown(uint8_t c)
{
    if (c == '\r' || c == '\n' || c == '\t' || c == '\b')
        return c;
    if (c < 0x20 || (c >= 0x7F && c <= 0x9F))
        return '?';
    return c;
}

void pcemu_console_take()
{
    uint32_t n = pcemu_console_count - console_taken;
    if (n > PCEMU_CONSOLE_SIZE)
        n = PCEMU_CONSOLE_SIZE;
    uint32_t first = pcemu_console_count - n;
    uint8_t shown[PCEMU_CONSOLE_SIZE];
    for (uint32_t i = 0; i < n; i++)
        shown[i] = console_shown(pcemu_console[(first + i) % PCEMU_CONSOLE_SIZE]);
    console_taken = pcemu_console_count;
    pcemu_console_queue(shown, n);
}

static bool console_lines_full()
{
    return writer.lines_queued - writer.lines_logged >= PCEMU_CONSOLE_LOG_LINES;
}

// Queues a line for the writer to log (the writer's lock held).
static void console_line_put(const char* line)
{
    const uint32_t at = (uint32_t)(writer.lines_queued % PCEMU_CONSOLE_LOG_LINES);
    snprintf(writer.lines[at], LOG_LINE_MAX + 1, "%s", line);
    writer.lost_after[at] = 0;
    writer.lines_queued++;
    writer.wake.notify_one();
}

// Queues a line (the writer's lock held); when the ring is full it is let
// go and counted against the newest line queued, after which the writer
// tells the loss.
static void console_line_locked(const char* line)
{
    if (console_lines_full()) {
        pcemu_console_lines_dropped.fetch_add(1, std::memory_order_relaxed);
        writer.lost_after[(writer.lines_queued - 1) % PCEMU_CONSOLE_LOG_LINES]++;
        return;
    }
    console_line_put(line);
}

// The line of a run of drops, once the ring has room (the writer's lock
// held): queued now, or by the writer when it has logged a line.
static void console_drop_tell()
{
    writer.drop_untold = console_lines_full();
    if (!writer.drop_untold)
        console_line_put(DROP_LINE);
}

// Counts n dropped bytes (the writer's lock held); the first drop of a run
// queues its line for the writer to log.
static void console_drop(uint64_t n)
{
    pcemu_console_dropped.fetch_add(n, std::memory_order_relaxed);
    if (!writer.dropping)
        console_drop_tell();
    writer.dropping = true;
}

// A write to a pipe nobody reads any more raises SIGPIPE, which the program
// does not handle: the writer runs with it blocked, and takes back the one
// its failed write left pending.
static void console_take_back_sigpipe()
{
    sigset_t pipe_signal;
    sigemptyset(&pipe_signal);
    sigaddset(&pipe_signal, SIGPIPE);
    const timespec now = {0, 0};
    while (sigtimedwait(&pipe_signal, nullptr, &now) < 0 && errno == EINTR) {
    }
}

// All n bytes to descriptor 1, waiting as long as it takes; fewer only when
// it refuses more. A descriptor left non-blocking by whoever shares it is
// waited on until it takes more.
static size_t console_write_all(const uint8_t* bytes, size_t n)
{
    size_t done = 0;
    while (done < n) {
        ssize_t w = write(1, bytes + done, n - done);
        if (w > 0) {
            done += (size_t)w;
            continue;
        }
        if (w < 0 && errno == EINTR)
            continue;
        if (w < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            pollfd p = {1, POLLOUT, 0};
            poll(&p, 1, -1);
            continue;
        }
        if (w < 0 && errno == EPIPE)
            console_take_back_sigpipe();
        break;
    }
    return done;
}

size_t (*pcemu_console_send)(const uint8_t* bytes, size_t n) = console_write_all;

// The writer: logs the lines queued, one at a time, each followed by the
// count of lines that found the ring full after it, and sends the text
// queued in contiguous pieces, the lock let go while it logs or sends (the
// line or the bytes being written keep their room until it is back).
static int console_write_queue(void*)
{
    std::unique_lock<std::mutex> hold(writer.lock);
    for (;;) {
        writer.wake.wait(hold, [] {
            return writer.queued != writer.sent || writer.lines_queued != writer.lines_logged || writer.quit;
        });
        if (writer.lines_queued != writer.lines_logged) {
            const uint32_t at = (uint32_t)(writer.lines_logged % PCEMU_CONSOLE_LOG_LINES);
            // Final: only the newest line's count grows, and this is the
            // oldest.
            const uint64_t lost = writer.lost_after[at];
            writer.lost_after[at] = 0;
            hold.unlock();
            log_msg("%s", writer.lines[at]);
            if (lost > 0)
                log_msg("WARNING (ms-dos) >> log lines lost: %llu", (unsigned long long)lost);
            hold.lock();
            writer.lines_logged++;
            if (writer.drop_untold)
                console_drop_tell();
            writer.moved.notify_all();
            continue;
        }
        if (writer.queued == writer.sent)
            break;
        const uint32_t at = (uint32_t)(writer.sent % PCEMU_CONSOLE_QUEUE_SIZE);
        uint64_t n = writer.queued - writer.sent;
        if (n > PCEMU_CONSOLE_QUEUE_SIZE - at)
            n = PCEMU_CONSOLE_QUEUE_SIZE - at;
        size_t (*send)(const uint8_t*, size_t) = pcemu_console_send;
        hold.unlock();
        const size_t took = send(writer.bytes + at, (size_t)n);
        hold.lock();
        if (took < n)
            console_drop(n - took);
        // Sent: its room is free.
        writer.sent += n;
        if (took == n && writer.sent == writer.queued)
            writer.dropping = false;  // caught up: the run of drops is over
        writer.moved.notify_all();
    }
    writer.running = false;
    writer.moved.notify_all();
    return 0;
}

static void console_stop_at_exit()
{
    pcemu_console_stop();
}

// A writer to queue to (the lock held): the running one, kept on when a stop
// gave up on it, or a new one. False when no thread can be started.
static bool console_writer_ready()
{
    if (writer.running) {
        writer.quit = false;
        return true;
    }
    if (plat_thread_running(&writer.thread))
        plat_thread_join(&writer.thread);  // ended already: no wait
    writer.quit = false;
    writer.running = true;
    // The writer starts with every signal blocked, SIGPIPE among them: the
    // process's signals go to the threads that handle them.
    sigset_t all, old;
    sigfillset(&all);
    pthread_sigmask(SIG_BLOCK, &all, &old);
    const int started = plat_thread_start(&writer.thread, console_write_queue, nullptr);
    pthread_sigmask(SIG_SETMASK, &old, nullptr);
    if (started != 0) {
        writer.running = false;
        return false;
    }
    if (!writer.exit_hook)
        writer.exit_hook = std::atexit(console_stop_at_exit) == 0;
    return true;
}

void pcemu_console_queue(const uint8_t* bytes, size_t n)
{
    if (n == 0)
        return;
    std::lock_guard<std::mutex> hold(writer.lock);
    size_t keep = 0;
    if (console_writer_ready()) {
        const uint64_t room = PCEMU_CONSOLE_QUEUE_SIZE - (writer.queued - writer.sent);
        keep = n < room ? n : (size_t)room;
        const uint32_t at = (uint32_t)(writer.queued % PCEMU_CONSOLE_QUEUE_SIZE);
        const size_t first = keep < PCEMU_CONSOLE_QUEUE_SIZE - at ? keep : PCEMU_CONSOLE_QUEUE_SIZE - at;
        memcpy(writer.bytes + at, bytes, first);
        memcpy(writer.bytes, bytes + first, keep - first);
        writer.queued += keep;
        if (keep > 0) {
            writer.last = bytes[keep - 1];
            writer.wake.notify_one();
        }
    }
    if (keep < n)
        console_drop(n - keep);
}

void pcemu_console_log(const char* format, ...)
{
    char line[LOG_LINE_MAX + 1];
    va_list args;
    va_start(args, format);
    const int n = vsnprintf(line, sizeof line, format, args);
    va_end(args);
    if (n < 0)
        return;
    std::lock_guard<std::mutex> hold(writer.lock);
    // Without a writer (no thread could be started) the line waits for the
    // next one.
    console_writer_ready();
    console_line_locked(line);
}

void pcemu_console_drain()
{
    std::unique_lock<std::mutex> hold(writer.lock);
    writer.moved.wait(hold, [] {
        return (writer.sent == writer.queued && writer.lines_logged == writer.lines_queued) || !writer.running;
    });
}

void pcemu_console_flush()
{
    pcemu_console_take();
    pcemu_console_drain();
}

void pcemu_console_end_line()
{
    pcemu_console_flush();
    bool open_line;
    {
        std::lock_guard<std::mutex> hold(writer.lock);
        open_line = writer.queued > 0 && writer.last != '\n';
    }
    if (!open_line)
        return;
    static const uint8_t end = '\n';
    pcemu_console_queue(&end, 1);
    pcemu_console_drain();
}

void pcemu_console_stop()
{
    std::unique_lock<std::mutex> hold(writer.lock);
    if (writer.running) {
        writer.quit = true;
        writer.wake.notify_one();
        writer.moved.wait_for(hold, std::chrono::milliseconds(pcemu_console_stop_ms),
                             [] { return !writer.running; });
        if (writer.running)
            return;
    }
    // The thread has let the lock go for the last time: the join waits for
    // nothing of ours.
    if (plat_thread_running(&writer.thread))
        plat_thread_join(&writer.thread);
}

void pcemu_console_reset()
{
    pcemu_console_drain();
    pcemu_console_count = 0;
    console_taken = 0;
    memset(pcemu_console, 0, sizeof pcemu_console);
    std::lock_guard<std::mutex> hold(writer.lock);
    writer.dropping = false;
}
