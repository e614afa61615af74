// The vertical 3D streaks over a register type V (see gfx/pix_simd.h): the
// streaks of a few neighbouring source pixels of one row drawn together,
// one column a lane, each lane stopping at its own length. Every column
// still takes its streaks in the reference's order, top to bottom; columns
// left over beside the last whole register take theirs one at a time. With
// the computed colour-mixing table the weights are multiplied out in 16-bit
// lanes; a table of other contents is read byte by byte.
#pragma once
#include <cstdint>
#include <cstring>

#include "gfx/coltab.h"
#include "gfx/pix_simd.h"
#include "posteffects/kernels/pfx_k_vertical3d_loops.h"

namespace {

// The bytes table[idx] of each lane (as 32-bit values). The AVX2 form reads
// four bytes from each index, so the table must hold three bytes past the
// largest index.
PIX_OP __m128i v3d_gather8(const uint8_t* table, __m128i idx)
{
    alignas(16) uint32_t i[4];
    _mm_store_si128((__m128i*)i, idx);
    return _mm_setr_epi32(table[i[0]], table[i[1]], table[i[2]], table[i[3]]);
}

#if PIX_WIDE
PIX_OP __m256i v3d_gather8(const uint8_t* table, __m256i idx)
{
    return _mm256_and_si256(_mm256_i32gather_epi32((const int*)table, idx, 1), _mm256_set1_epi32(0xFF));
}
#endif

// v x k / 127 rounded down in every 16-bit lane (v up to 255, k up to 127),
// as the computed table's row k gives it: the product's quotient by 127 is
// its high half by 33027, shifted by 6, for every product up to 255 x 127.
template <class V>
PIX_OP typename V::r v3d_weigh(typename V::r v, typename V::r k)
{
    return V::srl16(V::mulhi16(V::mul16(v, k), V::set16(33027)), 6);
}

// The streaks of the source pixels f (one a lane) from row q upward, last + 1
// rows, with the computed table: lane i lives while j < len2[i] and weighs
// what lies there by j x step[i] out of 127.
template <class V>
PIX_OP void v3d_streaks_weighed(uint32_t* q, typename V::r f, typename V::r len2, typename V::r step, int last,
                                int w)
{
    typedef typename V::r r;
    const r dup = V::or_(step, V::sll32(step, 16));
    const r step_lo = V::unpacklo32(dup, dup), step_hi = V::unpackhi32(dup, dup);
    const r f_lo = V::lo8(f), f_hi = V::hi8(f), rgb = V::set32(0x00FFFFFF), one = V::set32(1);
    r keep_lo = V::zero(), keep_hi = V::zero(), put_lo = V::set16(127), put_hi = put_lo, jv = V::zero();
    for (int j = 0; j <= last; j++, q -= w) {
        const r under = V::load(q);
        const r lo = V::add16(v3d_weigh<V>(f_lo, put_lo), v3d_weigh<V>(V::lo8(under), keep_lo));
        const r hi = V::add16(v3d_weigh<V>(f_hi, put_hi), v3d_weigh<V>(V::hi8(under), keep_hi));
        const r live = V::cmpgt32(len2, jv);
        V::store(q, V::or_(V::and_(live, V::and_(V::pack16(lo, hi), rgb)), V::andnot(live, under)));
        keep_lo = V::add16(keep_lo, step_lo);
        keep_hi = V::add16(keep_hi, step_hi);
        put_lo = V::sub16(put_lo, step_lo);
        put_hi = V::sub16(put_hi, step_hi);
        jv = V::add32(jv, one);
    }
}

// The same through any table, its bytes gathered a lane at a time.
template <class V>
PIX_OP void v3d_streaks_gathered(uint32_t* q, typename V::r f, typename V::r len2, typename V::r step, int last,
                                 int w, const uint8_t* coltab)
{
    typedef typename V::r r;
    const r ff = V::set32(0xFF), k127 = V::set32(127);
    for (int j = 0; j <= last; j++, q -= w) {
        const r under = V::load(q), jv = V::set32((uint32_t)j);
        // Lanes past their streak keep what lies there; their weight is
        // held to the table's rows.
        const r live = V::cmpgt32(len2, jv);
        const r jm = V::min32(V::mul32(jv, step), k127);
        const r put = V::sll32(V::xor_(jm, k127), 8), keep = V::sll32(jm, 8);
        r out = V::zero();
        for (int c = 0; c < 24; c += 8) {
            const r a = v3d_gather8(coltab, V::add32(put, V::and_(V::srl32(f, c), ff)));
            const r b = v3d_gather8(coltab, V::add32(keep, V::and_(V::srl32(under, c), ff)));
            out = V::or_(out, V::sll32(V::and_(V::add32(a, b), ff), c));
        }
        V::store(q, V::or_(V::and_(live, out), V::andnot(live, under)));
    }
}

template <class V>
PIX_FN void k_v3d_alfa_luma(uint32_t* d, const uint32_t* s, const uint8_t* lift, const uint8_t* coltab, int w, int h)
{
    typedef typename V::r r;
    constexpr int lanes = (int)V::bytes / 4;
    memset(d, 0, 4 * (size_t)w * h);
    const int weighed = coltab_weights_computed(coltab);
    const r two = V::set32(2);
    int x = 0;
    for (; x + lanes <= w; x += lanes)
        for (int y = 0; y < h; y++) {
            const uint32_t* src = s + (long)y * w + x;
            alignas(32) int32_t len[lanes], step[lanes];
            int most = 0;
            for (int i = 0; i < lanes; i++) {
                len[i] = lift[pix_rgb_sum(src[i])];
                step[i] = 127 / (len[i] + 1);
                most = std::max(most, len[i]);
            }
            const r f = V::load(src), len2 = V::add32(V::load(len), two), mv = V::load(step);
            const int last = std::min(most + 1, y);
            uint32_t* q = d + (long)y * w + x;
            if (weighed)
                v3d_streaks_weighed<V>(q, f, len2, mv, last, w);
            else
                v3d_streaks_gathered<V>(q, f, len2, mv, last, w, coltab);
        }
    for (; x < w; x++)
        for (int y = 0; y < h; y++) {
            const uint32_t px = s[(long)y * w + x];
            v3d_streak(d + (long)y * w + x, px, lift[pix_rgb_sum(px)], y, w, coltab);
        }
}

}  // namespace
