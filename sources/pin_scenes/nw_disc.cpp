// The disc builder (scene 0, the ripple scene) and the two steps the other
// builders share with it: the random disc point and best-candidate
// placement of the pins.
#include <algorithm>
#include <cmath>

#include "platform/plat_rand.h"
#include "sources/pin_scenes/nw_builders.h"
#include "sources/pin_scenes/nw_data.h"
#include "sources/pin_scenes/nw_steps.h"

#define NW_DISC_SEED 3735928559u
#define NW_CANDIDATES 33
#define NW_FIRST_SCORE 7777777.0f
#define NW_FACE_TRIES 17
#define NW_FACE_SCAN 400
#define NW_SPACING 100.0f
#define NW_SLOPE_BAND 0.5

// A whole turn in 32768 steps.
#define NW_DISC_ANGLE_STEP 0.00019174759844970703f

void nw_disc_point(float* x, float* y)
{
    const int32_t r1 = crt_rand();
    const int32_t r2 = crt_rand();
    const int32_t r3 = crt_rand();
    const float theta = (float)(r1 % 65536) * NW_DISC_ANGLE_STEP;
    const int32_t sum = r2 % 256 + r3 % 256;
    const float rho = (float)(sum * sum);
    *x = sinf(theta) * rho;
    *y = cosf(theta) * rho;
}

// The placed pins side by side, kept in order of x, so that the
// nearest-pin search starts at the candidate's x and walks out both ways.
// A pin whose x alone is as far as the nearest found so far cannot be
// nearer (the squared sum of the others only adds), nor can any pin beyond
// it on that side (the rounded difference grows with the distance in x):
// the walk stops there. The result is the least squared distance over all
// placed pins, as a scan of every pin gives it. A pin with no number as x is
// never nearer than another and is left out.
static float placed_x[NW_PINS], placed_y[NW_PINS], placed_z[NW_PINS];
static int32_t placed_count;

static void placed_add(float x, float y, float z)
{
    if (std::isnan(x))
        return;
    int32_t at = (int32_t)(std::upper_bound(placed_x, placed_x + placed_count, x) - placed_x);
    for (int32_t k = placed_count; k > at; k--) {
        placed_x[k] = placed_x[k - 1];
        placed_y[k] = placed_y[k - 1];
        placed_z[k] = placed_z[k - 1];
    }
    placed_x[at] = x;
    placed_y[at] = y;
    placed_z[at] = z;
    placed_count++;
}

// The distance to the nearest placed pin: the least squared distance, then
// one square root (the root keeps the order).
static float nearest(float x, float y, float z)
{
    float best = INFINITY;
    // Takes placed pin i; false where the walk ends on its side.
    auto take = [&](int32_t i) {
        const float dx = placed_x[i] - x;
        if (!(dx * dx < best))
            return false;
        const float dy = placed_y[i] - y, dz = placed_z[i] - z;
        const float d = dx * dx + dy * dy + dz * dz;
        if (d < best)
            best = d;
        return true;
    };
    const int32_t at = (int32_t)(std::lower_bound(placed_x, placed_x + placed_count, x) - placed_x);
    for (int32_t i = at; i < placed_count && take(i); i++) {
    }
    for (int32_t i = at - 1; i >= 0 && take(i); i--) {
    }
    return sqrtf(best);
}

void nw_place_pins(int32_t s, nw_candidate_fn candidate, void* arg)
{
    placed_count = 0;
    for (int32_t i = 0; i < NW_PINS; i++) {
        float best = -1.0f, kx = 0, ky = 0, kz = 0;
        for (int32_t c = 0; c < NW_CANDIDATES; c++) {
            float x, y, z;
            candidate(arg, &x, &y, &z);
            const float score = i == 0 ? NW_FIRST_SCORE : truncf(nearest(x, y, z));
            if (score > best) {
                best = score;
                kx = x;
                ky = y;
                kz = z;
            }
        }
        nw_pins[i].home_x[s] = kx;
        nw_pins[i].home_y[s] = ky;
        nw_pins[i].home_z[s] = kz;
        placed_add(kx, ky, kz);
    }
}

static void disc_candidate(void*, float* x, float* y, float* z)
{
    nw_disc_point(x, y);
    *z = 0;
}

static float home_dist(int32_t a, int32_t b, int32_t s)
{
    const nw_pin& p = nw_pins[a];
    const nw_pin& q = nw_pins[b];
    const float dx = q.home_x[s] - p.home_x[s], dy = q.home_y[s] - p.home_y[s], dz = q.home_z[s] - p.home_z[s];
    return sqrtf(dx * dx + dy * dy + dz * dz);
}

// num / den as the float division gives it, written out for a zero divisor:
// infinite with the numerator's sign, not a number for 0 / 0.
static float ratio(float num, float den)
{
    if (den != 0)
        return num / den;
    if (num > 0)
        return INFINITY;
    if (num < 0)
        return -INFINITY;
    return NAN;
}

void nw_disc_links(int32_t s)
{
    for (nw_link& l : nw_links) {
        const int32_t r1 = crt_rand();
        const int32_t r2 = crt_rand();
        const int32_t r3 = crt_rand();
        const int32_t r4 = crt_rand();
        const int32_t r5 = crt_rand();
        const int32_t r6 = crt_rand();
        l.home_x[s] = (float)((r1 % 60000 - 15000) * 5.0);
        l.home_y[s] = (float)((r2 % 20960 + 3000) * 2.0);
        l.home_z[s] = (float)(-(r3 % 3000 + 2500) * 2.0);
        l.anchor_x[s] = l.home_x[s] - 2560.0f + (float)(r4 % 5120);
        l.anchor_y[s] = l.home_y[s] - 2560.0f + (float)(r5 % 5120);
        l.anchor_z[s] = l.home_z[s] - 2560.0f + (float)(r6 % 5120);
        l.hit = 0;
    }
}

bool nw_disc_face_try(int32_t s, int32_t pin[3])
{
    float x, y;
    nw_disc_point(&x, &y);
    nw_sort_from_point(s, x, y, 0, NW_FACE_SCAN);
    const int32_t last = nw_sort_buf[NW_FACE_SCAN - 1].id;
    const int32_t a = nw_sort_buf[0].id;
    int32_t b = last;
    for (int32_t e = 1; e < NW_FACE_SCAN; e++)
        if (home_dist(a, nw_sort_buf[e].id, s) > NW_SPACING) {
            b = nw_sort_buf[e].id;
            break;
        }
    const nw_pin &pa = nw_pins[a], &pb = nw_pins[b];
    const float q = ratio(pb.home_x[s] - pa.home_x[s], pb.home_y[s] - pa.home_y[s]);
    const bool ab_apart = home_dist(a, b, s) > NW_SPACING;
    pin[0] = a;
    pin[1] = b;
    pin[2] = last;
    for (int32_t e = 1; e < NW_FACE_SCAN; e++) {
        const int32_t c = nw_sort_buf[e].id;
        if (c == b || !(home_dist(a, c, s) > NW_SPACING) || !ab_apart)
            continue;
        const nw_pin& pc = nw_pins[c];
        const double r = ratio(pc.home_x[s] - pb.home_x[s], pc.home_y[s] - pb.home_y[s]);
        if (r > (double)q + NW_SLOPE_BAND || r < (double)q - NW_SLOPE_BAND) {
            pin[2] = c;
            return true;
        }
    }
    return false;
}

int32_t nw_disc_faces(int32_t s)
{
    int32_t tries = 0;
    for (nw_face& f : nw_faces)
        for (int32_t t = 0; t < NW_FACE_TRIES; t++) {
            tries++;
            if (nw_disc_face_try(s, f.pin[s]))
                break;
        }
    return tries;
}

void nw_build_disc(int32_t s)
{
    crt_srand(NW_DISC_SEED);
    nw_place_pins(s, disc_candidate, nullptr);
    nw_build_neighbours(s);
    nw_disc_links(s);
    nw_disc_faces(s);
    nw_orient_faces(s, 0);
}
