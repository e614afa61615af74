// Host services to emulated programs (instruction 0F nn): character output
// (to the console, pcemu_console.h), local time and the disk calls, which
// always fail.
#pragma once
#include <cstdint>

#include "pcemu/pcemu_console.h"
#include "platform/plat_time.h"

// The local time the clock service reads (tests fix it).
extern void (*pcemu_clock)(plat_local_time* out);

// Runs host service nn.
void pcemu_host_service(uint8_t nn);
