#include "pcemu/pcemu_host.h"

#include "pcemu/pcemu_core.h"

void (*pcemu_clock)(plat_local_time* out) = plat_local_now;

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
