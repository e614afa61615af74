#include "sources/client_logo/particles_flight.h"

#include <immintrin.h>

#include <cmath>

#include "sources/client_logo/particles_data.h"

#define FLIGHT_FN __attribute__((target("avx2")))

namespace {

// The series of sin y = y + y^3 S(y^2) and cos y = 1 - y^2 / 2 + y^4 C(y^2)
// for y within +-pi/4, highest power first: within about a unit in the
// last place of a double.
const double sin_series[6] = {
    1.58969099521155010221e-10,  -2.50507602534068634195e-08, 2.75573137070700676789e-06,
    -1.98412698298579493134e-04, 8.33333333332248946124e-03,  -1.66666666666666324348e-01,
};
const double cos_series[6] = {
    -1.13596475577881948265e-11, 2.08757232129817482790e-09,  -2.75573143513906633035e-07,
    2.48015872894767294178e-05,  -1.38888888888741095749e-03, 4.16666666666666019037e-02,
};

// Float values held in double lanes: every float result of the one-particle
// step is its double result rounded to a float (a float sum or product
// formed in double and rounded once is the float operation's own result).
FLIGHT_FN inline __m256d to_float(__m256d v)
{
    return _mm256_cvtps_pd(_mm256_cvtpd_ps(v));
}

// Four floats widened to the lanes' doubles (exactly).
FLIGHT_FN inline __m256d widen(const float v[4])
{
    return _mm256_cvtps_pd(_mm_load_ps(v));
}

FLIGHT_FN inline __m256d all(double v)
{
    return _mm256_set1_pd(v);
}

// Sines and cosines of four angles without a library call: quarter turns k
// rounded to the nearest by the 1.5 x 2^52 shift, the angle less k pi/2 in
// two parts (the first of 33 bits, so that k times it is exact), the series,
// then sine and cosine swapped for odd k and their signs turned by k & 2 and
// (k + 1) & 2. About two units in the last place of a double off the
// library's values. ok lanes are all ones where the angle lies within 1e5
// radians (the reduction is not accurate enough beyond) and is a number.
FLIGHT_FN void trig_four(__m256d x, __m256d* s, __m256d* c, __m256d* ok)
{
    *ok = _mm256_cmp_pd(_mm256_andnot_pd(all(-0.0), x), all(1e5), _CMP_LT_OQ);
    x = _mm256_and_pd(x, *ok);  // far angles and NaNs become 0 (taken again)
    const __m256d shift = all(6755399441055744.0);
    const __m256d kf = _mm256_sub_pd(_mm256_add_pd(_mm256_mul_pd(x, all(6.36619772367581382433e-01)), shift), shift);
    const __m256i k = _mm256_cvtepi32_epi64(_mm256_cvtpd_epi32(kf));
    const __m256d y = _mm256_sub_pd(_mm256_sub_pd(x, _mm256_mul_pd(kf, all(1.57079632673412561417e+00))),
                                    _mm256_mul_pd(kf, all(6.07710050650619224932e-11)));
    const __m256d z = _mm256_mul_pd(y, y);
    __m256d ps = all(sin_series[0]);
    for (int i = 1; i < 6; i++)
        ps = _mm256_add_pd(_mm256_mul_pd(ps, z), all(sin_series[i]));
    const __m256d sy = _mm256_add_pd(y, _mm256_mul_pd(_mm256_mul_pd(y, z), ps));
    __m256d pc = all(cos_series[0]);
    for (int i = 1; i < 6; i++)
        pc = _mm256_add_pd(_mm256_mul_pd(pc, z), all(cos_series[i]));
    const __m256d cy = _mm256_add_pd(_mm256_sub_pd(all(1.0), _mm256_mul_pd(all(0.5), z)),
                                     _mm256_mul_pd(_mm256_mul_pd(z, z), pc));
    const __m256i one = _mm256_set1_epi64x(1), two = _mm256_set1_epi64x(2);
    const __m256d swap = _mm256_castsi256_pd(_mm256_sub_epi64(_mm256_setzero_si256(), _mm256_and_si256(k, one)));
    const __m256d ssign = _mm256_castsi256_pd(_mm256_slli_epi64(_mm256_and_si256(k, two), 62));
    const __m256d csign = _mm256_castsi256_pd(_mm256_slli_epi64(_mm256_and_si256(_mm256_add_epi64(k, one), two), 62));
    *s = _mm256_xor_pd(_mm256_blendv_pd(sy, cy, swap), ssign);
    *c = _mm256_xor_pd(_mm256_blendv_pd(cy, sy, swap), csign);
}

// Lanes where sum (a float plus amp times one of these sines or cosines)
// lies so near the middle between two floats that the library's sine or
// cosine could round it to the other one: the margin, 2^-44 of the terms'
// sizes, is far above the few 2^-53 by which the values differ.
FLIGHT_FN inline int unsure_lanes(__m256d sum, __m256d amp)
{
    const __m256d size = _mm256_add_pd(_mm256_andnot_pd(all(-0.0), sum), _mm256_andnot_pd(all(-0.0), amp));
    const __m256d d = _mm256_mul_pd(size, all(0x1p-44));
    const __m128 lo = _mm256_cvtpd_ps(_mm256_sub_pd(sum, d)), hi = _mm256_cvtpd_ps(_mm256_add_pd(sum, d));
    return _mm_movemask_ps(_mm_cmpneq_ps(lo, hi));
}

}  // namespace

bool particles_flight_four_usable()
{
    static const bool usable = __builtin_cpu_supports("avx2");
    return usable;
}

FLIGHT_FN void particles_flight_four(const int32_t index[4], int32_t n, int64_t t)
{
    // The particles' floats are gathered as floats and widened by the
    // vector conversion, never rounded to a float and stored as a double:
    // GCC 12 at -O3 turns four such stores into a vector double-to-float-
    // to-double conversion and then drops that pair as if it changed
    // nothing, so the rates and the growth went unrounded into the lanes.
    alignas(16) float d1[4], d2[4], growth[4], amp1[4], amp2[4];
    alignas(16) float px[4], py[4], pz[4], vx[4], vy[4], vz[4], kx[4], ky[4], kz[4], age[4], ph1[4], ph2[4];
    for (int g = 0; g < 4; g++) {
        const particle& p = particles_flock[index[g]];
        const float w = (float)((double)t * p.swing_freq / 1000.0);
        d1[g] = (float)(p.rate1 * sin(w));
        d2[g] = (float)(p.rate2 * cos(w));
        growth[g] = (float)(p.gravity_rate * 0.004);
        amp1[g] = p.amp1;
        amp2[g] = p.amp2;
        px[g] = p.pos.x, py[g] = p.pos.y, pz[g] = p.pos.z;
        vx[g] = p.vel.x, vy[g] = p.vel.y, vz[g] = p.vel.z;
        kx[g] = p.kick.x, ky[g] = p.kick.y, kz[g] = p.kick.z;
        age[g] = p.gravity_age, ph1[g] = p.phase1, ph2[g] = p.phase2;
    }
    const __m256d D1 = widen(d1), D2 = widen(d2), GR = widen(growth);
    const __m256d A1 = widen(amp1), A2 = widen(amp2);
    __m256d PX = widen(px), PY = widen(py), PZ = widen(pz);
    __m256d VX = widen(vx), VY = widen(vy), VZ = widen(vz);
    __m256d KX = widen(kx), KY = widen(ky), KZ = widen(kz);
    __m256d AGE = widen(age), PH1 = widen(ph1), PH2 = widen(ph2);
    for (int32_t k = 0; k < n; k++) {
        VZ = to_float(_mm256_add_pd(VZ, KZ));
        const __m256d UX = to_float(_mm256_add_pd(VX, KX)), UY = to_float(_mm256_add_pd(VY, KY));
        KX = to_float(_mm256_mul_pd(KX, all(0.9)));
        KY = to_float(_mm256_mul_pd(KY, all(0.9)));
        KZ = to_float(_mm256_mul_pd(KZ, all(0.9)));
        const __m256d VX0 = to_float(_mm256_mul_pd(UX, all(0.9997)));
        const __m256d VY0 = to_float(_mm256_add_pd(UY, _mm256_div_pd(all(0.05), _mm256_add_pd(all(1.0), AGE))));
        __m256d S1, C1, S2, C2, OK1, OK2;
        trig_four(PH1, &S1, &C1, &OK1);
        trig_four(PH2, &S2, &C2, &OK2);
        const __m256d SX1 = _mm256_add_pd(VX0, _mm256_mul_pd(A1, S1)), SY1 = _mm256_add_pd(VY0, _mm256_mul_pd(A1, C1));
        const __m256d VX1 = to_float(SX1), VY1 = to_float(SY1);
        __m256d SX2 = _mm256_add_pd(VX1, _mm256_mul_pd(A2, S2)), SY2 = _mm256_add_pd(VY1, _mm256_mul_pd(A2, C2));
        const int redo = (_mm256_movemask_pd(_mm256_and_pd(OK1, OK2)) ^ 15) | unsure_lanes(SX1, A1) |
                         unsure_lanes(SY1, A1) | unsure_lanes(SX2, A2) | unsure_lanes(SY2, A2);
        if (redo) {
            // The library's sines and cosines for the lanes in doubt.
            alignas(32) double vx0[4], vy0[4], p1[4], p2[4], sx2[4], sy2[4];
            _mm256_store_pd(vx0, VX0);
            _mm256_store_pd(vy0, VY0);
            _mm256_store_pd(p1, PH1);
            _mm256_store_pd(p2, PH2);
            _mm256_store_pd(sx2, SX2);
            _mm256_store_pd(sy2, SY2);
            for (int g = 0; g < 4; g++) {
                if (!(redo >> g & 1))
                    continue;
                const float a1 = (float)p1[g], a2 = (float)p2[g];
                const float x1 = (float)(vx0[g] + amp1[g] * sin(a1)), y1 = (float)(vy0[g] + amp1[g] * cos(a1));
                sx2[g] = x1 + amp2[g] * sin(a2);
                sy2[g] = y1 + amp2[g] * cos(a2);
            }
            SX2 = _mm256_load_pd(sx2);
            SY2 = _mm256_load_pd(sy2);
        }
        VX = to_float(SX2);
        VY = to_float(SY2);
        AGE = to_float(_mm256_add_pd(AGE, GR));
        PH1 = to_float(_mm256_add_pd(PH1, D1));
        PH2 = to_float(_mm256_add_pd(PH2, D2));
        PX = to_float(_mm256_add_pd(PX, _mm256_mul_pd(all(0.05), VX)));
        PY = to_float(_mm256_add_pd(PY, _mm256_mul_pd(all(0.05), VY)));
        PZ = to_float(_mm256_add_pd(PZ, _mm256_mul_pd(all(0.05), VZ)));
    }
    // The lanes hold floats: narrowing them back is exact.
    _mm_store_ps(px, _mm256_cvtpd_ps(PX)), _mm_store_ps(py, _mm256_cvtpd_ps(PY)), _mm_store_ps(pz, _mm256_cvtpd_ps(PZ));
    _mm_store_ps(vx, _mm256_cvtpd_ps(VX)), _mm_store_ps(vy, _mm256_cvtpd_ps(VY)), _mm_store_ps(vz, _mm256_cvtpd_ps(VZ));
    _mm_store_ps(kx, _mm256_cvtpd_ps(KX)), _mm_store_ps(ky, _mm256_cvtpd_ps(KY)), _mm_store_ps(kz, _mm256_cvtpd_ps(KZ));
    _mm_store_ps(age, _mm256_cvtpd_ps(AGE)), _mm_store_ps(ph1, _mm256_cvtpd_ps(PH1)), _mm_store_ps(ph2, _mm256_cvtpd_ps(PH2));
    for (int g = 0; g < 4; g++) {
        particle& p = particles_flock[index[g]];
        p.pos = {px[g], py[g], pz[g]};
        p.vel = {vx[g], vy[g], vz[g]};
        p.kick = {kx[g], ky[g], kz[g]};
        p.gravity_age = age[g];
        p.phase1 = ph1[g];
        p.phase2 = ph2[g];
    }
}
