// The particles' launch and motion: 19800 particles thrown from three
// emitters below and beside the frame, each following its own path (an
// impulse that decays, a pull down that weakens with age, two slowly turning
// swing vectors) until the render sticks it to the logo. The reset also
// places the intro's 10240 dissolve squares. Draws come from the calling
// thread's generator, seeded with 13623, in a fixed order.
#pragma once
#include <cstdint>

#include "sources/client_logo/particles_data.h"

// Launches the flock for the render size, stamps particles_block.start_ms
// with engine_time_ms and places the dissolve squares.
void particles_reset();
// Particle index (0..19799) from (x0, y0) in output pixels along (dx, dy),
// not moving before delay ms of animation time.
void particle_launch(int32_t index, float x0, float y0, float dx, float dy, int32_t delay);
// n motion steps of particle index at animation time engine_time_ms - start;
// nothing while it waits, once it is stuck, or for n 0.
void particles_step_one(int32_t index, int32_t n, int32_t start);
// Every flock particle in flight (released and not stuck), n steps. Returns
// the steps taken (particles moved x n).
int64_t particles_step_all(int32_t n, int32_t start);
