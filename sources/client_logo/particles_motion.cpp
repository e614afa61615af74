/*
 * Launches the flock, places the dissolve squares and moves the flock in whole steps. The reset
 * seeds the random generator and fills both arrays from that one sequence, so a draw added,
 * removed or moved changes everything drawn after it. The step functions measure animation time
 * from engine_time_ms and the start they are given, and leave delayed or stuck particles alone.
 * Stepping the whole flock hands groups of four to the vector step and the remainder to the
 * one-particle step, which must agree to the last bit.
 */
#include "sources/client_logo/particles_motion.h"

#include <cmath>

#include "app/engine_state.h"
#include "platform/plat_rand.h"
#include "sources/client_logo/particles_flight.h"

particles_state particles_block;
particle particles_flock[PARTICLES_COUNT];
particle particles_dissolve[PARTICLES_COUNT];

namespace {

const double two_pi = 6.283185306;

// An angle of 256 steps a turn from the next draw.
float turn256()
{
    return (float)((crt_rand() % 256) * two_pi / 256);
}

// The sine and cosine of twice each turn256 angle, the launch's direction:
// 256 values, taken once rather than at each of 19800 launches a reset.
struct launch_turns {
    double sine[256], cosine[256];
    launch_turns()
    {
        for (int32_t i = 0; i < 256; i++) {
            // Rounded to a float before doubling, as turn256 rounds its angle. Entry 32 has q
            // about 0.785 and angle about 1.571, so its sine is about 1 and its cosine about 0.
            const float q = (float)(i * two_pi / 256);
            const float angle = q + q;
            sine[i] = sin(angle);
            cosine[i] = cos(angle);
        }
    }
};

const launch_turns& launch_turns_table()
{
    static const launch_turns table;
    return table;
}

}  // namespace

void particle_launch(int32_t index, float x0, float y0, float dx, float dy, int32_t delay)
{
    if (index < 0 || index >= PARTICLES_COUNT)
        return;
    particle& p = particles_flock[index];
    // Clears what an earlier flight left, stuck and gravity_age included; kick.z is not set below
    // and stays 0.
    p = particle{};
    float x = 2.0f * x0, y = 2.0f * y0;
    const float ddx = 1.2f * dx, ddy = 1.2f * dy;
    p.countdown = (uint8_t)(crt_rand() % 7 + 1);
    p.delay_ms = delay;
    // Moves the start back along the launch direction by 0 to 63 lengths, which draws the group
    // out into a trail: with dx 0.4, ddx is 0.48 and the shift in x at most about 30 pixels.
    const int32_t back = crt_rand() % 64;
    x = x - ddx * (float)back;
    y = y - ddy * (float)back;
    p.pos.x = x + (float)(crt_rand() % 64 - 32);
    p.pos.y = y + (float)(crt_rand() % 64 - 32);
    // Since the kick shrinks by 0.9 a step, it adds close to ten times its first value to the
    // velocity in all.
    p.kick.x = 3.0f * (ddx + (float)(crt_rand() % 32) / 256.0f);
    p.kick.y = 3.0f * (ddy + (float)(crt_rand() % 32) / 256.0f);
    const int32_t turn = crt_rand() % 256;   // the draw turn256 would take
    const int32_t s = crt_rand() % 256;
    p.vel.z = (float)((crt_rand() % 512) - 150) / 24000.0f;
    // The second draw happens only when the first passes, so launches do not all take the same
    // number of draws.
    if (crt_rand() % 32 < 4)
        p.vel.z = p.vel.z + (float)((crt_rand() % 10) * 0.01);
    const float speed = (float)s * 0.03125f;
    const launch_turns& turns = launch_turns_table();
    p.vel.x = (float)(turns.sine[turn] * speed);
    p.vel.y = (float)(turns.cosine[turn] * speed);
    p.gravity_rate = (float)(crt_rand() % 500) / 1000.0f + 0.5f;
    p.phase1 = turn256();
    p.rate1 = (float)(crt_rand() % 128) / 15000.0f + 0.003f;
    p.amp1 = (float)((crt_rand() % 256) * 6.103515625e-05);
    p.phase2 = turn256();
    p.rate2 = (float)(crt_rand() % 128) / 15000.0f + 0.003f;
    p.amp2 = (float)((crt_rand() % 256) * 6.103515625e-05);
    p.swing_freq = turn256();
    p.spare_angle = turn256();
}

void particles_reset()
{
    const int32_t w = frame_width, h = frame_height;
    // The fixed seed makes every reset at the same frame size give the same flock and squares.
    crt_srand(13623);
    // Five particles share each millisecond of delay, so this group is released from 750 to 2069
    // ms; the next two follow 750 ms apart and overlap it.
    for (int32_t i = 0; i < PARTICLES_GROUP; i++)
        particle_launch(i, -100.0f, (float)(h - 200), 0.4f, -1.2f, i / 5 + 750);
    for (int32_t i = 0; i < PARTICLES_GROUP; i++)
        particle_launch(PARTICLES_GROUP + i, (float)(w / 2), (float)(h + 100), -0.1f, -1.44f, i / 5 + 1500);
    for (int32_t i = 0; i < PARTICLES_GROUP; i++)
        particle_launch(2 * PARTICLES_GROUP + i, (float)(w + 100), (float)(h - 200), -0.4f, -1.2f, i / 5 + 2250);
    particles_block.start_ms = engine_time_ms;
    // A size of 0 leaves the squares where they are (no remainder by 0).
    if (w <= 0 || h <= 0)
        return;
    for (int32_t k = 0; k < PARTICLES_DISSOLVE; k++) {
        const int32_t r1 = crt_rand(), r2 = crt_rand(), r3 = crt_rand();
        particle& d = particles_dissolve[k];
        // Across, the squares keep to the middle half of the working frame (320 to 959 of 1280 for
        // w 640); down, they cover its whole height.
        d.pos.x = (float)(r1 % w + w / 2);
        d.pos.y = (float)(r2 % (2 * (int64_t)h));
        d.pos.z = (float)(r3 % 16);
        d.phase1 = (float)((crt_rand() % 256) * 0.0245436926015625);
    }
}

void particles_step_one(int32_t index, int32_t n, int32_t start)
{
    if (index < 0 || index >= PARTICLES_COUNT || n <= 0)
        return;
    particle& p = particles_flock[index];
    const int64_t t = (int64_t)engine_time_ms - start;
    if (t < p.delay_ms || p.stuck)
        return;
    // The time is read once a call, so all n steps share the same phase rates; these swing through
    // zero, and the phases can run backwards.
    const float w = (float)((double)t * p.swing_freq / 1000.0);
    const float d1 = (float)(p.rate1 * sin(w)), d2 = (float)(p.rate2 * cos(w));
    const float growth = (float)(p.gravity_rate * 0.004);
    for (int32_t k = 0; k < n; k++) {
        // The order matters: the kick acts before it decays, the phases are used before they
        // advance, and the position takes the new velocity. Each cast to float is matched by a
        // rounding in particles_flight_four, so a change here needs the same change there.
        p.vel.z = p.vel.z + p.kick.z;
        const float ux = p.vel.x + p.kick.x, uy = p.vel.y + p.kick.y;
        p.kick.x = (float)(p.kick.x * 0.9);
        p.kick.y = (float)(p.kick.y * 0.9);
        p.kick.z = (float)(p.kick.z * 0.9);
        float vx = (float)(ux * 0.9997);
        vx = (float)(vx + p.amp1 * sin(p.phase1));
        p.vel.x = (float)(vx + p.amp2 * sin(p.phase2));
        // The pull starts at 0.05 and fades: at gravity_rate 0.5 the age grows by 0.002 a step,
        // and after 500 steps the pull is half.
        float vy = (float)(uy + 0.05 / (1.0 + p.gravity_age));
        vy = (float)(vy + p.amp1 * cos(p.phase1));
        p.vel.y = (float)(vy + p.amp2 * cos(p.phase2));
        p.gravity_age = p.gravity_age + growth;
        p.phase1 = p.phase1 + d1;
        p.phase2 = p.phase2 + d2;
        p.pos.x = (float)(p.pos.x + 0.05 * p.vel.x);
        p.pos.y = (float)(p.pos.y + 0.05 * p.vel.y);
        p.pos.z = (float)(p.pos.z + 0.05 * p.vel.z);
    }
}

int64_t particles_step_all(int32_t n, int32_t start)
{
    if (n <= 0)
        return 0;
    // The particles in flight, four at a time where the processor has the
    // lanes for them, the rest one by one.
    const int64_t t = (int64_t)engine_time_ms - start;
    const bool four = particles_flight_four_usable();
    int32_t group[4];
    int32_t grouped = 0;
    int64_t moving = 0;
    for (int32_t i = 0; i < PARTICLES_COUNT; i++) {
        const particle& p = particles_flock[i];
        // particles_flight_four makes no such test itself, so only released, free particles may
        // enter a group.
        if (t < p.delay_ms || p.stuck)
            continue;
        moving++;
        if (!four) {
            particles_step_one(i, n, start);
            continue;
        }
        group[grouped++] = i;
        if (grouped == 4) {
            particles_flight_four(group, n, t);
            grouped = 0;
        }
    }
    // At most three are left over, not yet moved; no particle's step reads another's, so taking
    // them last changes nothing.
    for (int32_t g = 0; g < grouped; g++)
        particles_step_one(group[g], n, start);
    return (int64_t)n * moving;
}
