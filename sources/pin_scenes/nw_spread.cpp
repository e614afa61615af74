// The spread builder (scene 2, the plane scene): pins over the 1920 x 1080
// rectangle, each new one where its mean distance to the pins before it is
// greatest, so they crowd towards the corners (coinciding pins are kept).
#include <cmath>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/plat_rand.h"
#include "sources/pin_scenes/nw_builders.h"
#include "sources/pin_scenes/nw_data.h"
#include "sources/pin_scenes/nw_steps.h"

#define NW_SPREAD_SEED 957900356u
#define NW_CANDIDATES 33

// The placed pins side by side (z is 0 throughout the scene).
alignas(16) static float placed_x[NW_PINS];
alignas(16) static float placed_y[NW_PINS];

void nw_spread_load(int32_t count, const float* x, const float* y)
{
    for (int32_t i = 0; i < count && i < NW_PINS; i++) {
        placed_x[i] = x[i];
        placed_y[i] = y[i];
    }
}

// Every distance needs its own root, since each is cut before the sum: four
// pins a step, each lane the same float square root and cut as one pin
// alone (the squared sum of whole coordinates is exact; z adds 0).
int32_t nw_spread_score(int32_t count, float x, float y)
{
    int32_t sum = 0, i = 0;
#if defined(__SSE2__)
    const __m128 vx = _mm_set1_ps(x), vy = _mm_set1_ps(y);
    __m128i acc = _mm_setzero_si128();
    for (; i + 4 <= count; i += 4) {
        const __m128 dx = _mm_sub_ps(_mm_load_ps(placed_x + i), vx);
        const __m128 dy = _mm_sub_ps(_mm_load_ps(placed_y + i), vy);
        const __m128 d = _mm_sqrt_ps(_mm_add_ps(_mm_mul_ps(dx, dx), _mm_mul_ps(dy, dy)));
        acc = _mm_add_epi32(acc, _mm_cvttps_epi32(d));
    }
    alignas(16) int32_t lanes[4];
    _mm_store_si128((__m128i*)lanes, acc);
    sum = lanes[0] + lanes[1] + lanes[2] + lanes[3];
#endif
    for (; i < count; i++) {
        const float dx = placed_x[i] - x, dy = placed_y[i] - y;
        sum += (int32_t)sqrtf(dx * dx + dy * dy);
    }
    return sum / count;
}

void nw_spread_pins(int32_t s)
{
    placed_x[0] = -960.0f;
    placed_y[0] = -540.0f;
    for (int32_t i = 1; i < NW_PINS; i++) {
        int32_t best = -1;
        float kx = 0, ky = 0;
        for (int32_t c = 0; c < NW_CANDIDATES; c++) {
            const int32_t r1 = crt_rand();
            const float x = (float)(r1 % 1920 - 960);
            const int32_t r2 = crt_rand();
            const float y = (float)(r2 % 1080 - 540);
            const int32_t score = nw_spread_score(i, x, y);
            if (score > best) {
                best = score;
                kx = x;
                ky = y;
            }
        }
        placed_x[i] = kx;
        placed_y[i] = ky;
    }
    for (int32_t i = 0; i < NW_PINS; i++) {
        nw_pins[i].home_x[s] = placed_x[i];
        nw_pins[i].home_y[s] = placed_y[i];
        nw_pins[i].home_z[s] = 0.0f;
    }
}

void nw_clear_scene(int32_t s)
{
    for (nw_pin& p : nw_pins) {
        p.home_x[s] = p.home_y[s] = p.home_z[s] = 0.0f;
        for (int32_t k = 0; k < NW_NEAR; k++) {
            p.near_id[k][s] = 0;
            p.near_dist[k][s] = 0.0f;
        }
    }
    for (nw_face& f : nw_faces)
        f.pin[s][0] = f.pin[s][1] = f.pin[s][2] = 0;
}

void nw_build_spread(int32_t s)
{
    crt_srand(NW_SPREAD_SEED);
    nw_spread_pins(s);
    nw_build_neighbours(s);
    nw_face_search(s, nw_disc_point_3d, nullptr);
    nw_orient_faces(s, 0);
}
