#include "pcemu/pcemu_host.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "app/log.h"
#include "pcemu/pcemu_core.h"

uint8_t pcemu_console[PCEMU_CONSOLE_SIZE];
uint32_t pcemu_console_count;
void (*pcemu_clock)(plat_local_time* out) = plat_local_now;
std::atomic<uint64_t> pcemu_console_dropped;
static uint32_t console_flushed;
// Set while writes are being dropped, so that a run of drops logs once.
static std::atomic<bool> console_dropping;

void pcemu_console_put(uint8_t c)
{
    pcemu_console[pcemu_console_count % PCEMU_CONSOLE_SIZE] = c;
    pcemu_console_count++;
}

// Bytes a terminal would act on (but line ends, tabs and backspace) print
// as '?': the guest cannot steer the operator's terminal.
void pcemu_console_reset()
{
    pcemu_console_count = 0;
    console_flushed = 0;
    memset(pcemu_console, 0, sizeof pcemu_console);
}

static uint8_t console_shown(uint8_t c)
{
    if (c == '\r' || c == '\n' || c == '\t' || c == '\b')
        return c;
    if (c < 0x20 || (c >= 0x7F && c <= 0x9F))
        return '?';
    return c;
}

void pcemu_console_take(pcemu_console_out* out)
{
    uint32_t n = pcemu_console_count - console_flushed;
    if (n > PCEMU_CONSOLE_SIZE)
        n = PCEMU_CONSOLE_SIZE;
    uint32_t first = pcemu_console_count - n;
    for (uint32_t i = 0; i < n; i++)
        out->bytes[i] = console_shown(pcemu_console[(first + i) % PCEMU_CONSOLE_SIZE]);
    out->n = n;
    console_flushed = pcemu_console_count;
}

// A write on a descriptor that may be a pipe nobody reads any more: the
// SIGPIPE it raises is blocked for this thread and taken back, so the write
// only fails (the program has no handler for it and would end).
static ssize_t write_no_sigpipe(int fd, const uint8_t* bytes, size_t n)
{
    sigset_t pipe_signal, pending, old;
    sigemptyset(&pipe_signal);
    sigaddset(&pipe_signal, SIGPIPE);
    sigpending(&pending);
    const bool was_pending = sigismember(&pending, SIGPIPE) == 1;
    pthread_sigmask(SIG_BLOCK, &pipe_signal, &old);
    ssize_t w;
    do
        w = write(fd, bytes, n);
    while (w < 0 && errno == EINTR);
    if (w < 0 && errno == EPIPE && !was_pending) {
        const timespec now = {0, 0};
        while (sigtimedwait(&pipe_signal, nullptr, &now) < 0 && errno == EINTR) {
        }
    }
    pthread_sigmask(SIG_SETMASK, &old, nullptr);
    return w;
}

// Hands bytes to descriptor 1 without ever waiting; the bytes taken, 0 when
// none could be. A file takes them at once. A pipe, a FIFO or a terminal is
// written through a descriptor of its own opened non-blocking, so that the
// description descriptor 1 shares with other processes (a shell's terminal)
// keeps its mode: a full pipe, a stopped or unread terminal take what fits
// and no more; a FIFO nobody reads is refused at the open, a pipe nobody
// reads fails the write. A socket is sent to without waiting.
static size_t console_send_nowait(const uint8_t* bytes, size_t n)
{
    struct stat st;
    if (fstat(1, &st) != 0)
        return 0;
    ssize_t w = -1;
    if (S_ISREG(st.st_mode) || S_ISBLK(st.st_mode)) {
        do
            w = write(1, bytes, n);
        while (w < 0 && errno == EINTR);
    } else if (S_ISSOCK(st.st_mode)) {
        do
            w = send(1, bytes, n, MSG_DONTWAIT | MSG_NOSIGNAL);
        while (w < 0 && errno == EINTR);
    } else {
        int fd = open("/proc/self/fd/1", O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (fd < 0)
            return 0;
        w = write_no_sigpipe(fd, bytes, n);
        close(fd);
    }
    return w > 0 ? (size_t)w : 0;
}

size_t (*pcemu_console_send)(const uint8_t* bytes, size_t n) = console_send_nowait;
std::mutex pcemu_console_lock;

void pcemu_console_write(const pcemu_console_out* out)
{
    if (out->n == 0)
        return;
    size_t written = pcemu_console_send(out->bytes, out->n);
    if (written >= out->n) {
        console_dropping.store(false, std::memory_order_relaxed);
        return;
    }
    pcemu_console_dropped.fetch_add(out->n - written, std::memory_order_relaxed);
    if (!console_dropping.exchange(true, std::memory_order_relaxed))
        log_msg("WARNING (ms-dos) >> standard output takes no more: console output dropped");
}

void pcemu_console_flush()
{
    pcemu_console_out out;
    pcemu_console_take(&out);
    pcemu_console_write(&out);
}

static void put32(uint32_t a, int32_t v)
{
    pcemu_wr16(a, (uint16_t)(uint32_t)v);
    pcemu_wr16(a + 2, (uint16_t)((uint32_t)v >> 16));
}

// The broken-down local time: nine 32-bit fields at ES:BX. A record that
// would pass the end of memory is not written.
static void host_clock()
{
    uint32_t at = pcemu_linear(pcemu_reg(PCEMU_ES), pcemu_reg(PCEMU_BX));
    if (at + 36 > PCEMU_MEM_SIZE)
        return;
    plat_local_time t{};
    pcemu_clock(&t);
    const int32_t fields[9] = {t.second, t.minute,       t.hour,         t.day, t.month - 1,
                               t.year - 1900, t.weekday, t.year_day, t.dst};
    for (int i = 0; i < 9; i++)
        put32(at + 4u * i, fields[i]);
}

void pcemu_host_service(uint8_t nn)
{
    switch (nn) {
    case 0x00:
        pcemu_console_put(pcemu_mem[PCEMU_REGS]);
        break;
    case 0x01:
        host_clock();
        break;
    case 0x02:
    case 0x03:
        pcemu_mem[PCEMU_REGS] = 0;
        break;
    default:
        break;
    }
}
