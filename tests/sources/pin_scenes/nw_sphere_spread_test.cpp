// The sphere and spread builders and the face search they share with the
// mask builder: draws in order, ranges, the fixed links, the orientation
// away from the centre, and the refused face points.
#include <cmath>
#include <vector>

#include "platform/plat_rand.h"
#include "sources/pin_scenes/nw_builders.h"
#include "sources/pin_scenes/nw_steps.h"
#include "tests/sources/pin_scenes/nw_fixture.h"

namespace {

// Normal of face f in scene s from the home positions.
void home_normal(int32_t s, const nw_face& f, float p0[3], float n[3])
{
    // The normal is the plain cross product (b - a) x (c - a), not scaled to length one.
    // Exchanging the last two corners reverses it, and corners on one line or one spot give zero.
    const nw_pin &a = nw_pins[f.pin[s][0]], &b = nw_pins[f.pin[s][1]], &c = nw_pins[f.pin[s][2]];
    const float u[3] = {b.home_x[s] - a.home_x[s], b.home_y[s] - a.home_y[s], b.home_z[s] - a.home_z[s]};
    const float v[3] = {c.home_x[s] - a.home_x[s], c.home_y[s] - a.home_y[s], c.home_z[s] - a.home_z[s]};
    n[0] = u[1] * v[2] - u[2] * v[1];
    n[1] = u[2] * v[0] - u[0] * v[2];
    n[2] = u[0] * v[1] - u[1] * v[0];
    p0[0] = a.home_x[s];
    p0[1] = a.home_y[s];
    p0[2] = a.home_z[s];
}

TEST_F(NeedlewoodTest, TheSphereBuildsItsStepsInOrderWithFixedLinks)
{
    // Step by step from a generator state, counting the draws.
    const int32_t s = 1;
    // One candidate is drawn by itself, then the generator is put back to the same seed, so the
    // first pin placed below has to be that very candidate.
    crt_srand(77);
    float cx, cy, cz;
    nw_sphere_candidate(nullptr, &cx, &cy, &cz);
    crt_srand(77);
    uint64_t at = crt_rand_draws();
    nw_place_pins(s, nw_sphere_candidate, nullptr);
    EXPECT_EQ(crt_rand_draws() - at, 270336u);
    EXPECT_EQ(nw_pins[0].home_x[s], cx);
    EXPECT_EQ(nw_pins[0].home_y[s], cy);
    EXPECT_EQ(nw_pins[0].home_z[s], cz);
    for (const nw_pin& p : nw_pins) {
        const double r = std::sqrt((double)p.home_x[s] * p.home_x[s] + (double)p.home_y[s] * p.home_y[s] +
                                   (double)p.home_z[s] * p.home_z[s]);
        // The radius is taken in double, so the 0.02 only has to cover single-precision
        // coordinates. Near 10240 neighbouring floats lie about 0.001 apart.
        ASSERT_GE(r, 10240 - 0.02);
        ASSERT_LE(r, 10359 + 0.02);
    }
    nw_build_neighbours(s);
    // The links start from a seed of their own. The builder has to do the same, or the byte
    // comparison with these steps would fail further down.
    crt_srand(61888);
    at = crt_rand_draws();
    nw_sphere_links(s);
    // Six draws go to each link, three for the home and three for the anchor, so 1536 draws fill
    // 256 links.
    EXPECT_EQ(crt_rand_draws() - at, 1536u);
    at = crt_rand_draws();
    struct shell {
        static void point(void*, float* x, float* y, float* z) { nw_shell_point(10240.0f, x, y, z); }
    };
    const int32_t tries = nw_face_search(s, shell::point, nullptr);
    EXPECT_GE(tries, NW_FACES);
    // Every try costs three draws, refused or not, which ties the draw count to the returned
    // number of tries.
    EXPECT_EQ(crt_rand_draws() - at, 3u * (uint64_t)tries);
    at = crt_rand_draws();
    nw_orient_faces(s, 1);
    // One draw per face: there are 400 faces, and turning a face costs no extra draw.
    EXPECT_EQ(crt_rand_draws() - at, 400u);
    nw_pin_angles(s);
    const std::vector<uint8_t> steps = nw_scene_bytes(s);
    // The next value drawn stands for the state of the generator. If the builder drew once too
    // often or too seldom after its last visible step, the bytes could still match but this value
    // would not.
    const int after = crt_rand();

    // The builder: the same from the same state; scene 4 from another state
    // gets other pins and the same links.
    nw_clear_data();
    // The data was cleared first, so nothing left by the single steps can pass for the builder's
    // own work. The seed is the one the steps began with.
    crt_srand(77);
    nw_build_sphere(s);
    EXPECT_TRUE(nw_scene_bytes(s) == steps);
    EXPECT_EQ(crt_rand(), after);
    crt_srand(78);
    nw_build_sphere(4);
    // Only the pins depend on the state the caller leaves: seed 78 moves pin 5, while the replay
    // below expects scenes 1 and 4 to hold equal links.
    EXPECT_NE(nw_pins[5].home_x[4], nw_pins[5].home_x[1]);

    // The links, from the seed alone.
    crt_srand(61888);
    for (const nw_link& l : nw_links) {
        int32_t r[6];
        // All six values are drawn before use, in index order. Drawing them inside the expressions
        // below would tie the result to the order of evaluation.
        for (int32_t& v : r)
            v = crt_rand();
        // Doubling makes each home coordinate even. A draw of 0 gives x = -18600 and a draw of
        // 18599 gives 18598; z runs from 0 to 41918.
        const float hx = (float)(2 * (r[0] % 18600 - 9300)), hy = (float)(2 * (r[1] % 18600 - 9300)),
                    hz = (float)(2 * (r[2] % 20960));
        for (int32_t sc : {1, 4}) {
            ASSERT_EQ(l.home_x[sc], hx);
            ASSERT_EQ(l.home_y[sc], hy);
            ASSERT_EQ(l.home_z[sc], hz);
            // The anchor lies within -2560 to 2559 of the home on each axis, as the remainder runs
            // from 0 to 5119.
            ASSERT_EQ(l.anchor_x[sc], hx - 2560.0f + (float)(r[3] % 5120));
            ASSERT_EQ(l.anchor_y[sc], hy - 2560.0f + (float)(r[4] % 5120));
            ASSERT_EQ(l.anchor_z[sc], hz - 2560.0f + (float)(r[5] % 5120));
            ASSERT_EQ(std::fmod(l.home_x[sc], 2.0f) + std::fmod(l.home_y[sc], 2.0f) + std::fmod(l.home_z[sc], 2.0f),
                      0.0f);
        }
        ASSERT_EQ(l.hit, 0);
    }

    // Every normal points away from the origin; angles are set.
    for (int32_t sc : {1, 4})
        for (const nw_face& f : nw_faces) {
            float p0[3], n[3];
            home_normal(sc, f, p0, n);
            // These are the squared distances from the origin to the points 100 normals in front
            // of and behind the corner. They differ by 400 times p0.n, so in <= out means the
            // normal does not point inwards. A face without area gives equality and passes.
            double out = 0, in = 0;
            for (int k = 0; k < 3; k++) {
                out += ((double)p0[k] + 100.0 * n[k]) * ((double)p0[k] + 100.0 * n[k]);
                in += ((double)p0[k] - 100.0 * n[k]) * ((double)p0[k] - 100.0 * n[k]);
            }
            ASSERT_LE(in, out);
        }
    for (const nw_pin& p : nw_pins)
        ASSERT_TRUE(p.phase_a[1] >= 0 && p.phase_a[1] < 512 && p.phase_b[4] >= 0 && p.phase_b[4] < 512);
}

// Scripted face points: each try's point at a given distance from pin 0
// (the other pins far away).
struct scripted {
    std::vector<float> dist;
    // Counts every call, also those past the end of the list. From there on the points lie 1000
    // from pin 0, far enough to be taken at once, so the remaining faces need one try each.
    size_t next = 0;
    static void point(void* arg, float* x, float* y, float* z)
    {
        // Floats near 100000 are 1/128 apart, so distances such as 50 and 50.5 survive the
        // addition exactly and the limit can be tested on the spot.
        scripted* s = (scripted*)arg;
        *x = 100000.0f + (s->next < s->dist.size() ? s->dist[s->next] : 1000.0f);
        *y = *z = 0;
        s->next++;
    }
};

TEST_F(NeedlewoodTest, TheFaceSearchRefusesPointsCloseToAPin)
{
    // Pin 0 at (100000, 0, 0), pins 1 and 2 beside it, the rest far off.
    for (int32_t i = 0; i < NW_PINS; i++)
        nw_pins[i].home_x[2] = i < 3 ? 100000.0f - (float)i * 200.0f : -50000.0f - (float)i;
    // The points lie beyond pin 0, with pin 1 another 200 behind it, so only the distance to pin 0
    // can cause a refusal, and the nearest three pins are 0, 1 and 2 in that order.
    struct face_case {
        const char* name;
        std::vector<float> tries;   // distances from pin 0 of face 0's points
        bool taken;
        int32_t tries_made;
    };
    // A distance of exactly 50 is still refused and 50.5 is taken. A face gets 17 tries at most:
    // after 16 refusals the 17th point may still succeed, and after 17 the face is left as it was.
    const face_case cases[] = {
        {"first try", {50.5f}, true, 1},
        {"exactly 50", {50.0f, 60.0f}, true, 2},
        {"last try", std::vector<float>(16, 10.0f), true, 17},
        {"all refused", std::vector<float>(17, 50.0f), false, 17},
        {"on the pin", std::vector<float>(17, 0.0f), false, 17},
    };
    for (const face_case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every corner starts as pin 7, which no accepted point here would choose, so a face that
        // was given up can be told from one that was filled.
        for (nw_face& f : nw_faces)
            f.pin[2][0] = f.pin[2][1] = f.pin[2][2] = 7;
        scripted sc;
        sc.dist = c.tries;
        // Only the "last try" case has 16 entries; its 17th point is the one that is accepted.
        if (c.tries.size() == 16)
            sc.dist.push_back(50.5f);
        const int32_t tries = nw_face_search(2, scripted::point, &sc);
        // All faces but the first take one try each. With 400 faces, 17 tries on face 0 make 416
        // in all.
        EXPECT_EQ(tries, c.tries_made + NW_FACES - 1);
        const int32_t want[3] = {0, 1, 2};
        for (int k = 0; k < 3; k++)
            EXPECT_EQ(nw_faces[0].pin[2][k], c.taken ? want[k] : 7) << k;
        // Giving up face 0 must not end the search: face 1 is filled in every case.
        EXPECT_EQ(nw_faces[1].pin[2][0], 0);
    }
}

TEST_F(NeedlewoodTest, TheSpreadScoreSumsCutDistancesFourAtATime)
{
    // Against the plain loop, over counts that leave every tail length.
    std::vector<float> px(NW_PINS), py(NW_PINS);
    crt_srand(5);
    for (int32_t i = 0; i < NW_PINS; i++) {
        px[i] = (float)(crt_rand() % 1920 - 960);
        py[i] = (float)(crt_rand() % 1080 - 540);
    }
    // The pins are loaded once, and each score then covers the first count of them.
    nw_spread_load(NW_PINS, px.data(), py.data());
    // Modulo four these counts leave 0, 1, 2 and 3 pins over, and 1 to 3 never fill a group of
    // four.
    for (int32_t count : {1, 2, 3, 4, 5, 7, 8, 9, 1023, 2047}) {
        for (int32_t k = 0; k < 50; k++) {
            const float x = (float)(crt_rand() % 1920 - 960), y = (float)(crt_rand() % 1080 - 540);
            int32_t sum = 0;
            for (int32_t i = 0; i < count; i++) {
                const float dx = px[i] - x, dy = py[i] - y, dz = 0.0f - 0.0f;
                // Each distance is cut to a whole number before it is added. Distances 2.83 and
                // 3.61 give 2 + 3 = 5 and a score of 2; adding them uncut would give 6.44 and a
                // score of 3.
                sum += (int32_t)sqrtf(dx * dx + dy * dy + dz * dz);
            }
            ASSERT_EQ(nw_spread_score(count, x, y), sum / count) << count;
        }
    }
}

TEST_F(NeedlewoodTest, TheSpreadBuildsTheSameCornerFieldEveryRun)
{
    const int32_t s = 2;
    // The builder must arrive at the same pins from states 99 and 100 below, so this seed has to
    // be set inside it and not by its caller.
    crt_srand(957900356u);
    uint64_t at = crt_rand_draws();
    nw_spread_pins(s);
    EXPECT_EQ(crt_rand_draws() - at, 135102u);
    EXPECT_EQ(nw_pins[0].home_x[s], -960.0f);
    EXPECT_EQ(nw_pins[0].home_y[s], -540.0f);
    int32_t shared = 0;
    for (int32_t i = 0; i < NW_PINS; i++) {
        const nw_pin& p = nw_pins[i];
        ASSERT_EQ(p.home_z[s], 0.0f);
        ASSERT_EQ(p.home_x[s], std::trunc(p.home_x[s]));
        ASSERT_EQ(p.home_y[s], std::trunc(p.home_y[s]));
        ASSERT_TRUE(p.home_x[s] >= -960 && p.home_x[s] <= 959 && p.home_y[s] >= -540 && p.home_y[s] <= 539);
        for (int32_t j = 0; j < i; j++)
            if (nw_pins[j].home_x[s] == p.home_x[s] && nw_pins[j].home_y[s] == p.home_y[s]) {
                // The break counts a pin once, however many earlier pins share its place.
                shared++;
                break;
            }
    }
    EXPECT_GT(shared, 0);   // coinciding pins are kept
    nw_build_neighbours(s);
    at = crt_rand_draws();
    const int32_t tries = nw_face_search(s, nw_disc_point_3d, nullptr);
    EXPECT_EQ(crt_rand_draws() - at, 3u * (uint64_t)tries);
    nw_orient_faces(s, 0);
    const std::vector<uint8_t> steps = nw_scene_bytes(s);
    const int after = crt_rand();
    for (int run = 0; run < 2; run++) {
        nw_clear_data();
        crt_srand(99 + run);
        at = crt_rand_draws();
        nw_build_spread(s);
        // The total is the pins' draws, three per face try and one per face for the turning.
        // Nothing is left over for the neighbour table, which therefore draws nothing.
        EXPECT_EQ(crt_rand_draws() - at, 135102u + 3u * (uint64_t)tries + 400u);
        EXPECT_TRUE(nw_scene_bytes(s) == steps);
        EXPECT_EQ(crt_rand(), after);
    }
    for (const nw_face& f : nw_faces) {
        float p0[3], n[3];
        home_normal(s, f, p0, n);
        // All pins lie at z = 0, so a normal has only a z part. Mode 0 turns it to the negative
        // side, and zero remains for corners on one line.
        ASSERT_LE(n[2], 0.0f);
    }
}

}  // namespace
