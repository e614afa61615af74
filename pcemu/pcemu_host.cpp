#include "pcemu/pcemu_host.h"

#include <unistd.h>

#include <cstring>

#include "pcemu/pcemu_core.h"

uint8_t pcemu_console[PCEMU_CONSOLE_SIZE];
uint32_t pcemu_console_count;
void (*pcemu_clock)(plat_local_time* out) = plat_local_now;
static uint32_t console_flushed;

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

void pcemu_console_flush()
{
    uint32_t n = pcemu_console_count - console_flushed;
    if (n == 0)
        return;
    if (n > PCEMU_CONSOLE_SIZE)
        n = PCEMU_CONSOLE_SIZE;
    uint8_t out[PCEMU_CONSOLE_SIZE];
    uint32_t first = pcemu_console_count - n;
    for (uint32_t i = 0; i < n; i++)
        out[i] = console_shown(pcemu_console[(first + i) % PCEMU_CONSOLE_SIZE]);
    console_flushed = pcemu_console_count;
    ssize_t r = write(1, out, n);
    (void)r;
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
