// Vector kernels, written once over a register type and compiled per
// instruction set. A file that includes this header first defines
// PIX_TARGET (the target attribute of its instruction set, or nothing for
// the x86-64 baseline) and PIX_WIDE (1 to get the 256-bit register type);
// everything here has internal linkage, so each such file gets its own
// copies. Leftover tails go to the reference kernels.
#pragma once
#include <immintrin.h>

#include <cstddef>
#include <cstdint>

#include "gfx/pix_kernels.h"

#ifndef PIX_TARGET
#define PIX_TARGET
#endif
#define PIX_OP PIX_TARGET __attribute__((always_inline)) static inline
#define PIX_FN PIX_TARGET static

namespace {

// 128-bit registers: four pixels, or two pixels in 16-bit lanes.
struct V128 {
    typedef __m128i r;
    static constexpr size_t bytes = 16;
    PIX_OP r load(const void* p) { return _mm_loadu_si128((const __m128i*)p); }
    PIX_OP void store(void* p, r x) { _mm_storeu_si128((__m128i*)p, x); }
    PIX_OP r zero() { return _mm_setzero_si128(); }
    PIX_OP r set8(int v) { return _mm_set1_epi8((char)v); }
    PIX_OP r set16(int v) { return _mm_set1_epi16((short)v); }
    PIX_OP r set32(uint32_t v) { return _mm_set1_epi32((int)v); }
    PIX_OP r set64(uint64_t v) { return _mm_set1_epi64x((long long)v); }
    PIX_OP r lo8(r x) { return _mm_unpacklo_epi8(x, _mm_setzero_si128()); }
    PIX_OP r hi8(r x) { return _mm_unpackhi_epi8(x, _mm_setzero_si128()); }
    PIX_OP r pack16(r a, r b) { return _mm_packus_epi16(a, b); }
    PIX_OP r pack32(r a, r b) { return _mm_packs_epi32(a, b); }
    PIX_OP r and_(r a, r b) { return _mm_and_si128(a, b); }
    PIX_OP r or_(r a, r b) { return _mm_or_si128(a, b); }
    PIX_OP r xor_(r a, r b) { return _mm_xor_si128(a, b); }
    PIX_OP r andnot(r a, r b) { return _mm_andnot_si128(a, b); }
    PIX_OP r add8(r a, r b) { return _mm_add_epi8(a, b); }
    PIX_OP r adds8(r a, r b) { return _mm_adds_epu8(a, b); }
    PIX_OP r subs8(r a, r b) { return _mm_subs_epu8(a, b); }
    PIX_OP r cmpeq8(r a, r b) { return _mm_cmpeq_epi8(a, b); }
    PIX_OP r min8(r a, r b) { return _mm_min_epu8(a, b); }
    PIX_OP r max8(r a, r b) { return _mm_max_epu8(a, b); }
    // Bytes of a where the mask byte is set, else of b.
    PIX_OP r select8(r mask, r a, r b) { return _mm_or_si128(_mm_and_si128(mask, a), _mm_andnot_si128(mask, b)); }
    PIX_OP r add16(r a, r b) { return _mm_add_epi16(a, b); }
    PIX_OP r sub16(r a, r b) { return _mm_sub_epi16(a, b); }
    PIX_OP r mul16(r a, r b) { return _mm_mullo_epi16(a, b); }
    PIX_OP r mulhi16(r a, r b) { return _mm_mulhi_epu16(a, b); }
    PIX_OP r srl16(r x, int n) { return _mm_srli_epi16(x, n); }
    PIX_OP r sra16(r x, int n) { return _mm_srai_epi16(x, n); }
    PIX_OP r srl16v(r x, __m128i n) { return _mm_srl_epi16(x, n); }
    PIX_OP r cmpgt16(r a, r b) { return _mm_cmpgt_epi16(a, b); }
    PIX_OP r min16(r a, r b) { return _mm_min_epi16(a, b); }   // signed
    PIX_OP r srl32(r x, int n) { return _mm_srli_epi32(x, n); }
    PIX_OP r sll32(r x, int n) { return _mm_slli_epi32(x, n); }
    PIX_OP r sra32(r x, int n) { return _mm_srai_epi32(x, n); }
    PIX_OP r cmpgt32(r a, r b) { return _mm_cmpgt_epi32(a, b); }
    PIX_OP r madd16(r a, r b) { return _mm_madd_epi16(a, b); }
    PIX_OP r unpacklo16(r a, r b) { return _mm_unpacklo_epi16(a, b); }
    PIX_OP r unpackhi16(r a, r b) { return _mm_unpackhi_epi16(a, b); }
    PIX_OP r unpacklo32(r a, r b) { return _mm_unpacklo_epi32(a, b); }
    PIX_OP r unpackhi32(r a, r b) { return _mm_unpackhi_epi32(a, b); }
    // Four registers of 32-bit values 0..255 into one register of bytes, in
    // order.
    PIX_OP r pack32_to8(r a, r b, r c, r d) { return pack16(pack32(a, b), pack32(c, d)); }
    // Two registers of 16-bit values 0..255 into one register of bytes, in
    // order (saturating).
    PIX_OP r pack16_in_order(r a, r b) { return pack16(a, b); }
    PIX_OP r add32(r a, r b) { return _mm_add_epi32(a, b); }
    PIX_OP r min32(r a, r b)
    {
        r m = _mm_cmpgt_epi32(a, b);
        return _mm_or_si128(_mm_and_si128(m, b), _mm_andnot_si128(m, a));
    }
    // Low 32 bits of the products.
    PIX_OP r mul32(r a, r b)
    {
        r even = _mm_mul_epu32(a, b);
        r odd = _mm_mul_epu32(_mm_srli_epi64(a, 32), _mm_srli_epi64(b, 32));
        return _mm_unpacklo_epi32(_mm_shuffle_epi32(even, 0x08), _mm_shuffle_epi32(odd, 0x08));
    }
    // The 32-bit words base[idx] of each lane.
    PIX_OP r gather32(const uint32_t* base, r idx)
    {
        alignas(16) uint32_t i[4];
        _mm_store_si128((__m128i*)i, idx);
        return _mm_setr_epi32((int)base[i[0]], (int)base[i[1]], (int)base[i[2]], (int)base[i[3]]);
    }
    PIX_OP r lanes32() { return _mm_setr_epi32(0, 1, 2, 3); }
    // The top bits of the bytes; all8 when every one is set.
    PIX_OP int mask8(r x) { return _mm_movemask_epi8(x); }
    static constexpr int all8 = 0xFFFF;
};

#if PIX_WIDE
// 256-bit registers. Unpacking and packing work within each 128-bit half, so
// a value unpacked and packed again lands where it came from.
struct V256 {
    typedef __m256i r;
    static constexpr size_t bytes = 32;
    PIX_OP r load(const void* p) { return _mm256_loadu_si256((const __m256i*)p); }
    PIX_OP void store(void* p, r x) { _mm256_storeu_si256((__m256i*)p, x); }
    PIX_OP r zero() { return _mm256_setzero_si256(); }
    PIX_OP r set8(int v) { return _mm256_set1_epi8((char)v); }
    PIX_OP r set16(int v) { return _mm256_set1_epi16((short)v); }
    PIX_OP r set32(uint32_t v) { return _mm256_set1_epi32((int)v); }
    PIX_OP r set64(uint64_t v) { return _mm256_set1_epi64x((long long)v); }
    PIX_OP r lo8(r x) { return _mm256_unpacklo_epi8(x, _mm256_setzero_si256()); }
    PIX_OP r hi8(r x) { return _mm256_unpackhi_epi8(x, _mm256_setzero_si256()); }
    PIX_OP r pack16(r a, r b) { return _mm256_packus_epi16(a, b); }
    PIX_OP r pack32(r a, r b) { return _mm256_packs_epi32(a, b); }
    PIX_OP r and_(r a, r b) { return _mm256_and_si256(a, b); }
    PIX_OP r or_(r a, r b) { return _mm256_or_si256(a, b); }
    PIX_OP r xor_(r a, r b) { return _mm256_xor_si256(a, b); }
    PIX_OP r andnot(r a, r b) { return _mm256_andnot_si256(a, b); }
    PIX_OP r add8(r a, r b) { return _mm256_add_epi8(a, b); }
    PIX_OP r adds8(r a, r b) { return _mm256_adds_epu8(a, b); }
    PIX_OP r subs8(r a, r b) { return _mm256_subs_epu8(a, b); }
    PIX_OP r cmpeq8(r a, r b) { return _mm256_cmpeq_epi8(a, b); }
    PIX_OP r min8(r a, r b) { return _mm256_min_epu8(a, b); }
    PIX_OP r max8(r a, r b) { return _mm256_max_epu8(a, b); }
    PIX_OP r select8(r mask, r a, r b) { return _mm256_blendv_epi8(b, a, mask); }
    PIX_OP r add16(r a, r b) { return _mm256_add_epi16(a, b); }
    PIX_OP r sub16(r a, r b) { return _mm256_sub_epi16(a, b); }
    PIX_OP r mul16(r a, r b) { return _mm256_mullo_epi16(a, b); }
    PIX_OP r mulhi16(r a, r b) { return _mm256_mulhi_epu16(a, b); }
    PIX_OP r srl16(r x, int n) { return _mm256_srli_epi16(x, n); }
    PIX_OP r sra16(r x, int n) { return _mm256_srai_epi16(x, n); }
    PIX_OP r srl16v(r x, __m128i n) { return _mm256_srl_epi16(x, n); }
    PIX_OP r cmpgt16(r a, r b) { return _mm256_cmpgt_epi16(a, b); }
    PIX_OP r min16(r a, r b) { return _mm256_min_epi16(a, b); }
    PIX_OP r srl32(r x, int n) { return _mm256_srli_epi32(x, n); }
    PIX_OP r sll32(r x, int n) { return _mm256_slli_epi32(x, n); }
    PIX_OP r sra32(r x, int n) { return _mm256_srai_epi32(x, n); }
    PIX_OP r cmpgt32(r a, r b) { return _mm256_cmpgt_epi32(a, b); }
    PIX_OP r madd16(r a, r b) { return _mm256_madd_epi16(a, b); }
    PIX_OP r unpacklo16(r a, r b) { return _mm256_unpacklo_epi16(a, b); }
    PIX_OP r unpackhi16(r a, r b) { return _mm256_unpackhi_epi16(a, b); }
    PIX_OP r unpacklo32(r a, r b) { return _mm256_unpacklo_epi32(a, b); }
    PIX_OP r unpackhi32(r a, r b) { return _mm256_unpackhi_epi32(a, b); }
    PIX_OP r pack32_to8(r a, r b, r c, r d)
    {
        // The packs interleave the halves: put the 4-byte groups back in order.
        r x = pack16(pack32(a, b), pack32(c, d));
        return _mm256_permutevar8x32_epi32(x, _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7));
    }
    PIX_OP r pack16_in_order(r a, r b) { return _mm256_permute4x64_epi64(pack16(a, b), 0xD8); }
    PIX_OP r add32(r a, r b) { return _mm256_add_epi32(a, b); }
    PIX_OP r min32(r a, r b) { return _mm256_min_epi32(a, b); }
    PIX_OP r mul32(r a, r b) { return _mm256_mullo_epi32(a, b); }
    PIX_OP r gather32(const uint32_t* base, r idx) { return _mm256_i32gather_epi32((const int*)base, idx, 4); }
    PIX_OP r lanes32() { return _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7); }
    PIX_OP int mask8(r x) { return _mm256_movemask_epi8(x); }
    static constexpr int all8 = -1;
};
#endif

// Helpers over 16-bit lanes holding byte values.

// Keeps the low byte of each lane and packs two registers back into one.
template <class V>
PIX_OP typename V::r pack_low(typename V::r a, typename V::r b)
{
    typename V::r m = V::set16(0xFF);
    return V::pack16(V::and_(a, m), V::and_(b, m));
}

// The blend core: d + ((s - d) x f >> 8), the product keeping its low 16
// bits; the low byte of the result is the blended value.
template <class V>
PIX_OP typename V::r blend16(typename V::r d, typename V::r s, typename V::r f)
{
    return V::add16(V::srl16(V::mul16(V::sub16(s, d), f), 8), d);
}

// Per-pixel weighted sums in 32-bit lanes, pixels in order:
// ((w0 B + w1 G) >> shift) + ((w2 R + w3 A) >> shift), w the 16-bit lane
// weights repeated per pixel.
template <class V>
PIX_OP typename V::r pixel_sums(typename V::r x, typename V::r w, int shift)
{
    typename V::r a = V::srl32(V::madd16(V::lo8(x), w), shift);
    typename V::r b = V::srl32(V::madd16(V::hi8(x), w), shift);
    return V::madd16(V::pack32(a, b), V::set16(1));
}

// Luminance per pixel in 32-bit lanes: lane weights 28, 151, 76, 0.
template <class V>
PIX_OP typename V::r luma(typename V::r x)
{
    return pixel_sums<V>(x, V::set64(0x0000004C0097001Cull), 8);
}

}  // namespace
