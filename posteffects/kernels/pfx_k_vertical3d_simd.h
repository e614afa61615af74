// The vertical 3D streaks over a register type V (see gfx/pix_simd.h): the
// streaks of a few neighbouring source pixels of one row drawn together,
// one column a lane, each lane stopping at its own length. Every column
// still takes its streaks in the reference's order, top to bottom; columns
// left over beside the last whole register take theirs one at a time.
#pragma once
#include <cstdint>
#include <cstring>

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

template <class V>
PIX_FN void k_v3d_alfa_luma(uint32_t* d, const uint32_t* s, const uint8_t* lift, const uint8_t* coltab, int w, int h)
{
    typedef typename V::r r;
    constexpr int lanes = (int)V::bytes / 4;
    memset(d, 0, 4 * (size_t)w * h);
    const r ff = V::set32(0xFF), k127 = V::set32(127), two = V::set32(2);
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
            const r f = V::load(src), lv = V::add32(V::load(len), two), mv = V::load(step);
            const int last = std::min(most + 1, y);
            for (int j = 0; j <= last; j++) {
                uint32_t* q = d + (long)(y - j) * w + x;
                const r under = V::load(q), jv = V::set32((uint32_t)j);
                // Lanes past their streak keep what lies there; their weight
                // is held to the table's rows.
                const r live = V::cmpgt32(lv, jv);
                const r jm = V::min32(V::mul32(jv, mv), k127);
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
    for (; x < w; x++)
        for (int y = 0; y < h; y++) {
            const uint32_t px = s[(long)y * w + x];
            v3d_streak(d + (long)y * w + x, px, lift[pix_rgb_sum(px)], y, w, coltab);
        }
}

}  // namespace
