// The motion step of four particles at once, one to each lane of a 256-bit
// vector, on processors with AVX2: the same float and double operations as
// particles_step_one, in the same order, each float result rounded as the
// one-particle step rounds it. The sines and cosines are the lanes' own;
// where a velocity sum they feed lies so near a float rounding boundary that
// the library's values could round it otherwise, the step takes the
// library's, so the particles end exactly where particles_step_one would
// put them.
#pragma once
#include <cstdint>

// Whether the four-lane step can run on this processor.
bool particles_flight_four_usable();
// n steps of the four flock particles of index[] (distinct, each released and
// not stuck) at animation time t. Call only when
// particles_flight_four_usable().
void particles_flight_four(const int32_t index[4], int32_t n, int64_t t);
