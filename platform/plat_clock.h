// Monotonic millisecond clock and sleeping.
#pragma once
#include <cstdint>

// Milliseconds from an arbitrary start; wraps at 2^32 like the system timer
// the engine was designed against.
uint32_t plat_time_ms();
// Microsecond counter for measuring (64-bit, no wrap).
uint64_t plat_time_us();
void plat_sleep_ms(uint32_t ms);
