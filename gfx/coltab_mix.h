// The colour table's weighted sums multiplied out: for a table whose weight
// rows are the computed ones (coltab_weighed), entry [k][v] is v x k / 127,
// so a sum of two entries, [ks][s] + [kd][d] kept to a byte, is computed four
// pixels at a time with 16-bit multiplies. Only B, G, R are summed; the alpha
// byte of d stays.
#pragma once
#include <cstddef>
#include <cstdint>

#ifdef __SSE2__
#include <emmintrin.h>

// v / 127 for v in 0 .. 255 x 127 in 16-bit lanes: (v x 33027) >> 22.
inline __m128i coltab_div127(__m128i v)
{
    return _mm_srli_epi16(_mm_mulhi_epu16(v, _mm_set1_epi16((short)33027)), 6);
}

// Four pixels of s and d summed through the weights of the matching bytes
// of ws and wd (0 .. 127; 0 and 127 in the alpha bytes, which keep d's),
// each byte's sum kept to its low byte.
inline __m128i coltab_sum4(__m128i s, __m128i d, __m128i ws, __m128i wd)
{
    const __m128i z = _mm_setzero_si128(), low = _mm_set1_epi16(0xFF);
    __m128i out[2];
    for (int half = 0; half < 2; half++) {
        const __m128i s16 = half ? _mm_unpackhi_epi8(s, z) : _mm_unpacklo_epi8(s, z);
        const __m128i d16 = half ? _mm_unpackhi_epi8(d, z) : _mm_unpacklo_epi8(d, z);
        const __m128i ws16 = half ? _mm_unpackhi_epi8(ws, z) : _mm_unpacklo_epi8(ws, z);
        const __m128i wd16 = half ? _mm_unpackhi_epi8(wd, z) : _mm_unpacklo_epi8(wd, z);
        out[half] = _mm_and_si128(_mm_add_epi16(coltab_div127(_mm_mullo_epi16(s16, ws16)),
                                                coltab_div127(_mm_mullo_epi16(d16, wd16))),
                                  low);
    }
    return _mm_packus_epi16(out[0], out[1]);
}
#endif

// n pixels of d become entry [ks][s] + entry [kd][d] (ks, kd 0 .. 127) in
// B, G, R, a whole group of four at a time; returns the pixels done (the
// caller sums the rest through the table). s and d must not overlap.
inline size_t coltab_sum_row(uint8_t* d, const uint8_t* s, int ks, int kd, size_t n)
{
    size_t i = 0;
#ifdef __SSE2__
    const __m128i ws = _mm_set1_epi32(ks | ks << 8 | ks << 16), wd = _mm_set1_epi32(kd | kd << 8 | kd << 16 | 127 << 24);
    for (; i + 4 <= n; i += 4) {
        const __m128i sv = _mm_loadu_si128((const __m128i*)(s + 4 * i));
        const __m128i dv = _mm_loadu_si128((const __m128i*)(d + 4 * i));
        _mm_storeu_si128((__m128i*)(d + 4 * i), coltab_sum4(sv, dv, ws, wd));
    }
#else
    (void)d, (void)s, (void)ks, (void)kd, (void)n;
#endif
    return i;
}
