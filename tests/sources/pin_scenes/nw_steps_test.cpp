// The needlewood steps the builders share: the key comparator, the distance
// sorts (whole and first entries only), the neighbour table, the faces'
// turning order with their spike sizes, the refresh of centres and normals,
// and the pins' direction angles.
#include <algorithm>
#include <cmath>
#include <numeric>

#include "platform/plat_rand.h"
#include "sources/pin_scenes/nw_steps.h"
#include "tests/sources/pin_scenes/nw_fixture.h"

namespace {

// Homes of scene s on a coarse grid, so many distances are equal.
void grid_homes(int32_t s, uint32_t seed)
{
    crt_srand(seed);
    for (nw_pin& p : nw_pins) {
        // Nine values each for x and y and three for z make 243 places, fewer than there are pins,
        // so some pins must share a place and have equal distances from everywhere.
        p.home_x[s] = (float)(crt_rand() % 9 - 4) * 10;
        p.home_y[s] = (float)(crt_rand() % 9 - 4) * 10;
        p.home_z[s] = (float)(crt_rand() % 3) * 10;
    }
}

TEST_F(NeedlewoodTest, KeyComparator)
{
    const float nan = NAN;
    // A key that is not a number gives -1 on either side, even against itself, so the comparator
    // alone does not settle where such a key goes. That it ends up last is checked on the sorts.
    struct {
        float a, b;
        int want;
    } cases[] = {
        {1, 2, -1}, {2, 1, 1}, {2, 2, 0}, {0, -0.0f, 0}, {nan, 1, -1}, {1, nan, -1}, {nan, nan, -1},
        {INFINITY, 1, 1}, {-INFINITY, 1, -1},
    };
    for (const auto& c : cases) {
        // The ids differ in every case, yet equal keys must give 0: the comparator looks at the
        // key alone, and the order by pin among equals has to come from the sort.
        const nw_sort_entry a{7, c.a}, b{3, c.b};
        EXPECT_EQ(src_depth_key_cmp(&a, &b), c.want) << c.a << " " << c.b;
    }
}

TEST_F(NeedlewoodTest, SortsOrderByDistanceThenPinAndPartialSortsAgree)
{
    for (int32_t s : {0, 3}) {
        grid_homes(s, 11 + s);
        // One such coordinate makes the whole distance not a number, whatever the other two are.
        nw_pins[5].home_x[s] = NAN;   // not a number: last
        nw_sort_from_point(s, 3, -7, 2);
        // Every sort writes into the same nw_sort_buf, so the full order is copied out before the
        // partial sorts overwrite it.
        std::vector<nw_sort_entry> full(nw_sort_buf, nw_sort_buf + NW_PINS);
        EXPECT_EQ(full[NW_PINS - 1].id, 5);
        std::vector<int32_t> ids;
        for (int32_t i = 0; i < NW_PINS; i++) {
            ids.push_back(full[i].id);
            // The first entry has none before it, and the last holds the key that is not a number,
            // with which every ordered comparison would fail.
            if (i == 0 || i == NW_PINS - 1)
                continue;
            ASSERT_LE(full[i - 1].key, full[i].key) << i;
            if (full[i - 1].key == full[i].key) {
                ASSERT_LT(full[i - 1].id, full[i].id) << i;
            }
        }
        // Sorted ids must be 0, 1, 2 and so on, which shows that no pin was lost or entered twice.
        std::sort(ids.begin(), ids.end());
        for (int32_t i = 0; i < NW_PINS; i++)
            ASSERT_EQ(ids[i], i);
        for (int32_t k : {1, 3, 7, 400, 2047}) {
            SCOPED_TRACE(k);
            nw_sort_from_point(s, 3, -7, 2, k);
            // Only the first k entries are compared; nothing is asked of the rest of the buffer
            // after a partial sort.
            for (int32_t i = 0; i < k; i++) {
                ASSERT_EQ(nw_sort_buf[i].id, full[i].id) << i;
                // The keys are compared as bytes, so a partial sort has to compute the very same
                // float and not just a near one.
                ASSERT_EQ(memcmp(&nw_sort_buf[i].key, &full[i].key, 4), 0) << i;
            }
        }
        // From a pin: the same as from its home.
        nw_sort_from_pin(77, s);
        const std::vector<nw_sort_entry> from_pin(nw_sort_buf, nw_sort_buf + NW_PINS);
        nw_sort_from_point(s, nw_pins[77].home_x[s], nw_pins[77].home_y[s], nw_pins[77].home_z[s]);
        EXPECT_EQ(memcmp(from_pin.data(), nw_sort_buf, sizeof nw_sort_buf), 0);
        // The smallest distance is the pin's own, zero. The entry need not be pin 77 itself,
        // because a lower-numbered pin on the same place comes before it.
        EXPECT_EQ(nw_sort_buf[0].key, 0.0f);
    }
}

TEST_F(NeedlewoodTest, NeighboursAreSortedEntriesOneToSix)
{
    const int32_t s = 2;
    grid_homes(s, 5);
    nw_build_neighbours(s);
    for (int32_t p : {0, 1, 900, 2047}) {
        nw_sort_from_pin(p, s);
        // Entry 0 is passed over by position, not by pin number. Where several pins share a place,
        // entry 0 is the lowest-numbered of them, so a higher pin can find itself among its own
        // neighbours.
        for (int32_t k = 0; k < NW_NEAR; k++) {
            EXPECT_EQ(nw_pins[p].near_id[k][s], nw_sort_buf[k + 1].id) << p << " " << k;
            EXPECT_EQ(nw_pins[p].near_dist[k][s], nw_sort_buf[k + 1].key) << p << " " << k;
            EXPECT_EQ(nw_pins[p].near_id[k][s == 0 ? 1 : 0], 0);   // other scenes untouched
        }
    }
}

// The neighbour table walks the pins in order of x and stops early; it
// must still give the first entries of the whole sort on any layout: spread
// pins, a coarse grid (many equal distances, pins on one spot), pins
// without a number or at an infinite place (sorted last), every pin on one
// spot, and pins on one line of equal x.
TEST_F(NeedlewoodTest, NeighboursMatchTheSortOnEveryLayout)
{
    const int32_t s = 3;
    // The makers are lambdas without captures, so they fit a plain function pointer and receive
    // the scene as an argument.
    struct layout {
        const char* name;
        void (*make)(int32_t s);
    } layouts[] = {
        {"spread", [](int32_t s) {
             crt_srand(11);
             for (nw_pin& p : nw_pins) {
                 p.home_x[s] = (float)(crt_rand() % 20001 - 10000);
                 p.home_y[s] = (float)(crt_rand() % 20001 - 10000);
                 p.home_z[s] = (float)(crt_rand() % 201);
             }
         }},
        {"grid", [](int32_t s) { grid_homes(s, 9); }},
        {"odd values", [](int32_t s) {
             grid_homes(s, 13);
             // The steps 97, 101 and 331 scatter the odd values over a grid that otherwise keeps
             // its ties. As 331 is odd, the infinite places alternate in sign: pin 9 goes to plus,
             // pin 340 to minus infinity.
             for (int32_t i = 0; i < NW_PINS; i += 97)
                 nw_pins[i].home_x[s] = std::nanf("");
             for (int32_t i = 5; i < NW_PINS; i += 101)
                 nw_pins[i].home_y[s] = std::nanf("");
             for (int32_t i = 9; i < NW_PINS; i += 331)
                 nw_pins[i].home_x[s] = i % 2 ? INFINITY : -INFINITY;
         }},
        {"one spot", [](int32_t s) {
             // All distances are zero here, so pin number alone decides: each pin gets pins 1 to
             // NW_NEAR as neighbours, even the pins in that range.
             for (nw_pin& p : nw_pins)
                 p.home_x[s] = p.home_y[s] = p.home_z[s] = 7.0f;
         }},
        {"one line", [](int32_t s) {
             // With x equal everywhere, the difference in x never grows and gives no ground for
             // stopping early. Only 50 values of y occur, so many pins also coincide.
             for (int32_t i = 0; i < NW_PINS; i++) {
                 nw_pins[i].home_x[s] = 3.0f;
                 nw_pins[i].home_y[s] = (float)(i % 50);
                 nw_pins[i].home_z[s] = 0.0f;
             }
         }},
    };
    for (const layout& l : layouts) {
        SCOPED_TRACE(l.name);
        l.make(s);
        nw_build_neighbours(s);
        for (int32_t p = 0; p < NW_PINS; p += 3) {
            // One entry more than NW_NEAR is sorted because entry 0 is passed over. The partial
            // sort can serve as the reference since the sort test compares it with the full one.
            nw_sort_from_pin(p, s, NW_NEAR + 1);
            for (int32_t k = 0; k < NW_NEAR; k++) {
                ASSERT_EQ(nw_pins[p].near_id[k][s], nw_sort_buf[k + 1].id) << p << " " << k;
                const float want = nw_sort_buf[k + 1].key, have = nw_pins[p].near_dist[k][s];
                // A distance that is not a number is unequal even to itself, so that case needs
                // its own test. It occurs for every neighbour of a pin whose own home is not a
                // number.
                ASSERT_TRUE(have == want || (std::isnan(have) && std::isnan(want))) << p << " " << k;
            }
        }
    }
}

// n of a face from its home corners in scene s.
void normal_of(int32_t f, int32_t s, double n[3], double p0[3])
{
    // The same cross product as the turning uses, but in double: with whole coordinates of this
    // size it comes out exact, so its sign can be relied on.
    const int32_t* pin = nw_faces[f].pin[s];
    const nw_pin &a = nw_pins[pin[0]], &b = nw_pins[pin[1]], &c = nw_pins[pin[2]];
    const double u[3] = {b.home_x[s] - a.home_x[s], b.home_y[s] - a.home_y[s], b.home_z[s] - a.home_z[s]};
    const double v[3] = {c.home_x[s] - a.home_x[s], c.home_y[s] - a.home_y[s], c.home_z[s] - a.home_z[s]};
    n[0] = u[1] * v[2] - u[2] * v[1];
    n[1] = u[2] * v[0] - u[0] * v[2];
    n[2] = u[0] * v[1] - u[1] * v[0];
    p0[0] = a.home_x[s];
    p0[1] = a.home_y[s];
    p0[2] = a.home_z[s];
}

TEST_F(NeedlewoodTest, OrientingTurnsFacesOneWayAndDrawsOncePerFace)
{
    const int32_t s = 1;
    crt_srand(9);
    for (nw_pin& p : nw_pins) {
        p.home_x[s] = (float)(crt_rand() % 2001 - 1000);
        p.home_y[s] = (float)(crt_rand() % 2001 - 1000);
        p.home_z[s] = (float)(crt_rand() % 2001 - 1000);
    }
    // Pins 0, 1, 2 on one line.
    nw_pins[0].home_x[s] = 0, nw_pins[0].home_y[s] = 0, nw_pins[0].home_z[s] = 5;
    // From pin 0 the other two lie at (10, 20, 0) and (20, 40, 0). The z part of the product is 10
    // * 40 - 20 * 20 = 0 and the others vanish too, so the normal is zero.
    nw_pins[1].home_x[s] = 10, nw_pins[1].home_y[s] = 20, nw_pins[1].home_z[s] = 5;
    nw_pins[2].home_x[s] = 20, nw_pins[2].home_y[s] = 40, nw_pins[2].home_z[s] = 5;
    for (int32_t mode : {0, 1, 7}) {
        SCOPED_TRACE(mode);
        // Turning exchanges corners in place, so they are written afresh for each mode; otherwise
        // a mode would start from faces the one before had already turned.
        for (int32_t f = 0; f < NW_FACES; f++) {
            // The offset of 3 keeps these faces off the collinear pins, and the step of 5 gives
            // each face corners of its own.
            nw_faces[f].pin[s][0] = 3 + (f * 5) % 2000;
            nw_faces[f].pin[s][1] = 3 + (f * 5 + 1) % 2000;
            nw_faces[f].pin[s][2] = 3 + (f * 5 + 2) % 2000;
        }
        // A zero normal points to neither side, so this face must come out as 0, 1, 2 in every
        // mode.
        nw_faces[9].pin[s][0] = 0, nw_faces[9].pin[s][1] = 1, nw_faces[9].pin[s][2] = 2;
        crt_srand(31);
        const uint64_t before = crt_rand_draws();
        nw_orient_faces(s, mode);
        EXPECT_EQ(crt_rand_draws() - before, (uint64_t)NW_FACES);
        // Going back to the seed lets the loop draw each face's value again, which also fixes that
        // the draws are made in face order.
        crt_srand(31);
        for (int32_t f = 0; f < NW_FACES; f++) {
            const nw_face& face = nw_faces[f];
            // The factor is 250 / 256, so a draw of 255 adds 249.0234375. These values are exact
            // in single precision, so sink and length can be required to sum to exactly 2500.
            EXPECT_EQ(face.sink, 1000.0f + 0.9765625f * (float)(crt_rand() % 256)) << f;
            EXPECT_GE(face.sink, 1000.0f);
            EXPECT_LE(face.sink, 1249.0234375f);
            EXPECT_EQ(face.sink + face.length, 2500.0f);
            double n[3], p0[3];
            normal_of(f, s, n, p0);
            if (mode == 0) {
                EXPECT_LE(n[2], 0) << f;
            } else {
                // |p0 - 100 n|^2 - |p0 + 100 n|^2 = -400 p0.n: never above
                // zero, but for the rounding of the single-precision test.
                double dot = 0, size = 0;
                for (int i = 0; i < 3; i++) {
                    dot += p0[i] * n[i];
                    size += p0[i] * p0[i] + 10000 * n[i] * n[i];
                }
                // The allowance grows with the squared lengths that the single-precision test
                // subtracts from each other, since its rounding error is in proportion to them.
                EXPECT_GE(400 * dot, -1e-6 * size) << f;
            }
        }
        // The collinear face keeps its order.
        EXPECT_EQ(nw_faces[9].pin[s][1], 1);
        EXPECT_EQ(nw_faces[9].pin[s][2], 2);
    }
}

TEST_F(NeedlewoodTest, RefreshGivesCentresAndUnitNormalsOrZero)
{
    const int32_t s = 4;
    for (int32_t i = 0; i < NW_PINS; i++) {
        // The refresh works from the current positions, not the homes, so only pos is filled in.
        nw_pins[i].pos_x = (float)(i % 7) * 3;
        nw_pins[i].pos_y = (float)(i % 5) * 2;
        nw_pins[i].pos_z = (float)(i % 3);
    }
    for (int32_t f = 0; f < NW_FACES; f++) {
        nw_faces[f].pin[s][0] = f;
        nw_faces[f].pin[s][1] = f + 1;
        nw_faces[f].pin[s][2] = f + 9;
    }
    // Face 1: pins 1, 2 and 1 again; face 2: one point three times.
    nw_faces[1].pin[s][2] = 1;
    nw_faces[2].pin[s][0] = nw_faces[2].pin[s][1] = nw_faces[2].pin[s][2] = 4;
    // A stale value that must be overwritten. Face 3 has edges (3, 2, 1) and (6, -2, 0), so its
    // normal is (2, 6, -18) before scaling and normal_x becomes about 0.105.
    nw_faces[3].normal_x = 9;
    nw_refresh_faces(s);
    for (int32_t f = 0; f < NW_FACES; f++) {
        SCOPED_TRACE(f);
        const nw_face& face = nw_faces[f];
        const nw_pin &a = nw_pins[face.pin[s][0]], &b = nw_pins[face.pin[s][1]], &c = nw_pins[face.pin[s][2]];
        EXPECT_EQ(face.centre_x[s], (a.pos_x + b.pos_x + c.pos_x) / 3);
        EXPECT_EQ(face.centre_y[s], (a.pos_y + b.pos_y + c.pos_y) / 3);
        EXPECT_EQ(face.centre_z[s], (a.pos_z + b.pos_z + c.pos_z) / 3);
        // Centres are stored per scene and only scene s is written, whereas a face has a single
        // normal for all scenes.
        EXPECT_EQ(face.centre_x[0], 0.0f);
        const float len = std::sqrt(face.normal_x * face.normal_x + face.normal_y * face.normal_y +
                                    face.normal_z * face.normal_z);
        const double ux = b.pos_x - a.pos_x, uy = b.pos_y - a.pos_y, uz = b.pos_z - a.pos_z;
        const double vx = c.pos_x - a.pos_x, vy = c.pos_y - a.pos_y, vz = c.pos_z - a.pos_z;
        const double n[3] = {uy * vz - uz * vy, uz * vx - ux * vz, ux * vy - uy * vx};
        // Small whole positions make this product exact in double, so comparing with zero finds
        // every face without area, not just the two set up above.
        if (n[0] == 0 && n[1] == 0 && n[2] == 0) {
            EXPECT_EQ(face.normal_x, 0.0f);
            EXPECT_EQ(face.normal_y, 0.0f);
            EXPECT_EQ(face.normal_z, 0.0f);
        } else {
            EXPECT_NEAR(len, 1.0f, 1e-6f);
            // Unit length alone would also accept a normal pointing the opposite way; the positive
            // product rules that out.
            EXPECT_GT(face.normal_x * n[0] + face.normal_y * n[1] + face.normal_z * n[2], 0);
        }
    }
    EXPECT_EQ(nw_faces[1].normal_x, 0.0f);
    EXPECT_EQ(nw_faces[2].normal_z, 0.0f);
}

TEST_F(NeedlewoodTest, PinAnglesSeeTheHomeFromTheOrigin)
{
    const int32_t s = 1;
    // In these cases angle a depends on x and y, and angle b on y and z by the same rule: (1, 0)
    // gives 511, (0, 1) gives 129 and (0, 0) gives 256. So (1, 0, 0) has a = 511 and b = 256.
    struct {
        float x, y, z;
        int32_t a, b;
    } cases[] = {
        {0, 0, 0, 256, 256},          // both points equal
        {0.9f, -0.9f, 0.5f, 256, 256},   // truncated to zero
        {1, 0, 0, 511, 256},
        {0, 1, 0, 129, 511},
        {0, 0, 1, 256, 129},
        {-5, -5, 5, 256 + 63, 256 - 63},
    };
    for (int32_t i = 0; i < (int32_t)(sizeof cases / sizeof cases[0]); i++) {
        nw_pins[i].home_x[s] = cases[i].x;
        nw_pins[i].home_y[s] = cases[i].y;
        nw_pins[i].home_z[s] = cases[i].z;
    }
    nw_pin_angles(s);
    for (int32_t i = 0; i < (int32_t)(sizeof cases / sizeof cases[0]); i++) {
        EXPECT_EQ(nw_pins[i].phase_a[s], cases[i].a) << i;
        EXPECT_EQ(nw_pins[i].phase_b[s], cases[i].b) << i;
        EXPECT_EQ(nw_pins[i].phase_a[0], 0) << i;
    }
    EXPECT_EQ(nw_pins[100].phase_a[s], 256);   // a pin at the origin
}

}  // namespace
