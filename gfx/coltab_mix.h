// The colour table's weighted mix multiplied out: for a table whose weight
// rows are the computed ones (coltab_weighed), entry [k][v] is v x k / 127,
// so a mix at level k, entry [k][s] + entry [127 - k][d], is computed four
// pixels at a time with 16-bit multiplies. Only B, G, R mix; the alpha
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

// Four pixels of d mixed with four of s at the weights of the matching
// bytes of w (0 .. 127; 0 in the alpha bytes, which keep d's).
inline __m128i coltab_mix4(__m128i s, __m128i d, __m128i w)
{
    const __m128i z = _mm_setzero_si128(), full = _mm_set1_epi16(127);
    __m128i out[2];
    for (int half = 0; half < 2; half++) {
        const __m128i s16 = half ? _mm_unpackhi_epi8(s, z) : _mm_unpacklo_epi8(s, z);
        const __m128i d16 = half ? _mm_unpackhi_epi8(d, z) : _mm_unpacklo_epi8(d, z);
        const __m128i w16 = half ? _mm_unpackhi_epi8(w, z) : _mm_unpacklo_epi8(w, z);
        out[half] = _mm_add_epi16(coltab_div127(_mm_mullo_epi16(s16, w16)),
                                  coltab_div127(_mm_mullo_epi16(d16, _mm_sub_epi16(full, w16))));
    }
    return _mm_packus_epi16(out[0], out[1]);
}

// The weight k (0 .. 127) in B, G, R of four pixels, 0 in alpha.
inline __m128i coltab_weight4(int k)
{
    return _mm_set1_epi32(k | k << 8 | k << 16);
}
#endif

// n pixels of d become the mix at level k of s over d, a whole group of
// four at a time; returns the pixels done (the caller mixes the rest
// through the table). s and d must not overlap.
inline size_t coltab_mix_row(uint8_t* d, const uint8_t* s, int k, size_t n)
{
    size_t i = 0;
#ifdef __SSE2__
    const __m128i w = coltab_weight4(k);
    for (; i + 4 <= n; i += 4) {
        const __m128i sv = _mm_loadu_si128((const __m128i*)(s + 4 * i));
        const __m128i dv = _mm_loadu_si128((const __m128i*)(d + 4 * i));
        _mm_storeu_si128((__m128i*)(d + 4 * i), coltab_mix4(sv, dv, w));
    }
#else
    (void)d, (void)s, (void)k, (void)n;
#endif
    return i;
}
