// The vector loops of the resize and the median, included by
// pfx_simd_kernels.h once per instruction set. The resize weights whole
// rows in 16-bit lanes (pairs of rows through multiply-add); the short
// medians (3 and 5) are byte networks of minima and maxima over whole
// registers, the longer ones the reference's running histograms.
#pragma once
#include "gfx/pix_simd.h"
#include "posteffects/kernels/pfx_k_median_loops.h"
#include "posteffects/kernels/pfx_k_resize_loops.h"

namespace {

// Two destination pixels a step: each tap pair's bytes widened and
// interleaved by channel, so one multiply-add weights both.
PIX_FN void k_resize_row(int16_t* out, const uint32_t* s, const pfx_rs_tap* taps, int dw)
{
    const __m128i z = _mm_setzero_si128(), round = _mm_set1_epi32(128);
    int x = 0;
    for (; x + 2 <= dw; x += 2) {
        __m128i sum[2];
        for (int k = 0; k < 2; k++) {
            const pfx_rs_tap& t = taps[x + k];
            const __m128i tw = _mm_loadu_si128((const __m128i*)&t);
            const __m128i w[3] = {_mm_shuffle_epi32(tw, 0x55), _mm_shuffle_epi32(tw, 0xAA),
                                  _mm_shuffle_epi32(tw, 0xFF)};
            const uint32_t* p = s + t.first;
            __m128i acc = round;
            for (int j = 0; j < 3; j++) {
                __m128i px = _mm_unpacklo_epi8(_mm_loadl_epi64((const __m128i*)(p + 2 * j)), z);
                px = _mm_unpacklo_epi16(px, _mm_srli_si128(px, 8));
                acc = _mm_add_epi32(acc, _mm_madd_epi16(px, w[j]));
            }
            sum[k] = _mm_srai_epi32(acc, 8);
        }
        _mm_storeu_si128((__m128i*)(out + 4 * x), _mm_packs_epi32(sum[0], sum[1]));
    }
    for (; x < dw; x++)
        pfx_rs_row_pixel(out + 4 * x, s, taps[x]);
}

template <class V>
PIX_FN void k_resize_col(uint32_t* d, const int16_t* const* rows, const int16_t* w, int dw)
{
    typedef typename V::r r;
    r wp[3];
    for (int k = 0; k < 3; k++)
        wp[k] = V::set32((uint16_t)w[2 * k] | (uint32_t)(uint16_t)w[2 * k + 1] << 16);
    const r round = V::set32(1u << 19);
    const long values = 4 * (long)dw, step = V::bytes / 2;
    long i = 0;
    for (; i + 2 * step <= values; i += 2 * step) {
        r half[2];
        for (int h = 0; h < 2; h++) {
            r lo = round, hi = round;
            for (int k = 0; k < 3; k++) {
                r a = V::load(rows[2 * k] + i + h * step), b = V::load(rows[2 * k + 1] + i + h * step);
                lo = V::add32(lo, V::madd16(V::unpacklo16(a, b), wp[k]));
                hi = V::add32(hi, V::madd16(V::unpackhi16(a, b), wp[k]));
            }
            half[h] = V::pack32(V::sra32(lo, 20), V::sra32(hi, 20));
        }
        V::store(d + i / 4, V::pack16_in_order(half[0], half[1]));
    }
    for (; i < values; i += 4)
        d[i / 4] = pfx_rs_col_pixel(rows, w, i);
}

template <class V>
PIX_OP typename V::r median3(typename V::r a, typename V::r b, typename V::r c)
{
    return V::max8(V::min8(a, b), V::min8(V::max8(a, b), c));
}

// The median of the 2L + 1 registers v (L 1 or 2).
template <class V, int L>
PIX_OP typename V::r median_net(const typename V::r* v)
{
    if constexpr (L == 1) {
        return median3<V>(v[0], v[1], v[2]);
    } else {
        typename V::r lo = V::max8(V::min8(v[0], v[1]), V::min8(v[2], v[3]));
        typename V::r hi = V::min8(V::max8(v[0], v[1]), V::max8(v[2], v[3]));
        return median3<V>(v[4], lo, hi);
    }
}

template <class V, int L>
PIX_FN void k_median_rows_net(uint32_t* d, const uint32_t* s, int w, int h)
{
    typedef typename V::r r;
    const int first = L, last = w - L - 2, lanes = (int)V::bytes / 4;
    if (last < first)
        return;
    for (int y = 0; y < h; y++) {
        const uint32_t* row = s + (long)y * w;
        uint32_t* out = d + (long)y * w;
        int x = first;
        // Windows reaching past the range (the zeros) one pixel at a time.
        for (; x < first + L && x <= last; x++)
            out[x] = pfx_median_pixel(row, x, 1, w, L);
        for (; x + lanes - 1 <= last - L; x += lanes) {
            r v[2 * L + 1];
            for (int k = 0; k <= 2 * L; k++)
                v[k] = V::load(row + x - L + k);
            V::store(out + x, median_net<V, L>(v));
        }
        for (; x <= last; x++)
            out[x] = pfx_median_pixel(row, x, 1, w, L);
    }
}

template <class V, int L>
PIX_FN void k_median_cols_net(uint32_t* d, const uint32_t* s, int w, int h)
{
    typedef typename V::r r;
    const int first = L, last = h - L - 2, lanes = (int)V::bytes / 4;
    for (int y = first; y <= last; y++) {
        // The window's rows, null for the zeros beyond the range.
        const uint32_t* win[2 * L + 1];
        for (int k = 0; k <= 2 * L; k++) {
            int row = y - L + k;
            win[k] = row < first || row > last ? nullptr : s + (long)row * w;
        }
        uint32_t* out = d + (long)y * w;
        int x = 0;
        for (; x + lanes <= w; x += lanes) {
            r v[2 * L + 1];
            for (int k = 0; k <= 2 * L; k++)
                v[k] = win[k] ? V::load(win[k] + x) : V::zero();
            V::store(out + x, median_net<V, L>(v));
        }
        for (; x < w; x++)
            out[x] = pfx_median_pixel(s + x, y, w, h, L);
    }
}

// One step of a window kept sorted per byte lane (state[0..M-1], smallest
// first): the value old leaves and nw comes in. Where nw >= old the places
// from old's last copy up to nw's place take their upper neighbour (or nw);
// where nw < old, those from nw's place up to old's first copy take their
// lower neighbour (or nw); the rest stay.
template <class V>
PIX_OP void sorted_step(typename V::r* state, int M, typename V::r old, typename V::r nw)
{
    typedef typename V::r r;
    const r up = V::cmpeq8(V::max8(nw, old), nw);
    r a = V::zero(), b = state[0];
    for (int i = 0; i < M; i++) {
        const r c = i + 1 < M ? state[i + 1] : V::set8(0xFF);
        const r t_up = V::select8(V::cmpeq8(V::max8(c, old), old), b, V::min8(c, V::max8(b, nw)));
        const r t_dn = V::select8(V::cmpeq8(V::min8(a, old), old), b, V::max8(a, V::min8(b, nw)));
        state[i] = V::select8(up, t_up, t_dn);
        a = b;
        b = c;
    }
}

// Medians down the columns with a sorted window per byte lane: the window
// starts as the zeros above the range, and every step trades one row.
template <class V>
PIX_FN void k_median_cols_sorted(uint32_t* d, const uint32_t* s, int w, int h, int L)
{
    typedef typename V::r r;
    const int first = L, last = h - L - 2, M = 2 * L + 1, lanes = (int)V::bytes / 4;
    if (last < first)
        return;
    r state[2 * PFX_MEDIAN_SORTED + 1];
    int x = 0;
    for (; x + lanes <= w; x += lanes) {
        for (int k = 0; k < M; k++)
            state[k] = V::zero();
        for (int k = 0; k <= L; k++)
            sorted_step<V>(state, M, V::zero(), first + k > last ? V::zero() : V::load(s + (long)(first + k) * w + x));
        for (int y = first;; y++) {
            V::store(d + (long)y * w + x, state[L]);
            if (y == last)
                break;
            const r old = y - L < first ? V::zero() : V::load(s + (long)(y - L) * w + x);
            const r nw = y + L + 1 > last ? V::zero() : V::load(s + (long)(y + L + 1) * w + x);
            sorted_step<V>(state, M, old, nw);
        }
    }
    for (; x < w; x++)
        pfx_median_line(d + x, s + x, h, w, L);
}

// Medians of 3 and 5 by the networks, longer ones by the running histograms
// along rows and by sorted windows down the columns up to PFX_MEDIAN_SORTED.
template <class V>
PIX_FN void k_median_rows(uint32_t* d, const uint32_t* s, int w, int h, int L)
{
    if (L == 1)
        k_median_rows_net<V, 1>(d, s, w, h);
    else if (L == 2)
        k_median_rows_net<V, 2>(d, s, w, h);
    else
        pfx_median_rows_ref(d, s, w, h, L);
}

template <class V>
PIX_FN void k_median_cols(uint32_t* d, const uint32_t* s, int w, int h, int L)
{
    if (L == 1)
        k_median_cols_net<V, 1>(d, s, w, h);
    else if (L == 2)
        k_median_cols_net<V, 2>(d, s, w, h);
    else if (L <= PFX_MEDIAN_SORTED)
        k_median_cols_sorted<V>(d, s, w, h, L);
    else
        pfx_median_cols_ref(d, s, w, h, L);
}

}  // namespace
