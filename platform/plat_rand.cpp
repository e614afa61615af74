/*
 * Steps a per-thread 32-bit state and counts the draws.
 */
#include "platform/plat_rand.h"

static thread_local uint32_t rand_state = 1;
static thread_local uint64_t rand_draws;

void crt_srand(uint32_t seed)
{
    rand_state = seed;
}

int crt_rand()
{
    rand_draws++;
    rand_state = rand_state * 214013u + 2531011u;
    // From seed 1 the state becomes 2745024, so the first draw is 41.
    return (int)((rand_state >> 16) & 0x7FFF);
}

uint64_t crt_rand_draws()
{
    return rand_draws;
}
