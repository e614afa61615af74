// The particles source's module-wide records: the state block an instance
// owns (its start time and three slider values) and the particle record of
// the flock and of the intro's dissolve squares. Positions are in pixels of
// the working frame, twice the output width and height.
#pragma once
#include <cstdint>

#include "r3d/vec2.h"

#define PARTICLES_COUNT 19800
#define PARTICLES_GROUP 6600
#define PARTICLES_DISSOLVE 10240

struct particles_state {
    int32_t r, g, b;     // the panel's sliders, read by nothing else
    int32_t start_ms;    // engine_time_ms at the last reset
};

struct particle {
    vec3 pos;            // x, y working-frame pixels; z: drawn size 10 + z
    vec3 vel;
    vec3 kick;           // launch impulse, decaying by 0.9 a step
    float gravity_rate;  // gravity_age grows by gravity_rate x 0.004 a step
    float gravity_age;   // the pull a step is 0.05 / (1 + gravity_age)
    float phase1, rate1, amp1;
    float phase2, rate2, amp2;
    float swing_freq;    // radians a second of the phase rates' swing
    float spare_angle;   // drawn at launch, read by nothing
    int32_t delay_ms;    // animation time before which it does not move
    int32_t stick_ms;    // engine_time_ms at sticking; 0 while free
    uint8_t logo_rgb[3];
    uint8_t stuck;
    uint8_t countdown;   // logo tests still needed before sticking
};

// The instance block the reset fills (the host copies it into the slot).
extern particles_state particles_block;
// All zero at start; only the reset writes them, the motion moves the flock.
extern particle particles_flock[PARTICLES_COUNT];
extern particle particles_dissolve[PARTICLES_COUNT];
