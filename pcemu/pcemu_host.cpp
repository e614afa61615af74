#include "pcemu/pcemu_host.h"

#include <limits.h>
#include <poll.h>
#include <unistd.h>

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

// A pipe that reports room takes a write of up to PIPE_BUF bytes whole,
// without waiting; what descriptor 1 has no room for is dropped.
static_assert(PCEMU_CONSOLE_SIZE <= PIPE_BUF, "one console write must fit a pipe's free buffer");

void pcemu_console_write(const pcemu_console_out* out)
{
    if (out->n == 0)
        return;
    uint32_t written = 0;
    pollfd p = {1, POLLOUT, 0};
    if (poll(&p, 1, 0) == 1 && (p.revents & POLLOUT) && !(p.revents & (POLLERR | POLLHUP | POLLNVAL))) {
        ssize_t w = write(1, out->bytes, out->n);
        written = w > 0 ? (uint32_t)w : 0;
    }
    if (written == out->n) {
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
