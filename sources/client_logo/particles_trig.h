// The sines and cosines of the motion step, taken without a library call:
// both of two float angles at once, to about two units in the last place of
// a double. The step rounds each sum that a sine or cosine feeds to a float
// and asks particles_trig_unsure whether that rounding could have gone the
// other way with the library's own values; only then does it take the
// library's, so the motion stays exactly that of the library's sine and
// cosine while almost every step is a few vector operations.
#pragma once
#include <emmintrin.h>

#include <cmath>

struct particles_trig {
    double s1, s2, c1, c2;  // sin and cos of the first and the second angle
};

// False (and nothing written) when an angle is not finite or beyond 1e5
// radians, where the reduction below is not accurate enough.
inline bool particles_trig_pair(float a1, float a2, particles_trig& out)
{
    const __m128d x = _mm_set_pd((double)a2, (double)a1);
    const __m128d size = _mm_andnot_pd(_mm_set1_pd(-0.0), x);
    if (_mm_movemask_pd(_mm_cmplt_pd(size, _mm_set1_pd(1e5))) != 3)
        return false;
    // Quarter turns k, rounded to the nearest by the 1.5 x 2^52 shift; pi/2
    // in two parts, the first of 33 bits so that k times it is exact.
    const __m128d shift = _mm_set1_pd(6755399441055744.0);
    const __m128d kf = _mm_sub_pd(_mm_add_pd(_mm_mul_pd(x, _mm_set1_pd(6.36619772367581382433e-01)), shift), shift);
    const __m128i k = _mm_unpacklo_epi32(_mm_cvtpd_epi32(kf), _mm_setzero_si128());
    const __m128d y = _mm_sub_pd(_mm_sub_pd(x, _mm_mul_pd(kf, _mm_set1_pd(1.57079632673412561417e+00))),
        _mm_mul_pd(kf, _mm_set1_pd(6.07710050650619224932e-11)));
    const __m128d z = _mm_mul_pd(y, y);
    // Sine and cosine of y within +-pi/4: odd and even series.
    __m128d ps = _mm_set1_pd(1.58969099521155010221e-10);
    ps = _mm_add_pd(_mm_mul_pd(ps, z), _mm_set1_pd(-2.50507602534068634195e-08));
    ps = _mm_add_pd(_mm_mul_pd(ps, z), _mm_set1_pd(2.75573137070700676789e-06));
    ps = _mm_add_pd(_mm_mul_pd(ps, z), _mm_set1_pd(-1.98412698298579493134e-04));
    ps = _mm_add_pd(_mm_mul_pd(ps, z), _mm_set1_pd(8.33333333332248946124e-03));
    ps = _mm_add_pd(_mm_mul_pd(ps, z), _mm_set1_pd(-1.66666666666666324348e-01));
    const __m128d sy = _mm_add_pd(y, _mm_mul_pd(_mm_mul_pd(y, z), ps));
    __m128d pc = _mm_set1_pd(-1.13596475577881948265e-11);
    pc = _mm_add_pd(_mm_mul_pd(pc, z), _mm_set1_pd(2.08757232129817482790e-09));
    pc = _mm_add_pd(_mm_mul_pd(pc, z), _mm_set1_pd(-2.75573143513906633035e-07));
    pc = _mm_add_pd(_mm_mul_pd(pc, z), _mm_set1_pd(2.48015872894767294178e-05));
    pc = _mm_add_pd(_mm_mul_pd(pc, z), _mm_set1_pd(-1.38888888888741095749e-03));
    pc = _mm_add_pd(_mm_mul_pd(pc, z), _mm_set1_pd(4.16666666666666019037e-02));
    const __m128d cy
        = _mm_add_pd(_mm_sub_pd(_mm_set1_pd(1.0), _mm_mul_pd(_mm_set1_pd(0.5), z)), _mm_mul_pd(_mm_mul_pd(z, z), pc));
    // Odd k swaps sine and cosine; k & 2 turns the sine's sign, (k + 1) & 2
    // the cosine's.
    const __m128i one = _mm_set_epi32(0, 1, 0, 1), two = _mm_set_epi32(0, 2, 0, 2);
    const __m128d swap = _mm_castsi128_pd(_mm_sub_epi64(_mm_setzero_si128(), _mm_and_si128(k, one)));
    const __m128d ssign = _mm_castsi128_pd(_mm_slli_epi64(_mm_and_si128(k, two), 62));
    const __m128d csign = _mm_castsi128_pd(_mm_slli_epi64(_mm_and_si128(_mm_add_epi64(k, one), two), 62));
    const __m128d s = _mm_xor_pd(_mm_or_pd(_mm_and_pd(swap, cy), _mm_andnot_pd(swap, sy)), ssign);
    const __m128d c = _mm_xor_pd(_mm_or_pd(_mm_and_pd(swap, sy), _mm_andnot_pd(swap, cy)), csign);
    out.s1 = _mm_cvtsd_f64(s);
    out.s2 = _mm_cvtsd_f64(_mm_unpackhi_pd(s, s));
    out.c1 = _mm_cvtsd_f64(c);
    out.c2 = _mm_cvtsd_f64(_mm_unpackhi_pd(c, c));
    return true;
}

// Whether sum (a float plus amp times a sine or cosine of the pair) lies so
// near the middle between two floats that the library's sine or cosine could
// round it to the other one. The pair's values and the library's differ by a
// few 2^-53; the margin is 2^-44 of the terms' sizes.
inline bool particles_trig_unsure(double sum, double amp)
{
    const double d = (std::fabs(sum) + std::fabs(amp)) * 0x1p-44;
    return (float)(sum - d) != (float)(sum + d);
}
