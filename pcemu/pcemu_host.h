// Host services to emulated programs (instruction 0F nn): character output,
// local time and the disk calls, which always fail.
#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>

#include "platform/plat_time.h"

constexpr uint32_t PCEMU_CONSOLE_SIZE = 4096;
// The characters the guest wrote, a ring: byte n of the stream is at
// n mod 4096; pcemu_console_count counts every byte ever written.
extern uint8_t pcemu_console[PCEMU_CONSOLE_SIZE];
extern uint32_t pcemu_console_count;
// The local time the clock service reads (tests fix it).
extern void (*pcemu_clock)(plat_local_time* out);

void pcemu_console_put(uint8_t c);

// Console bytes taken out of the ring while the machine is held, to be
// written once it is let go.
struct pcemu_console_out {
    uint32_t n;
    uint8_t bytes[PCEMU_CONSOLE_SIZE];
};
// The bytes put since the last take (the newest 4096), terminal controls
// shown as '?'.
void pcemu_console_take(pcemu_console_out* out);
// Writes them to descriptor 1 without ever waiting: what it cannot take at
// once (a full pipe, a terminal nobody reads or that is stopped) is dropped
// and counted in pcemu_console_dropped, and the first drop of a run is
// logged.
void pcemu_console_write(const pcemu_console_out* out);
extern std::atomic<uint64_t> pcemu_console_dropped;
// What the write hands the bytes to: descriptor 1, never waiting; the bytes
// taken. Tests stand in for it.
extern size_t (*pcemu_console_send)(const uint8_t* bytes, size_t n);
// Held from the take to the end of the write, taken before pcemu_lock is let
// go: console text goes out in the order the machine made it, and the write
// itself holds no machine lock.
extern std::mutex pcemu_console_lock;
// Take and write in one; the render takes under pcemu_lock and writes after.
void pcemu_console_flush();
// Empties the ring, nothing left to write.
void pcemu_console_reset();
// Runs host service nn.
void pcemu_host_service(uint8_t nn);
