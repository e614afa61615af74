// Host services to emulated programs (instruction 0F nn): character output,
// local time and the disk calls, which always fail.
#pragma once
#include <cstdint>

#include "platform/plat_time.h"

constexpr uint32_t PCEMU_CONSOLE_SIZE = 4096;
// The characters the guest wrote, a ring: byte n of the stream is at
// n mod 4096; pcemu_console_count counts every byte ever written.
extern uint8_t pcemu_console[PCEMU_CONSOLE_SIZE];
extern uint32_t pcemu_console_count;
// The local time the clock service reads (tests fix it).
extern void (*pcemu_clock)(plat_local_time* out);

void pcemu_console_put(uint8_t c);
// Writes the bytes put since the last flush to descriptor 1 in one write,
// terminal controls shown as '?'; the slice calls it at its end.
void pcemu_console_flush();
// Empties the ring, nothing left to write.
void pcemu_console_reset();
// Runs host service nn.
void pcemu_host_service(uint8_t nn);
