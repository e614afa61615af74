// The particles' launch and motion: reproducible resets, the draws of one
// launch, the emitters, the release times, stuck particles, and the
// dissolve squares that never move.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "app/engine_state.h"
#include "platform/plat_rand.h"
#include "sources/client_logo/particles_motion.h"
#include "tests/sources/source_harness.h"

namespace {

struct ParticlesMotion : SourceTest {
    void SetUp() override
    {
        SourceTest::SetUp();
        size(1920, 1080);
        engine_time_ms = 40000;
        particles_reset();
    }
    void TearDown() override
    {
        memset(particles_flock, 0, sizeof particles_flock);
        memset(particles_dissolve, 0, sizeof particles_dissolve);
        particles_block = {};
        SourceTest::TearDown();
    }
    static bool same(const particle& a, const particle& b) { return memcmp(&a, &b, sizeof a) == 0; }
};

TEST_F(ParticlesMotion, TwoResetsGiveIdenticalFlocks)
{
    EXPECT_EQ(particles_block.start_ms, 40000);
    std::vector<particle> flock(particles_flock, particles_flock + PARTICLES_COUNT);
    std::vector<particle> squares(particles_dissolve, particles_dissolve + PARTICLES_COUNT);
    crt_srand(777);
    crt_rand();
    particles_step_all(20, 0);
    engine_time_ms = 50000;
    particles_reset();
    EXPECT_EQ(particles_block.start_ms, 50000);
    EXPECT_EQ(memcmp(flock.data(), particles_flock, sizeof particles_flock), 0);
    EXPECT_EQ(memcmp(squares.data(), particles_dissolve, sizeof particles_dissolve), 0);
    // Only the first 10240 squares are placed, inside the middle half.
    for (int32_t k = 0; k < PARTICLES_DISSOLVE; k++) {
        const particle& d = particles_dissolve[k];
        ASSERT_GE(d.pos.x, 960.0f);
        ASSERT_LT(d.pos.x, 2880.0f);
        ASSERT_LT(d.pos.y, 2160.0f);
        ASSERT_LT(d.pos.z, 16.0f);
    }
    particle zero{};
    EXPECT_TRUE(same(particles_dissolve[PARTICLES_DISSOLVE], zero));
}

TEST_F(ParticlesMotion, ALaunchDrawsNineteenOrTwentyNumbersAndStartsBehindItsEmitter)
{
    for (uint32_t seed = 1; seed <= 40; seed++) {
        crt_srand(seed);
        const uint64_t before = crt_rand_draws();
        particle_launch(3, -100.0f, 880.0f, 0.4f, -1.2f, 7);
        const uint64_t draws = crt_rand_draws() - before;
        const particle& p = particles_flock[3];
        EXPECT_TRUE(draws == 19 || draws == 20) << seed;
        EXPECT_GE(p.countdown, 1);
        EXPECT_LE(p.countdown, 7);
        EXPECT_EQ(p.delay_ms, 7);
        EXPECT_EQ(p.stuck, 0);
        // Up to 63 steps of (0.48, -1.44) back from (-200, 1760), +-32.
        const float back = (p.pos.x + 200.0f) / -0.48f;
        EXPECT_GE(back, -33.0f / 0.48f - 1);
        EXPECT_LE(back, 63.0f + 33.0f / 0.48f);
        EXPECT_GE(p.gravity_rate, 0.5f);
        EXPECT_LT(p.gravity_rate, 1.0f);
        EXPECT_GE(p.kick.x, 3 * 0.48f);
        EXPECT_LT(p.kick.x, 3 * (0.48f + 32.0f / 256));
        EXPECT_EQ(p.kick.z, 0.0f);
        EXPECT_EQ(p.pos.z, 0.0f);
        EXPECT_GE(p.rate1, 0.003f);
        EXPECT_LT(p.amp2, 0.0157f);
    }
    // Whole reset: the launches, then four draws a square.
    crt_srand(13623);
    const uint64_t before = crt_rand_draws();
    particles_reset();
    const uint64_t all = crt_rand_draws() - before;
    EXPECT_GE(all, (uint64_t)19 * PARTICLES_COUNT + 4 * PARTICLES_DISSOLVE);
    EXPECT_LE(all, (uint64_t)20 * PARTICLES_COUNT + 4 * PARTICLES_DISSOLVE);
}

// A launch's direction is the sine and cosine of twice its seventh draw's
// angle (256 steps a turn) times an eighth of its eighth draw: every one of
// the 256 angles, against the library's sine and cosine.
TEST_F(ParticlesMotion, ALaunchHeadsAlongTwiceItsDrawnAngle)
{
    bool seen[256] = {};
    int32_t angles = 0;
    for (uint32_t seed = 1; seed < 20000 && angles < 256; seed++) {
        crt_srand(seed);
        int32_t draws[8];
        for (int32_t& d : draws)
            d = crt_rand();
        crt_srand(seed);
        particle_launch(9, 500.0f, 300.0f, -0.1f, -1.44f, 0);
        const int32_t turn = draws[6] % 256;
        const float q = (float)(turn * 6.283185306 / 256);
        const float angle = q + q;
        const float speed = (float)(draws[7] % 256) * 0.03125f;
        const particle& p = particles_flock[9];
        ASSERT_EQ(p.vel.x, (float)(sin(angle) * speed)) << seed;
        ASSERT_EQ(p.vel.y, (float)(cos(angle) * speed)) << seed;
        if (!seen[turn] && speed != 0.0f) {
            seen[turn] = true;
            angles++;
        }
    }
    EXPECT_EQ(angles, 256);
}

TEST_F(ParticlesMotion, NothingMovesBefore750MsThenParticleZeroAndNotFive)
{
    std::vector<particle> flock(particles_flock, particles_flock + PARTICLES_COUNT);
    particles_step_all(0, particles_block.start_ms);
    engine_time_ms = particles_block.start_ms + 5000;
    particles_step_all(0, particles_block.start_ms);
    EXPECT_EQ(memcmp(flock.data(), particles_flock, sizeof particles_flock), 0) << "n 0 changes nothing";
    engine_time_ms = particles_block.start_ms + 749;
    particles_step_all(20, particles_block.start_ms);
    EXPECT_EQ(memcmp(flock.data(), particles_flock, sizeof particles_flock), 0);
    engine_time_ms = particles_block.start_ms + 750;
    particles_step_all(20, particles_block.start_ms);
    EXPECT_FALSE(same(particles_flock[0], flock[0]));
    EXPECT_FALSE(same(particles_flock[4], flock[4]));
    EXPECT_TRUE(same(particles_flock[5], flock[5]));
    EXPECT_TRUE(same(particles_flock[PARTICLES_GROUP], flock[PARTICLES_GROUP]));
}

TEST_F(ParticlesMotion, StuckParticlesAndDissolveSquaresNeverMove)
{
    particles_flock[0].stuck = 1;
    const particle stuck = particles_flock[0];
    std::vector<particle> squares(particles_dissolve, particles_dissolve + PARTICLES_COUNT);
    for (int32_t t = 0; t < 5000; t += 500) {
        engine_time_ms = particles_block.start_ms + t;
        particles_step_all(50, particles_block.start_ms);
    }
    EXPECT_TRUE(same(particles_flock[0], stuck));
    EXPECT_FALSE(same(particles_flock[1], stuck));
    EXPECT_EQ(memcmp(squares.data(), particles_dissolve, sizeof particles_dissolve), 0);
}

// The swing rates follow the animation time only: n steps in one call are
// n calls of one step at the same time, not at later times.
TEST_F(ParticlesMotion, TheSwingRatesHoldWithinACall)
{
    const particle start = particles_flock[0];
    engine_time_ms = particles_block.start_ms + 2000;
    particles_step_one(0, 5, particles_block.start_ms);
    const particle once = particles_flock[0];
    particles_flock[0] = start;
    for (int i = 0; i < 5; i++)
        particles_step_one(0, 1, particles_block.start_ms);
    EXPECT_TRUE(same(particles_flock[0], once));
    particles_flock[0] = start;
    for (int i = 0; i < 5; i++) {
        engine_time_ms = particles_block.start_ms + 2000 + 300 * i;
        particles_step_one(0, 1, particles_block.start_ms);
    }
    EXPECT_FALSE(same(particles_flock[0], once));
    // Far times and indices outside the flock stay defined.
    engine_time_ms = INT32_MAX;
    particles_step_one(0, 255, INT32_MIN);
    particles_step_one(-1, 5, 0);
    particles_step_one(PARTICLES_COUNT, 5, 0);
    particle_launch(PARTICLES_COUNT, 0, 0, 0, 0, 0);
}

// Moves a copy of a flock record by n plain steps of particles_step_one
// (one particle, the library's sine and cosine at every step), leaving the
// flock as it was.
void plain_steps(particle& p, int32_t index, int32_t n, int32_t start)
{
    const particle kept = particles_flock[index];
    particles_flock[index] = p;
    particles_step_one(index, n, start);
    p = particles_flock[index];
    particles_flock[index] = kept;
}

// Every particle in flight takes one step a millisecond of the frame, however
// many fly and whatever the frame rate: over 22 s at 40 and at 60 frames a
// second every tick takes n steps of each particle in flight (a sample of
// them followed tick by tick against n plain steps of particles_step_one,
// exactly, and each whole second the whole flock against one plain tick),
// and the two
// runs put the flight in the same places at the frames they share (every
// 50 ms). Until 5 s the whole flock flies, so that at 40 fps all 19800
// particles take 25 steps a tick; from 5 s only the sample flies on, the
// rest stuck as the render sticks particles (which keeps the run short).
TEST_F(ParticlesMotion, EveryFrameRateMovesTheFlightOneStepAMillisecond)
{
    const int32_t start = particles_block.start_ms;
    const std::vector<particle> launched(particles_flock, particles_flock + PARTICLES_COUNT);
    const int32_t kSample = 61;  // every 61st particle, in all three groups
    const size_t per = (PARTICLES_COUNT + kSample - 1) / kSample;
    const int32_t kShared = 5000 / 50;
    std::vector<vec3> seen[2];
    const int32_t rates[2] = {40, 60};
    for (int32_t r = 0; r < 2; r++) {
        memcpy(particles_flock, launched.data(), sizeof particles_flock);
        std::vector<particle> plain(launched.begin(), launched.end());
        seen[r].assign((size_t)kShared * per, vec3{});
        int32_t before = 0;
        for (int32_t frame = 1; before < 22000; frame++) {
            const int32_t now = (int32_t)((int64_t)frame * 1000 / rates[r]);
            const int32_t n = now - before;
            before = now;
            engine_time_ms = start + now;
            if (now >= 5000 && now - n < 5000)
                for (int32_t i = 0; i < PARTICLES_COUNT; i++)
                    if (i % kSample != 0)
                        particles_flock[i].stuck = plain[i].stuck = 1;
            int64_t moving = 0;
            for (int32_t i = 0; i < PARTICLES_COUNT; i++)
                moving += now >= particles_flock[i].delay_ms && !particles_flock[i].stuck;
            // Each whole second the whole flock against the plain step.
            std::vector<particle> whole;
            if (now % 1000 == 0 && now <= 5000) {
                whole.assign(particles_flock, particles_flock + PARTICLES_COUNT);
                for (int32_t i = 0; i < PARTICLES_COUNT; i++)
                    plain_steps(whole[i], i, n, start);
            }
            ASSERT_EQ(particles_step_all(n, start), moving * n) << rates[r] << " fps at " << now;
            if (!whole.empty())
                for (int32_t i = 0; i < PARTICLES_COUNT; i++)
                    ASSERT_EQ(memcmp(&whole[i], &particles_flock[i], sizeof(particle)), 0)
                        << "particle " << i << ", " << rates[r] << " fps at " << now;
            for (int32_t i = 0; i < PARTICLES_COUNT; i += kSample) {
                plain_steps(plain[i], i, n, start);
                ASSERT_EQ(memcmp(&plain[i], &particles_flock[i], sizeof(particle)), 0)
                    << "particle " << i << ", " << rates[r] << " fps at " << now;
            }
            if (now % 50 == 0 && now <= 5000)
                for (size_t k = 0; k < per; k++)
                    seen[r][(size_t)(now / 50 - 1) * per + k] = particles_flock[k * kSample].pos;
        }
    }
    // The two rates differ in when each particle's first tick comes and when
    // the swing rates are read, so single particles part ways and the
    // sample's centre drifts apart slowly (4 pixels by 5 s, over 100 by
    // 21 s); up to 5 s the centres lie within 8 pixels. A flight slowed by a
    // fifth at 40 fps lies far behind.
    double most = 0;
    for (int32_t c = 0; c < kShared; c++) {
        double dx = 0, dy = 0;
        for (size_t k = 0; k < per; k++) {
            dx += seen[0][c * per + k].x - seen[1][c * per + k].x;
            dy += seen[0][c * per + k].y - seen[1][c * per + k].y;
        }
        most = std::max({most, std::fabs(dx / per), std::fabs(dy / per)});
    }
    EXPECT_LT(most, 8.0);
}

}  // namespace
