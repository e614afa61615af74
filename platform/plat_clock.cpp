/*
 * Both clocks divide one monotonic nanosecond count, so neither jumps when the wall clock is set.
 */
#include "platform/plat_clock.h"

#include <ctime>

static uint64_t monotonic_ns()
{
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return (uint64_t)ts.tv_sec * 1000000000ull + (uint64_t)ts.tv_nsec;
}

uint32_t plat_time_ms()
{
    return (uint32_t)(monotonic_ns() / 1000000ull);
}

uint64_t plat_time_us()
{
    return monotonic_ns() / 1000ull;
}

void plat_sleep_ms(uint32_t ms)
{
    timespec ts;
    ts.tv_sec = ms / 1000;
    ts.tv_nsec = (long)(ms % 1000) * 1000000L;
    // An interrupted nanosleep leaves the remaining time in ts for the retry.
    while (nanosleep(&ts, &ts) != 0) {
    }
}
