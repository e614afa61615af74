// The engine's random generator: every "rand" of the engine goes through it.
// Each thread has its own state, seeded 1 when the thread starts, and the
// classic linear congruential rule gives 0..32767.
#pragma once
#include <cstdint>

#define CRT_RAND_MAX 0x7FFF

void crt_srand(uint32_t seed);
int crt_rand();
// The calling thread's count of crt_rand draws since it started; tests
// count the draws of a step with it.
uint64_t crt_rand_draws();
