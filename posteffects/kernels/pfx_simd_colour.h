// The colour kernels' vector loops over a register type V (see
// gfx/pix_simd.h), included by pfx_simd_kernels.h once per instruction set.
// Each gives the reference's bytes; leftover pixels go to the per-pixel
// steps of pfx_k_colour_loops.h.
#pragma once
#include <cstring>

#include "gfx/pix_simd.h"
#include "posteffects/kernels/pfx_k_colour_loops.h"

namespace {

template <class V>
PIX_FN void k_negate(uint32_t* v, size_t n)
{
    constexpr size_t lanes = V::bytes / 4;
    const typename V::r mask = V::set32(PFX_RGB_MASK);
    size_t i = 0;
    for (; i + lanes <= n; i += lanes)
        V::store(v + i, V::xor_(V::load(v + i), mask));
    for (; i < n; i++)
        v[i] ^= PFX_RGB_MASK;
}

// Saturating byte arithmetic: d = f -sat p; light f +sat d, shadow f -sat d.
template <class V>
PIX_FN void k_difference(uint32_t* f, uint32_t* p, int type, size_t n)
{
    typedef typename V::r r;
    constexpr size_t lanes = V::bytes / 4;
    size_t i = 0;
    for (; i + lanes <= n; i += lanes) {
        r F = V::load(f + i);
        r d = V::subs8(F, V::load(p + i));
        V::store(f + i, type == 0 ? d : type == 1 ? V::adds8(F, d) : V::subs8(F, d));
        V::store(p + i, F);
    }
    for (; i < n; i++) {
        uint32_t v = f[i];
        f[i] = pfx_diff_pixel(v, p[i], type);
        p[i] = v;
    }
}

// The seam blend of one colour byte in 32-bit lanes: (a x wa + b x wb) >> 24
// (at most 255 x 255 x 65536, so no lane overflows).
template <class V>
PIX_OP typename V::r tile_mix(typename V::r a, typename V::r b, typename V::r wa, typename V::r wb)
{
    typedef typename V::r r;
    const r m = V::set32(0xFF);
    r out = V::and_(b, V::set32(0xFF000000u));
    for (int k = 0; k < 24; k += 8) {
        r sum = V::add32(V::mul32(V::and_(V::srl32(a, k), m), wa), V::mul32(V::and_(V::srl32(b, k), m), wb));
        out = V::or_(out, V::sll32(V::srl32(sum, 24), k));
    }
    return out;
}

// The bottom row is loaded after the top one is stored: the two may be one
// row.
template <class V>
PIX_FN void k_tile_rows(uint32_t* t, uint32_t* b, int w, uint32_t near, uint32_t far)
{
    typedef typename V::r r;
    constexpr int lanes = (int)V::bytes / 4;
    const r N = V::set32(near), F = V::set32(far);
    int x = 0;
    for (; x + lanes <= w; x += lanes) {
        r top = tile_mix<V>(V::load(b + x), V::load(t + x), N, F);
        V::store(t + x, top);
        V::store(b + x, tile_mix<V>(top, V::load(b + x), N, F));
    }
    for (; x < w; x++)
        pfx_tile_rows_pixel(t + x, b + x, near, far);
}

// Remainders of 32-bit lanes (numerators below 511, divisors 0..255) through
// single-precision division: the quotient of such numbers truncates to the
// integer quotient exactly (its rounding error stays far below 1 / 255). A
// divisor of 0 gives 0.
#if PIX_WIDE
typedef __m256 vf_t;
PIX_OP __m256i col_u8_to32(const uint8_t* p)
{
    return _mm256_cvtepu8_epi32(_mm_loadl_epi64((const __m128i*)p));
}
PIX_OP __m256i col_rem(__m256i n, __m256i d)
{
    __m256 nf = _mm256_cvtepi32_ps(n), df = _mm256_cvtepi32_ps(d);
    __m256 q = _mm256_cvtepi32_ps(_mm256_cvttps_epi32(_mm256_div_ps(nf, df)));
    __m256i rem = _mm256_cvttps_epi32(_mm256_sub_ps(nf, _mm256_mul_ps(q, df)));
    return _mm256_andnot_si256(_mm256_cmpeq_epi32(d, _mm256_setzero_si256()), rem);
}
#else
PIX_OP __m128i col_u8_to32(const uint8_t* p)
{
    int32_t four;
    memcpy(&four, p, 4);
    __m128i z = _mm_setzero_si128();
    return _mm_unpacklo_epi16(_mm_unpacklo_epi8(_mm_cvtsi32_si128(four), z), z);
}
PIX_OP __m128i col_rem(__m128i n, __m128i d)
{
    __m128 nf = _mm_cvtepi32_ps(n), df = _mm_cvtepi32_ps(d);
    __m128 q = _mm_cvtepi32_ps(_mm_cvttps_epi32(_mm_div_ps(nf, df)));
    __m128i rem = _mm_cvttps_epi32(_mm_sub_ps(nf, _mm_mul_ps(q, df)));
    return _mm_andnot_si128(_mm_cmpeq_epi32(d, _mm_setzero_si128()), rem);
}
#endif

template <class V>
PIX_FN void k_modulo(uint32_t* v, const uint8_t* xs, const uint8_t* ys, int w, int h)
{
    typedef typename V::r r;
    constexpr int lanes = (int)V::bytes / 4;
    const r m = V::set32(0xFF);
    for (int y = 0; y < h; y++) {
        uint32_t* row = v + (long)y * w;
        const r Y = V::set32(ys[y]);
        int x = 0;
        for (; x + lanes <= w; x += lanes) {
            r p = V::load(row + x), X = col_u8_to32(xs + x);
            r b = col_rem(Y, V::and_(p, m));
            r g = col_rem(X, V::and_(V::srl32(p, 8), m));
            r red = col_rem(V::add32(X, Y), V::and_(V::srl32(p, 16), m));
            r out = V::and_(p, V::set32(0xFF000000u));
            V::store(row + x, V::or_(V::or_(out, b), V::or_(V::sll32(g, 8), V::sll32(red, 16))));
        }
        for (; x < w; x++)
            row[x] = pfx_modulo_pixel(row[x], xs[x], ys[y]);
    }
}

// floor(v / level) x level in 16-bit lanes: the high half of v x
// ceil(65536 / level) is floor(v / level) for every byte v and level 2..255.
template <class V>
PIX_FN void k_posterize(uint32_t* v, int level, size_t n)
{
    typedef typename V::r r;
    constexpr size_t lanes = V::bytes / 4;
    size_t i = 0;
    if (level > 1) {
        const r m = V::set16((65536 + level - 1) / level), L = V::set16(level);
        const r alpha = V::set32(0xFF000000u);
        for (; i + lanes <= n; i += lanes) {
            r p = V::load(v + i);
            r lo = V::mul16(V::mulhi16(V::lo8(p), m), L), hi = V::mul16(V::mulhi16(V::hi8(p), m), L);
            r q = V::pack16(lo, hi);
            V::store(v + i, V::or_(V::and_(p, alpha), V::andnot(alpha, q)));
        }
    }
    for (; i < n; i++)
        v[i] = pfx_posterize_pixel(v[i], level);
}

// The sharpen in 16-bit lanes: 5 c - n - s - e - w lies in -1020..1275, and
// the unsigned-saturating pack holds it to 0..255.
template <class V>
PIX_OP typename V::r sharpen_half(typename V::r c, typename V::r n, typename V::r s, typename V::r e,
                                  typename V::r w)
{
    return V::sub16(V::sub16(V::mul16(c, V::set16(5)), V::add16(n, s)), V::add16(e, w));
}

template <class V>
PIX_FN void k_sharpen(uint32_t* d, const uint32_t* s, int w, int h)
{
    typedef typename V::r r;
    constexpr int lanes = (int)(V::bytes / 4);
    for (int y = 1; y < h - 1; y++) {
        const uint32_t* row = s + (long)y * w;
        uint32_t* out = d + (long)y * w;
        int x = 1;
        for (; x + lanes <= w - 1; x += lanes) {
            r c = V::load(row + x), n = V::load(row + x - w), so = V::load(row + x + w);
            r e = V::load(row + x + 1), we = V::load(row + x - 1);
            r lo = sharpen_half<V>(V::lo8(c), V::lo8(n), V::lo8(so), V::lo8(e), V::lo8(we));
            r hi = sharpen_half<V>(V::hi8(c), V::hi8(n), V::hi8(so), V::hi8(e), V::hi8(we));
            V::store(out + x, V::pack16(lo, hi));
        }
        for (; x < w - 1; x++)
            out[x] = pfx_sharpen_pixel(row + x, w);
    }
}

// The mean floor((B + G + R) / 3) as (sum x 43691) >> 17 (exact up to 765);
// the thresholds of a run of pixels from the matrix row laid out twice over
// (lanes and sides are powers of two, so a run never crosses the end).
template <class V>
PIX_FN void k_dither(uint32_t* v, const uint8_t* m, int side, uint32_t high, uint32_t low, int w, int h)
{
    typedef typename V::r r;
    constexpr int lanes = (int)V::bytes / 4;
    const r H = V::set32(high), L = V::set32(low), third = V::set32(43691);
    const r ones = V::set64(0x0000000100010001ull);
    uint8_t row[32 + 8];
    for (int y = 0; y < h; y++) {
        uint32_t* p = v + (long)y * w;
        const uint8_t* mr = m + y % side * side;
        for (int i = 0; i < 32 + 8; i++)
            row[i] = mr[i % side];
        int x = 0;
        for (; x + lanes <= w; x += lanes) {
            r mean = V::srl32(V::mul32(pixel_sums<V>(V::load(p + x), ones, 0), third), 17);
            r above = V::cmpgt32(mean, col_u8_to32(row + x % side));
            V::store(p + x, V::or_(V::and_(above, H), V::andnot(above, L)));
        }
        for (; x < w; x++)
            p[x] = pfx_dither_pixel(p[x], mr[x % side], high, low);
    }
}

// The hue: the table bytes of eight pixels a step by gathers (AVX2); the
// 128-bit set keeps the per-pixel loop.
PIX_FN void k_hue(uint32_t* v, const uint8_t* keep, const uint8_t* put, int third, size_t n)
{
    size_t i = 0;
#if PIX_WIDE
    const __m256i m = _mm256_set1_epi32(0xFF);
    const uint8_t *f = pfx_hue_from[third], *t = pfx_hue_to[third];
    for (; i + 8 <= n; i += 8) {
        __m256i p = _mm256_loadu_si256((const __m256i*)(v + i));
        __m256i out = _mm256_and_si256(p, _mm256_set1_epi32((int)0xFF000000u));
        for (int c = 0; c < 3; c++) {
            __m256i a = _mm256_and_si256(_mm256_srl_epi32(p, _mm_cvtsi32_si128(f[c])), m);
            __m256i b = _mm256_and_si256(_mm256_srl_epi32(p, _mm_cvtsi32_si128(t[c])), m);
            a = _mm256_i32gather_epi32((const int*)keep, a, 1);
            b = _mm256_i32gather_epi32((const int*)put, b, 1);
            __m256i s = _mm256_and_si256(_mm256_add_epi32(a, b), m);
            out = _mm256_or_si256(out, _mm256_sll_epi32(s, _mm_cvtsi32_si128(16 - 8 * c)));
        }
        _mm256_storeu_si256((__m256i*)(v + i), out);
    }
#endif
    for (; i < n; i++)
        v[i] = pfx_hue_pixel(v[i], keep, put, third);
}

}  // namespace
