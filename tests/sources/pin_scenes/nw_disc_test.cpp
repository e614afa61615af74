// The disc builder of the ripple scene: its random disc point, best-
// candidate placement, its steps with their draws in order, the ranges of
// what it makes, and the same scene on every run.
#include <cmath>
#include <string>

#include "platform/plat_rand.h"
#include "sources/pin_scenes/nw_builders.h"
#include "sources/pin_scenes/nw_steps.h"
#include "tests/sources/pin_scenes/nw_fixture.h"

namespace {

const uint32_t DISC_SEED = 3735928559u;

void disc_candidate(void*, float* x, float* y, float* z)
{
    nw_disc_point(x, y);
    *z = 0;
}

TEST_F(NeedlewoodTest, DiscPointsComeFromThreeDraws)
{
    // r2 mod 256 = r3 mod 256 = 0 gives the origin; the angle takes r1.
    struct {
        uint32_t seed;
    } seeds[] = {{1}, {DISC_SEED}, {77}};
    for (const auto& c : seeds) {
        crt_srand(c.seed);
        const int32_t r1 = crt_rand(), r2 = crt_rand(), r3 = crt_rand();
        crt_srand(c.seed);
        const uint64_t before = crt_rand_draws();
        float x, y;
        nw_disc_point(&x, &y);
        EXPECT_EQ(crt_rand_draws() - before, 3u);
        const float theta = (float)r1 * 0.00019174759844970703f;
        const float rho = (float)((r2 % 256 + r3 % 256) * (r2 % 256 + r3 % 256));
        EXPECT_EQ(x, sinf(theta) * rho);
        EXPECT_EQ(y, cosf(theta) * rho);
    }
}

// Candidates from a script: pin 0 takes its first; pin 1 the farthest from
// pin 0 in whole units, the earlier of two equal; later pins the last of
// theirs, which lie ever farther out.
struct script {
    int32_t pin = 0, cand = 0, calls = 0;
};

void scripted(void* arg, float* x, float* y, float* z)
{
    script* s = (script*)arg;
    static const float pin1[] = {5.0f, 7.9f, 7.2f, 3.0f};
    *y = 0;
    *z = 0;
    if (s->pin == 0)
        *x = s->cand == 0 ? 0.0f : 100.0f + (float)s->cand;
    else if (s->pin == 1)
        *x = s->cand < 4 ? pin1[s->cand] : 1.0f;
    else
        *x = (float)(s->pin * 1000 + s->cand * 10);
    s->calls++;
    if (++s->cand == 33) {
        s->cand = 0;
        s->pin++;
    }
}

TEST_F(NeedlewoodTest, BestCandidatePlacementKeepsTheFirstOfTheFarthest)
{
    script sc;
    nw_place_pins(3, scripted, &sc);
    EXPECT_EQ(sc.calls, NW_PINS * 33);
    EXPECT_EQ(nw_pins[0].home_x[3], 0.0f);
    EXPECT_EQ(nw_pins[1].home_x[3], 7.9f);
    EXPECT_EQ(nw_pins[2].home_x[3], 2320.0f);
    EXPECT_EQ(nw_pins[2047].home_x[3], 2047320.0f);
    EXPECT_EQ(nw_pins[5].home_x[0], 0.0f);   // other scenes untouched
}

float dist(int32_t a, int32_t b, int32_t s)
{
    const nw_pin &p = nw_pins[a], &q = nw_pins[b];
    return std::hypot(std::hypot(p.home_x[s] - q.home_x[s], p.home_y[s] - q.home_y[s]), p.home_z[s] - q.home_z[s]);
}

// A try on layouts of scene 2: all pins within 100 of each other (no b, no
// c: both the 400th nearest), all on one line (a b, but every c on the
// slope of a and b), and a grid (a c off the slope, more than 100 from a).
TEST_F(NeedlewoodTest, AFaceTryFallsBackToTheFourHundredthPin)
{
    const int32_t s = 2;
    enum { CLUSTER, LINE, GRID };
    for (int layout : {CLUSTER, LINE, GRID}) {
        for (int32_t i = 0; i < NW_PINS; i++) {
            nw_pin& p = nw_pins[i];
            if (layout == CLUSTER) {
                p.home_x[s] = (float)(i % 64) * 0.5f;
                p.home_y[s] = (float)(i / 64) * 0.5f;
            } else if (layout == LINE) {
                p.home_y[s] = (float)(60 * (i - 1024));
                p.home_x[s] = 2 * p.home_y[s];
            } else {
                p.home_x[s] = (float)(i % 64 - 32) * 150;
                p.home_y[s] = (float)(i / 64 - 16) * 150;
            }
        }
        for (uint32_t seed : {1u, 2u, 3u}) {
            SCOPED_TRACE(std::to_string(layout) + " " + std::to_string(seed));
            crt_srand(seed);
            float x, y;
            nw_disc_point(&x, &y);
            nw_sort_from_point(s, x, y, 0);
            const std::vector<nw_sort_entry> e(nw_sort_buf, nw_sort_buf + NW_PINS);
            crt_srand(seed);
            const uint64_t at = crt_rand_draws();
            int32_t pin[3] = {-1, -1, -1};
            const bool found = nw_disc_face_try(s, pin);
            EXPECT_EQ(crt_rand_draws() - at, 3u);
            EXPECT_EQ(pin[0], e[0].id);
            if (layout == CLUSTER) {
                EXPECT_FALSE(found);
                EXPECT_EQ(pin[1], e[399].id);
                EXPECT_EQ(pin[2], e[399].id);
            } else if (layout == LINE) {
                EXPECT_FALSE(found);
                EXPECT_EQ(pin[1], e[1].id);
                EXPECT_EQ(pin[2], e[399].id);
            } else {
                EXPECT_TRUE(found);
                EXPECT_GT(dist(pin[0], pin[1], s), 100.0f);
                EXPECT_GT(dist(pin[0], pin[2], s), 100.0f);
                EXPECT_NE(pin[2], pin[1]);
            }
        }
    }
}

TEST_F(NeedlewoodTest, TheDiscBuildsItsStepsInOrderAndTheSameSceneEveryRun)
{
    const int32_t s = 0;
    // Step by step, counting the draws of each.
    crt_srand(DISC_SEED);
    float x0, y0;
    nw_disc_point(&x0, &y0);
    crt_srand(DISC_SEED);
    uint64_t at = crt_rand_draws();
    nw_place_pins(s, disc_candidate, nullptr);
    EXPECT_EQ(crt_rand_draws() - at, 202752u);
    EXPECT_EQ(nw_pins[0].home_x[s], x0);
    EXPECT_EQ(nw_pins[0].home_y[s], y0);
    at = crt_rand_draws();
    nw_build_neighbours(s);
    EXPECT_EQ(crt_rand_draws() - at, 0u);
    nw_disc_links(s);
    EXPECT_EQ(crt_rand_draws() - at, 1536u);
    at = crt_rand_draws();
    const int32_t tries = nw_disc_faces(s);
    EXPECT_GE(tries, NW_FACES);
    EXPECT_LE(tries, NW_FACES * 17);
    EXPECT_EQ(crt_rand_draws() - at, 3u * (uint64_t)tries);
    at = crt_rand_draws();
    nw_orient_faces(s, 0);
    EXPECT_EQ(crt_rand_draws() - at, 400u);
    const std::vector<uint8_t> steps = nw_scene_bytes(s);
    const int after_steps = crt_rand();

    // The builder, twice, from any generator state.
    for (int run = 0; run < 2; run++) {
        nw_clear_data();
        for (nw_link& l : nw_links)
            l.hit = 2;
        crt_srand(1234 + run);
        at = crt_rand_draws();
        nw_build_disc(s);
        EXPECT_EQ(crt_rand_draws() - at, 202752u + 1536u + 3u * (uint64_t)tries + 400u);
        EXPECT_TRUE(nw_scene_bytes(s) == steps) << run;
        EXPECT_EQ(crt_rand(), after_steps) << run;
    }
    // Made by the first run of this builder; changes only with the scene.
    EXPECT_EQ(nw_fnv1a(steps), 0xbb8e5d4009115bbcull) << std::hex << nw_fnv1a(steps);

    // It writes scene 0 only.
    for (const nw_pin& p : nw_pins)
        ASSERT_EQ(p.home_x[1] + p.home_y[2] + p.near_dist[0][4], 0.0f);
    for (const nw_face& f : nw_faces)
        ASSERT_EQ(f.pin[1][0] + f.pin[3][2], 0);

    for (int32_t i = 0; i < NW_PINS; i++) {
        const nw_pin& p = nw_pins[i];
        ASSERT_EQ(p.home_z[s], 0.0f) << i;
        ASSERT_LE(std::hypot((double)p.home_x[s], (double)p.home_y[s]), 510.0 * 510.0 * (1 + 1e-6)) << i;
        for (int32_t k = 0; k < NW_NEAR; k++) {
            ASSERT_GE(p.near_id[k][s], 0);
            ASSERT_LT(p.near_id[k][s], NW_PINS);
            if (k > 0) {
                ASSERT_LE(p.near_dist[k - 1][s], p.near_dist[k][s]) << i;
            }
        }
    }
    for (int32_t i = 0; i < NW_LINKS; i++) {
        const nw_link& l = nw_links[i];
        SCOPED_TRACE(i);
        ASSERT_EQ(l.hit, 0);
        ASSERT_GE(l.home_x[s], -75000.0f);
        ASSERT_LE(l.home_x[s], 88835.0f);
        ASSERT_GE(l.home_y[s], 6000.0f);
        ASSERT_LE(l.home_y[s], 47918.0f);
        ASSERT_GE(l.home_z[s], -10998.0f);
        ASSERT_LE(l.home_z[s], -5000.0f);
        for (float d : {l.anchor_x[s] - l.home_x[s], l.anchor_y[s] - l.home_y[s], l.anchor_z[s] - l.home_z[s]}) {
            ASSERT_GE(d, -2560.0f);
            ASSERT_LE(d, 2559.0f);
        }
    }
    for (int32_t f = 0; f < NW_FACES; f++) {
        const int32_t* pin = nw_faces[f].pin[s];
        for (int32_t k = 0; k < 3; k++) {
            ASSERT_GE(pin[k], 0);
            ASSERT_LT(pin[k], NW_PINS);
        }
        const nw_pin &a = nw_pins[pin[0]], &b = nw_pins[pin[1]], &c = nw_pins[pin[2]];
        const float nz = (b.home_x[s] - a.home_x[s]) * (c.home_y[s] - a.home_y[s]) -
                         (b.home_y[s] - a.home_y[s]) * (c.home_x[s] - a.home_x[s]);
        ASSERT_LE(nz, 0.0f) << f;
    }
}

}  // namespace
