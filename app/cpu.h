// Processor identification: a name from the identification instruction's
// vendor and signature, and the time-stamp counter's rate.
#pragma once
#include <cstdint>

// The name of the processor this program runs on: a name of the table of
// known x86 processors, or "unknown" (logged with the values read).
const char* cpu_name();
// The table lookup behind cpu_name, for a vendor text (12 characters) and a
// processor signature (version information of leaf 1).
const char* cpu_name_of(const char* vendor, uint32_t signature);

// The time-stamp counter's ticks per second divided by 2^20, measured by
// busy-waiting one second of the monotonic counter. 0 without a counter.
uint32_t cpu_tsc_rate();

// The counters the measure reads: the time-stamp counter and a reference
// counter that advances counter_rate ticks per second.
struct cpu_clock_source {
    uint64_t (*read_tsc)();
    uint64_t (*read_counter)();
    uint64_t counter_rate;
};

// The measure behind cpu_tsc_rate over any pair of counters: spins until the
// reference counter has advanced one second.
uint32_t cpu_tsc_measure(const cpu_clock_source* source);
