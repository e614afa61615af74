// The fast posteffect kernel loops over a register type V (see
// gfx/pix_simd.h), compiled once per instruction set, and the macro that
// lists them as a set. Each gives the reference's bytes: the blurs and the
// contours are vector code; the kernels that look up tables or sample at a
// distance per pixel run as lean per-pixel loops (a few pixels' bytes summed
// at once, divisions by reciprocals, one pass for all contour thresholds).
#pragma once
#include <cstring>
#include <initializer_list>

#include "gfx/pix_simd.h"
#include "posteffects/kernels/pfx_k_loops.h"
#include "posteffects/kernels/pfx_simd_colour.h"
#include "posteffects/kernels/pfx_k_vertical3d_simd.h"
#include "posteffects/kernels/pfx_kernels.h"
#include "posteffects/kernels/pfx_simd_resize_median.h"

namespace {

template <class V, int Size>
PIX_FN void k_blur(uint32_t* d, const uint32_t* s, int w, int h)
{
    typedef typename V::r r;
    constexpr pfx_blur_grid g = pfx_blur_grids[Size];
    constexpr int lanes = (int)V::bytes / 4;
    for (int y = g.n; y < h - g.n; y++) {
        const uint32_t* row = s + (long)y * w;
        uint32_t* out = d + (long)y * w;
        int x = g.n;
        for (; x + lanes <= w - g.n; x += lanes) {
            r lo = V::zero(), hi = V::zero();
            for (int t = 0; t < g.count; t++) {
                r p = V::load(row + (long)g.taps[t].dy * w + g.taps[t].dx + x);
                r pl = V::lo8(p), ph = V::hi8(p);
                if (g.taps[t].w != 1) {
                    r k = V::set16(g.taps[t].w);
                    pl = V::mul16(pl, k);
                    ph = V::mul16(ph, k);
                }
                lo = V::add16(lo, pl);
                hi = V::add16(hi, ph);
            }
            V::store(out + x, V::pack16(V::srl16(lo, g.shift), V::srl16(hi, g.shift)));
        }
        for (; x < w - g.n; x++)
            out[x] = pfx_blur_pixel(g, row + x, w);
    }
}

PIX_FN void k_emboss_rows(uint32_t* d, const uint32_t* f, const uint8_t* lut, int w, int h)
{
    memset(d, 0, 4 * (size_t)w);
    memset(d + (long)(h - 1) * w, 0, 4 * (size_t)w);
    const uint8_t* centre = lut + 255 * 512 + 255;
    for (int y = 1; y < h - 1; y++) {
        const uint32_t* row = f + (long)y * w;
        const uint32_t *up = row - w, *down = row + w;
        uint32_t* out = d + (long)y * w;
        out[0] = 0;
        out[w - 1] = 0;
        int x = 1;
#if PIX_WIDE
        // Eight pixels a step: the three lookups of a lane are byte gathers.
        const __m256i m = _mm256_set1_epi32(0xFF), base = _mm256_set1_epi32(255 * 512 + 255);
        for (; x + 8 <= w - 1; x += 8) {
            __m256i L = _mm256_loadu_si256((const __m256i*)(row + x - 1));
            __m256i R = _mm256_loadu_si256((const __m256i*)(row + x + 1));
            __m256i U = _mm256_loadu_si256((const __m256i*)(up + x));
            __m256i D = _mm256_loadu_si256((const __m256i*)(down + x));
            __m256i p = _mm256_setzero_si256();
            for (int k = 0; k < 3; k++) {
                __m256i hd = _mm256_sub_epi32(_mm256_and_si256(_mm256_srli_epi32(L, 8 * k), m),
                                              _mm256_and_si256(_mm256_srli_epi32(R, 8 * k), m));
                __m256i vd = _mm256_sub_epi32(_mm256_and_si256(_mm256_srli_epi32(U, 8 * k), m),
                                              _mm256_and_si256(_mm256_srli_epi32(D, 8 * k), m));
                __m256i idx = _mm256_add_epi32(_mm256_add_epi32(_mm256_slli_epi32(vd, 9), hd), base);
                __m256i v = _mm256_and_si256(_mm256_i32gather_epi32((const int*)lut, idx, 1), m);
                p = _mm256_or_si256(p, _mm256_slli_epi32(v, 8 * k));
            }
            _mm256_storeu_si256((__m256i*)(out + x), p);
        }
#endif
        for (; x < w - 1; x++) {
            uint32_t l = row[x - 1], r = row[x + 1], u = up[x], dn = down[x], p = 0;
            for (int k = 0; k < 24; k += 8) {
                int hd = (int)((l >> k) & 0xFF) - (int)((r >> k) & 0xFF);
                int vd = (int)((u >> k) & 0xFF) - (int)((dn >> k) & 0xFF);
                p |= (uint32_t)centre[vd * 512 + hd] << k;
            }
            out[x] = p;
        }
    }
}

// The spread average of the whole pixel: the eight samples divided by 8 in
// every byte at once (eight times 31 stays below 256, so no byte carries).
PIX_OP uint32_t spread_pixel(const uint32_t* up, const uint32_t* mid, const uint32_t* down, int l, int x, int r)
{
    const uint32_t m = 0x1F1F1F1Fu;
    return ((mid[l] >> 3) & m) + ((mid[r] >> 3) & m) + ((up[x] >> 3) & m) + ((up[l] >> 3) & m) +
           ((up[r] >> 3) & m) + ((down[l] >> 3) & m) + ((down[x] >> 3) & m) + ((down[r] >> 3) & m);
}

// Byte k (0, 8 or 16 as a shift) of the spread average at distance dist.
PIX_OP uint32_t spread_lane(const uint32_t* s, int w, int h, int x, int y, int dist, int k)
{
    int l = x >= dist ? x - dist : x, r = x + dist < w ? x + dist : x;
    const uint32_t* mid = s + (long)y * w;
    const uint32_t* up = y >= dist ? mid - (long)dist * w : mid;
    const uint32_t* down = y + dist < h ? mid + (long)dist * w : mid;
    return (spread_pixel(up, mid, down, l, x, r) >> k) & 0xFF;
}

PIX_FN void k_emboss_blur_rows(uint32_t* d, const uint32_t* s, const uint8_t* gain, int w, int h)
{
    for (int y = 1; y < h - 1; y++) {
        const uint32_t* row = s + (long)y * w;
        uint32_t* out = d + (long)y * w;
        for (int x = 1; x < w - 1; x++) {
            uint32_t l = row[x - 1], r = row[x + 1], u = row[x - w], dn = row[x + w];
            uint32_t p = out[x] & 0xFF000000u;
            for (int k = 0; k < 24; k += 8) {
                int dx = (int)((l >> k) & 0xFF) - (int)((r >> k) & 0xFF);
                int dy = (int)((u >> k) & 0xFF) - (int)((dn >> k) & 0xFF);
                p |= spread_lane(s, w, h, x, y, (gain[dx] >> 1) + (gain[dy] >> 1), k) << k;
            }
            out[x] = p;
        }
    }
}

// floor(v / c) for v below 8192 and c in 1..256 is (v x inv[c]) >> 32 with
// inv[c] = ceil(2^32 / c): the error stays below 1 / c.
PIX_OP void reciprocals_fill(uint64_t inv[257])
{
    inv[0] = 0;
    for (uint64_t c = 1; c <= 256; c++)
        inv[c] = ((1ull << 32) + c - 1) / c;
}

// v less v mod c.
PIX_OP long cell_start(const uint64_t inv[257], long v, int c)
{
    return (long)(((uint64_t)v * inv[c]) >> 32) * c;
}

PIX_FN void k_luma_pixel_luma(uint32_t* d, const uint32_t* s, const uint16_t* ramp, int w, int h)
{
    uint64_t inv[257];
    reciprocals_fill(inv);
    for (int y = 0; y < h; y++) {
        const uint32_t* row = s + (long)y * w;
        uint32_t* out = d + (long)y * w;
        for (int x = 0; x < w; x++) {
            int c = ramp[pix_rgb_sum(row[x])];
            out[x] = s[cell_start(inv, y, c) * w + cell_start(inv, x, c)];
        }
    }
}

PIX_FN void k_luma_pixel_rgb(uint32_t* d, const uint32_t* s, const uint16_t* ramp, int w, int h)
{
    uint64_t inv[257];
    reciprocals_fill(inv);
    for (int y = 0; y < h; y++) {
        const uint32_t* row = s + (long)y * w;
        uint32_t* out = d + (long)y * w;
        for (int x = 0; x < w; x++) {
            uint32_t v = row[x], p = out[x] & 0xFF000000u;
            for (int k = 0; k < 24; k += 8) {
                int c = ramp[(v >> k) & 0xFF];
                p |= s[cell_start(inv, y, c) * w + cell_start(inv, x, c)] & (0xFFu << k);
            }
            out[x] = p;
        }
    }
}

// The eighths of eight pixels' bytes summed as spread_pixel sums them: a
// byte's eighth is below 32, so eight of them never carry into the next.
template <class V>
PIX_OP typename V::r spread_eighth(const uint32_t* p, typename V::r m)
{
    return V::and_(V::srl16(V::load(p), 3), m);
}

// A group of register-wide pixels whose distances are all the same, with
// every neighbour inside the frame (as on an even background), is summed a
// register at a time; every other pixel on its own (the pixels of a group
// found to share the first one's distance without it).
template <class V>
PIX_FN void k_luma_blur_luma(uint32_t* d, const uint32_t* s, const uint8_t* ramp, int w, int h, int y0, int y1)
{
    typedef typename V::r r;
    constexpr int lanes = (int)V::bytes / 4;
    const r m = V::set32(0x1F1F1F1Fu), colour = V::set32(0x00FFFFFFu), alpha = V::set32(0xFF000000u);
    for (int y = y0; y < y1; y++) {
        const uint32_t* mid = s + (long)y * w;
        uint32_t* out = d + (long)y * w;
        for (int x = 0; x < w;) {
            const int dist = ramp[pix_rgb_sum(mid[x])];
            int run = 1;   // pixels from x known to share the distance
            if (x >= dist && x + lanes - 1 + dist < w && y >= dist && y + dist < h) {
                int k = 1;
                while (k < lanes && ramp[pix_rgb_sum(mid[x + k])] == dist)
                    k++;
                if (k == lanes) {
                    const uint32_t* up = mid - (long)dist * w + x;
                    const uint32_t* down = mid + (long)dist * w + x;
                    const uint32_t* at = mid + x;
                    r sum = V::add16(spread_eighth<V>(at - dist, m), spread_eighth<V>(at + dist, m));
                    sum = V::add16(sum, V::add16(spread_eighth<V>(up, m), spread_eighth<V>(up - dist, m)));
                    sum = V::add16(sum, V::add16(spread_eighth<V>(up + dist, m), spread_eighth<V>(down - dist, m)));
                    sum = V::add16(sum, V::add16(spread_eighth<V>(down, m), spread_eighth<V>(down + dist, m)));
                    V::store(out + x, V::or_(V::and_(sum, colour), V::and_(V::load(out + x), alpha)));
                    x += lanes;
                    continue;
                }
                run = k;
            }
            const uint32_t* up = y >= dist ? mid - (long)dist * w : mid;
            const uint32_t* down = y + dist < h ? mid + (long)dist * w : mid;
            for (const int end = x + run; x < end; x++) {
                int l = x >= dist ? x - dist : x, r = x + dist < w ? x + dist : x;
                out[x] = (spread_pixel(up, mid, down, l, x, r) & 0x00FFFFFFu) | (out[x] & 0xFF000000u);
            }
        }
    }
}

PIX_FN void k_luma_blur_rgb(uint32_t* d, const uint32_t* s, const uint8_t* ramp, int w, int h)
{
    for (int y = 0; y < h; y++) {
        const uint32_t* mid = s + (long)y * w;
        uint32_t* out = d + (long)y * w;
        for (int x = 0; x < w; x++) {
            uint32_t v = mid[x], p = out[x] & 0xFF000000u;
            for (int k = 0; k < 24; k += 8)
                p |= spread_lane(s, w, h, x, y, ramp[(v >> k) & 0xFF], k) << k;
            out[x] = p;
        }
    }
}

// A contour pixel or byte in one test: the lowest threshold at or above the
// smallest neighbour value lies below the largest one.
PIX_OP bool contour_cut(int lo, int hi, int gap, int end)
{
    int k = lo <= gap ? 1 : (lo + gap - 1) / gap;
    int t = k * gap;
    return t < end && t < hi;
}

template <class V>
PIX_OP typename V::r max32(typename V::r a, typename V::r b)
{
    typename V::r m = V::cmpgt32(a, b);
    return V::or_(V::and_(m, a), V::andnot(m, b));
}

template <class V>
PIX_FN void k_contour_luma(uint32_t* d, const uint32_t* s, int step, int w, int h)
{
    typedef typename V::r r;
    constexpr long lanes = (long)V::bytes / 4;
    long first = (long)w + 1, last = (long)w * (h - 1) - 2;
    int gap = 3 * step;
    const r weights = V::set64(0x0000000100010001ull);
    long i = first;
    for (; i + lanes - 1 <= last; i += lanes) {
        r a = pixel_sums<V>(V::load(s + i + 1), weights, 0);
        r b = pixel_sums<V>(V::load(s + i - w), weights, 0);
        r c = pixel_sums<V>(V::load(s + i + w), weights, 0);
        r lo = V::min32(V::min32(a, b), c), hi = max32<V>(max32<V>(a, b), c);
        r sel = V::zero();
        for (int t = gap; t < 768; t += gap) {
            r T = V::set32((uint32_t)t);
            sel = V::or_(sel, V::andnot(V::cmpgt32(lo, T), V::cmpgt32(hi, T)));
        }
        V::store(d + i, V::and_(sel, V::load(s + i)));
    }
    for (; i <= last; i++) {
        int a = pix_rgb_sum(s[i + 1]), b = pix_rgb_sum(s[i - w]), c = pix_rgb_sum(s[i + w]);
        int lo = a < b ? a : b, hi = a < b ? b : a;
        lo = c < lo ? c : lo;
        hi = c > hi ? c : hi;
        d[i] = contour_cut(lo, hi, gap, 768) ? s[i] : 0;
    }
}

template <class V>
PIX_FN void k_contour_rgb(uint32_t* d, const uint32_t* s, int step, int w, int h)
{
    typedef typename V::r r;
    constexpr long lanes = (long)V::bytes / 4;
    long first = (long)w + 1, last = (long)w * (h - 1) - 2;
    const r colour = V::set32(0x00FFFFFFu), zero = V::zero();
    long i = first;
    for (; i + lanes - 1 <= last; i += lanes) {
        r a = V::load(s + i - 1), b = V::load(s + i + 1), c = V::load(s + i - w), e = V::load(s + i + w);
        // Unsigned byte minimum and maximum from saturating steps.
        r lo = V::subs8(a, V::subs8(a, b)), hi = V::adds8(b, V::subs8(a, b));
        lo = V::subs8(lo, V::subs8(lo, c));
        hi = V::adds8(c, V::subs8(hi, c));
        lo = V::subs8(lo, V::subs8(lo, e));
        hi = V::adds8(e, V::subs8(hi, e));
        r sel = zero;
        for (int t = step; t < 256; t += step) {
            r T = V::set8(t);
            r lo_in = V::cmpeq8(V::subs8(lo, T), zero), hi_in = V::cmpeq8(V::subs8(hi, T), zero);
            sel = V::or_(sel, V::andnot(hi_in, lo_in));
        }
        V::store(d + i, V::and_(V::and_(sel, colour), V::load(s + i)));
    }
    for (; i <= last; i++) {
        uint32_t p = 0;
        for (int k = 0; k < 24; k += 8) {
            int a = (s[i - 1] >> k) & 0xFF, b = (s[i + 1] >> k) & 0xFF;
            int c = (s[i - w] >> k) & 0xFF, e = (s[i + w] >> k) & 0xFF;
            int lo = a, hi = a;
            for (int v : {b, c, e}) {
                lo = v < lo ? v : lo;
                hi = v > hi ? v : hi;
            }
            if (contour_cut(lo, hi, step, 256))
                p |= s[i] & (0xFFu << k);
        }
        d[i] = p;
    }
}

}  // namespace

#define PFX_SIMD_KERNELS(V, NAME)                                                                   \
    {                                                                                              \
        NAME, {k_blur<V, 0>, k_blur<V, 1>, k_blur<V, 2>, k_blur<V, 3>, k_blur<V, 4>, k_blur<V, 5>}, \
            k_emboss_rows, k_emboss_blur_rows, k_luma_pixel_luma, k_luma_pixel_rgb, k_luma_blur_luma<V>,  \
            k_luma_blur_rgb, k_contour_luma<V>, k_contour_rgb<V>, k_resize_row, k_resize_col<V>,       \
            k_median_rows<V>, k_median_cols<V>, k_negate<V>, k_difference<V>, k_modulo<V>, k_hue,      \
            pfx_tile_row, k_tile_rows<V>, k_posterize<V>, k_dither<V>, v3d_line_luma, v3d_line_rgb,   \
            v3d_wire_luma, v3d_wire_rgb, k_v3d_alfa_luma<V>, k_sharpen<V>                             \
    }
