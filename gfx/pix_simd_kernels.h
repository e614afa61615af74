// The vector kernels over a register type V (see gfx/pix_simd.h), and the
// macro that lists them as a kernel set. Each gives the reference's bytes.
#pragma once
#include <algorithm>
#include <cstring>

#include "gfx/pix_simd.h"

namespace {

template <class V>
PIX_FN void k_blend(uint8_t* d, const uint8_t* s, int f, size_t bytes)
{
    typedef typename V::r r;
    r F = V::set16(f);
    size_t i = 0;
    for (; i + V::bytes <= bytes; i += V::bytes) {
        r x = V::load(d + i), y = V::load(s + i);
        V::store(d + i, pack_low<V>(blend16<V>(V::lo8(x), V::lo8(y), F),
                                    blend16<V>(V::hi8(x), V::hi8(y), F)));
    }
    pix_kernels_ref.blend(d + i, s + i, f, bytes - i);
}

// The weighted term of the cross-fades: x x level / 128.
template <class V>
PIX_OP typename V::r weigh(typename V::r x, typename V::r level)
{
    return V::srl16(V::mul16(x, level), 7);
}

// Cross-fade lanes for one half of the level range: a from d, b from s.
template <class V, int Kind, bool Low>
PIX_OP typename V::r fade16(typename V::r a, typename V::r b, typename V::r L, typename V::r F)
{
    if constexpr (Kind == 0) {  // add: saturated by the pack
        return Low ? V::add16(a, weigh<V>(b, L)) : V::add16(b, weigh<V>(a, L));
    } else if constexpr (Kind == 1) {  // add, folded above 255
        typename V::r w = Low ? V::add16(a, weigh<V>(b, L)) : V::add16(b, weigh<V>(a, L));
        return V::xor_(w, V::cmpgt16(w, V::set16(255)));
    } else if constexpr (Kind == 2) {  // subtract, folded below 0
        typename V::r w = Low ? V::sub16(a, weigh<V>(b, L)) : V::sub16(weigh<V>(a, L), b);
        return V::xor_(w, V::cmpgt16(V::zero(), w));
    } else {  // multiply
        typename V::r m = V::srl16(V::mul16(a, b), 8);
        return Low ? blend16<V>(a, m, F) : blend16<V>(m, b, F);
    }
}

template <class V, int Kind, bool Low>
PIX_FN void fade_run(uint8_t* d, const uint8_t* s, int level, size_t bytes)
{
    typedef typename V::r r;
    r L = V::set16(Low ? level : 255 - level);
    r F = V::set16(Low ? 2 * level : 2 * level - 256);
    for (size_t i = 0; i + V::bytes <= bytes; i += V::bytes) {
        r x = V::load(d + i), y = V::load(s + i);
        r a = fade16<V, Kind, Low>(V::lo8(x), V::lo8(y), L, F);
        r b = fade16<V, Kind, Low>(V::hi8(x), V::hi8(y), L, F);
        V::store(d + i, Kind == 0 ? V::pack16(a, b) : pack_low<V>(a, b));
    }
}

template <class V, int Kind>
PIX_FN void k_fade(uint8_t* d, const uint8_t* s, int level, size_t bytes)
{
    int split = Kind == 0 || Kind == 3 ? 128 : 127;
    if (level < split)
        fade_run<V, Kind, true>(d, s, level, bytes);
    else
        fade_run<V, Kind, false>(d, s, level, bytes);
    size_t i = bytes - bytes % V::bytes;
    void (*tail)(uint8_t*, const uint8_t*, int, size_t) =
        Kind == 0 ? pix_kernels_ref.add_mix
        : Kind == 1 ? pix_kernels_ref.add_fold_mix
        : Kind == 2 ? pix_kernels_ref.sub_fold_mix
                    : pix_kernels_ref.mul_mix;
    tail(d + i, s + i, level, bytes - i);
}

template <class V>
PIX_FN void k_invert_mix(uint8_t* v, int level, size_t bytes)
{
    typedef typename V::r r;
    r F = V::set16(level), ones = V::set8(0xFF);
    size_t i = 0;
    for (; i + V::bytes <= bytes; i += V::bytes) {
        r x = V::load(v + i), y = V::xor_(x, ones);
        V::store(v + i, pack_low<V>(blend16<V>(V::lo8(x), V::lo8(y), F),
                                    blend16<V>(V::hi8(x), V::hi8(y), F)));
    }
    pix_kernels_ref.invert_mix(v + i, level, bytes - i);
}

// Saturating byte sum (Add) or difference.
template <class V, bool Add>
PIX_FN void k_saturate(uint8_t* d, const uint8_t* a, const uint8_t* b, size_t bytes)
{
    size_t i = 0;
    for (; i + V::bytes <= bytes; i += V::bytes) {
        typename V::r x = V::load(a + i), y = V::load(b + i);
        V::store(d + i, Add ? V::adds8(x, y) : V::subs8(x, y));
    }
    (Add ? pix_kernels_ref.add : pix_kernels_ref.sub)(d + i, a + i, b + i, bytes - i);
}

// x x y / 256 in 16-bit lanes, packed back to bytes.
template <class V>
PIX_OP typename V::r mul8(typename V::r x, typename V::r ylo, typename V::r yhi)
{
    return V::pack16(V::srl16(V::mul16(V::lo8(x), ylo), 8), V::srl16(V::mul16(V::hi8(x), yhi), 8));
}

template <class V>
PIX_FN void k_mul(uint8_t* d, const uint8_t* a, const uint8_t* b, size_t bytes)
{
    size_t i = 0;
    for (; i + V::bytes <= bytes; i += V::bytes) {
        typename V::r y = V::load(b + i);
        V::store(d + i, mul8<V>(V::load(a + i), V::lo8(y), V::hi8(y)));
    }
    pix_kernels_ref.mul(d + i, a + i, b + i, bytes - i);
}

template <class V>
PIX_FN void k_scale(uint8_t* d, const uint8_t* s, int level, size_t bytes)
{
    typename V::r L = V::set16(level);
    size_t i = 0;
    for (; i + V::bytes <= bytes; i += V::bytes)
        V::store(d + i, mul8<V>(V::load(s + i), L, L));
    pix_kernels_ref.scale(d + i, s + i, level, bytes - i);
}

template <class V>
PIX_FN void k_halves(uint8_t* d, const uint8_t* a, const uint8_t* b, size_t bytes)
{
    typedef typename V::r r;
    r m = V::set8(0x7F);
    size_t i = 0;
    for (; i + V::bytes <= bytes; i += V::bytes) {
        r x = V::and_(V::srl16(V::load(a + i), 1), m);
        r y = V::and_(V::srl16(V::load(b + i), 1), m);
        V::store(d + i, V::add8(x, y));
    }
    pix_kernels_ref.halves(d + i, a + i, b + i, bytes - i);
}

// Blends a register of pixels by one weight word per pixel (low half for B
// and R, high half for G and A).
template <class V>
PIX_OP void blend_words(uint32_t* d, const uint32_t* s, const uint32_t* words)
{
    typedef typename V::r r;
    r x = V::load(d), y = V::load(s), w = V::load(words);
    r flo = V::unpacklo32(w, w), fhi = V::unpackhi32(w, w);
    V::store(d, pack_low<V>(blend16<V>(V::lo8(x), V::lo8(y), flo), blend16<V>(V::hi8(x), V::hi8(y), fhi)));
}

template <class V>
PIX_FN void k_blend_map(uint32_t* d, const uint32_t* s, const uint8_t* map, const uint8_t* table, size_t n)
{
    constexpr size_t P = V::bytes / 4;
    alignas(32) uint32_t w[P];
    size_t i = 0;
    for (; i + P <= n; i += P) {
        for (size_t k = 0; k < P; k++)
            w[k] = table[map[i + k]] * 0x10001u;
        blend_words<V>(d + i, s + i, w);
    }
    pix_kernels_ref.blend_map(d + i, s + i, map + i, table, n - i);
}

// B + G + R of each pixel in 32-bit lanes.
template <class V>
PIX_OP typename V::r rgb_sums(typename V::r x)
{
    return pixel_sums<V>(x, V::set64(0x0000000100010001ull), 0);
}

template <class V>
PIX_FN void k_blend_lumakey(uint32_t* d, const uint32_t* s, const uint32_t* words, size_t n)
{
    typedef typename V::r r;
    constexpr size_t P = V::bytes / 4;
    size_t i = 0;
    for (; i + P <= n; i += P) {
        r x = V::load(d + i), y = V::load(s + i), w = V::gather32(words, rgb_sums<V>(y));
        r flo = V::unpacklo32(w, w), fhi = V::unpackhi32(w, w);
        V::store(d + i, pack_low<V>(blend16<V>(V::lo8(x), V::lo8(y), flo), blend16<V>(V::hi8(x), V::hi8(y), fhi)));
    }
    pix_kernels_ref.blend_lumakey(d + i, s + i, words, n - i);
}

template <class V>
PIX_FN void k_add_const(uint32_t* v, uint32_t colour, size_t n)
{
    constexpr size_t P = V::bytes / 4;
    typename V::r c = V::set32(colour);
    size_t i = 0;
    for (; i + P <= n; i += P)
        V::store(v + i, V::adds8(V::load(v + i), c));
    pix_kernels_ref.add_const(v + i, colour, n - i);
}

template <class V>
PIX_FN void k_tint(uint32_t* v, uint32_t colour, size_t n)
{
    constexpr size_t P = V::bytes / 4;
    typename V::r c = V::set32(colour), clo = V::lo8(c), chi = V::hi8(c);
    size_t i = 0;
    for (; i + P <= n; i += P)
        V::store(v + i, mul8<V>(V::load(v + i), clo, chi));
    pix_kernels_ref.tint(v + i, colour, n - i);
}

template <class V>
PIX_FN void k_grey(uint32_t* v, size_t n)
{
    constexpr size_t P = V::bytes / 4;
    size_t i = 0;
    for (; i + P <= n; i += P) {
        typename V::r l = luma<V>(V::load(v + i));
        l = V::or_(l, V::sll32(l, 8));
        V::store(v + i, V::or_(l, V::sll32(l, 16)));
    }
    pix_kernels_ref.grey(v + i, n - i);
}

template <class V>
PIX_FN void k_luma_to_alpha(uint32_t* v, size_t n)
{
    constexpr size_t P = V::bytes / 4;
    typename V::r keep = V::set32(0x00FFFFFFu);
    size_t i = 0;
    for (; i + P <= n; i += P) {
        typename V::r x = V::load(v + i);
        V::store(v + i, V::or_(V::and_(x, keep), V::sll32(luma<V>(x), 24)));
    }
    pix_kernels_ref.luma_to_alpha(v + i, n - i);
}

template <class V>
PIX_FN void k_luma8(uint8_t* map, const uint32_t* v, size_t n)
{
    constexpr size_t P = V::bytes / 4;
    size_t i = 0;
    for (; i + 4 * P <= n; i += 4 * P) {
        V::store(map + i, V::pack32_to8(luma<V>(V::load(v + i)), luma<V>(V::load(v + i + P)),
                                        luma<V>(V::load(v + i + 2 * P)), luma<V>(V::load(v + i + 3 * P))));
    }
    pix_kernels_ref.luma8(map + i, v + i, n - i);
}

template <class V>
PIX_FN void k_saturation(uint32_t* v, int level, size_t n)
{
    typedef typename V::r r;
    constexpr size_t P = V::bytes / 4;
    r S = V::set16(level);
    size_t i = 0;
    for (; i + P <= n; i += P) {
        r x = V::load(v + i), l = luma<V>(x);
        // L in all four 16-bit lanes of its pixel, in the order lo8 and hi8
        // give the pixels.
        r llo = V::unpacklo32(l, l), lhi = V::unpackhi32(l, l);
        llo = V::or_(llo, V::sll32(llo, 16));
        lhi = V::or_(lhi, V::sll32(lhi, 16));
        r a = V::add16(V::sra16(V::mul16(V::sub16(V::lo8(x), llo), S), 6), llo);
        r b = V::add16(V::sra16(V::mul16(V::sub16(V::hi8(x), lhi), S), 6), lhi);
        V::store(v + i, V::pack16(a, b));
    }
    pix_kernels_ref.saturation(v + i, level, n - i);
}

template <class V>
PIX_FN void k_threshold2(uint32_t* v, int limit, uint32_t low, uint32_t high, size_t n)
{
    typedef typename V::r r;
    constexpr size_t P = V::bytes / 4;
    r t = V::set32((uint32_t)limit), lo = V::set32(low), hi = V::set32(high);
    size_t i = 0;
    for (; i + P <= n; i += P) {
        r m = V::cmpgt32(rgb_sums<V>(V::load(v + i)), t);
        V::store(v + i, V::or_(V::and_(m, hi), V::andnot(m, lo)));
    }
    pix_kernels_ref.threshold2(v + i, limit, low, high, n - i);
}

template <class V>
PIX_FN void k_threshold2_rgb(uint32_t* v, int limit, uint32_t low, uint32_t high, size_t n)
{
    typedef typename V::r r;
    constexpr size_t P = V::bytes / 4;
    r t = V::set8(limit), lo = V::set32(low), hi = V::set32(high);
    size_t i = 0;
    for (; i + P <= n; i += P) {
        r m = V::cmpeq8(V::subs8(V::load(v + i), t), V::zero());  // byte <= limit
        V::store(v + i, V::or_(V::and_(m, lo), V::andnot(m, hi)));
    }
    pix_kernels_ref.threshold2_rgb(v + i, limit, low, high, n - i);
}

// Displacement in runs of up to DISPLACE_RUN pixels along the rows: the
// vector lanes work out where each pixel of a run reads (indices into a
// small buffer), plain loads then fetch the samples. The next run's places
// are worked out, and its samples asked of the cache, before this run's
// loads: a sample lies up to 127 rows down, so the loads of a run would
// otherwise wait on the memory one after another. Plain loads, not the
// CPU's gather, which costs more than the loads it stands for on some CPUs
// even when every sample is in the cache; on AVX2, eight neighbouring
// samples come from one window of the source (displace_fetch).
//
// Each pixel reads at or after itself in row order, a run's map is read
// before any pixel of the run before it is written, and runs are written in
// row order, so d may be the map or the source.
constexpr int DISPLACE_RUN = 256;  // pixels, a multiple of every lane count
// Every fourth sample is asked for ahead: nearby pixels mostly share cache
// lines, and more requests only crowd the loads.
constexpr int DISPLACE_AHEAD_STEP = 4;
// One sample a cache line of 64 bytes.
constexpr int DISPLACE_AHEAD_LINE = 16;
// Positions, and the width they are multiplied by, stay within 16-bit lanes
// up to this side; larger frames take the reference walk.
constexpr int DISPLACE_SIDE_MAX = 16384;
// The window the vector sets fetch eight neighbouring samples from, pixels,
// and how far it starts before the first of the eight.
constexpr size_t DISPLACE_WINDOW = 16;
constexpr size_t DISPLACE_WINDOW_BACK = 4;
// A run that read more than one pixel in this many one at a time counts as
// scattered; runs after a scattered one skip the windows, trying them again
// every this many runs.
constexpr int DISPLACE_SINGLE_MOST = 4;
constexpr int DISPLACE_PLAIN_RUNS = 8;

// The sample places of the n pixels from (x0, y) on: indices into the
// source.
template <class V>
PIX_OP void displace_places(uint32_t* at, const uint32_t* map, int amount, int w, int h, int x0, int y, int n)
{
    typedef typename V::r r;
    constexpr int P = V::bytes / 4;
    // Each pixel as two 16-bit lanes, its column and its row. The map
    // pixel gives B + G and G + R in those lanes; times amount keeping the
    // low 16 bits (the lane's own overflow), over 512, they move the pixel.
    const r a = V::set16(amount), low = V::set32(0x00FF00FF), byte = V::set32(0xFF);
    const r last = V::set32((uint32_t)(w - 1) | (uint32_t)(h - 1) << 16);
    const r to_index = V::set32(1u | (uint32_t)w << 16);
    r pos = V::add32(V::set32((uint32_t)y << 16 | (uint32_t)x0), V::lanes32());
    const int vn = n - n % P;
    for (int i = 0; i < vn; i += P) {
        r m = V::load(map + i);
        r g = V::and_(V::srl32(m, 8), byte);
        r sums = V::add16(V::and_(m, low), V::or_(g, V::sll32(g, 16)));
        r moved = V::min16(V::add16(pos, V::srl16(V::mul16(sums, a), 9)), last);
        V::store(at + i, V::madd16(moved, to_index));
        pos = V::add32(pos, V::set32(P));
    }
    for (int i = vn; i < n; i++) {
        uint32_t p = map[i];
        uint32_t b = p & 0xFF, g = (p >> 8) & 0xFF, rr = (p >> 16) & 0xFF;
        int dx = (int)((((b + g) * (uint32_t)amount) & 0xFFFFu) >> 9);
        int dy = (int)((((g + rr) * (uint32_t)amount) & 0xFFFFu) >> 9);
        at[i] = (uint32_t)(std::min(y + dy, h - 1) * w + std::min(x0 + i + dx, w - 1));
    }
}

#if PIX_WIDE
// The eight samples at places p (below total) from the 16-pixel window of s
// at base: two plain loads and a lane permute. rel = p - base, each below
// 16.
PIX_TARGET static inline __m256i window_samples(const uint32_t* s, size_t base, __m256i rel)
{
    const __m256i lo = _mm256_permutevar8x32_epi32(_mm256_loadu_si256((const __m256i*)(s + base)), rel);
    const __m256i hi = _mm256_permutevar8x32_epi32(_mm256_loadu_si256((const __m256i*)(s + base + 8)), rel);
    // Lanes whose place is in the window's second half.
    const __m256 second = _mm256_castsi256_ps(_mm256_slli_epi32(rel, 28));
    return _mm256_castps_si256(_mm256_blendv_ps(_mm256_castsi256_ps(lo), _mm256_castsi256_ps(hi), second));
}
#endif

// The samples of n pixels from their places: out[i] = s[place[i]], where
// s holds total pixels and every place is below total. Unless `plain`,
// eight places that lie within a window of 16 pixels (what a map that
// changes slowly gives: neighbours move by about the same) come from two
// plain vector loads of the window and a lane permute; the window starts a
// few pixels before the first place, so places that step back a little
// still fit. Others are read one at a time. Every sample is read before any
// of the eight is written, and no written pixel lies after a place, so out
// may lie in s. Returns how many pixels were read one at a time (a tail
// shorter than a step not counted where there are windows).
template <class V>
PIX_OP int displace_fetch(uint32_t* out, const uint32_t* s, const uint32_t* place, int n, size_t total, bool plain)
{
    int i = 0, single = n;
#if PIX_WIDE
    if constexpr (V::bytes == 32) {
        if (!plain && total >= DISPLACE_WINDOW) {
            single = 0;
            const __m256i top = _mm256_set1_epi32(DISPLACE_WINDOW - 1);
            for (; i + 8 <= n; i += 8) {
                const __m256i p = _mm256_load_si256((const __m256i*)(place + i));
                const size_t first = place[i];
                const size_t base =
                    std::min(first - std::min(first, DISPLACE_WINDOW_BACK), total - DISPLACE_WINDOW);
                // Places before the window wrap round to large values.
                const __m256i rel = _mm256_sub_epi32(p, _mm256_set1_epi32((int)(uint32_t)base));
                if (_mm256_movemask_epi8(_mm256_cmpeq_epi32(_mm256_min_epu32(rel, top), rel)) == -1) {
                    _mm256_storeu_si256((__m256i*)(out + i), window_samples(s, base, rel));
                    continue;
                }
                single += 8;
                const uint32_t v0 = s[place[i]], v1 = s[place[i + 1]], v2 = s[place[i + 2]], v3 = s[place[i + 3]];
                const uint32_t v4 = s[place[i + 4]], v5 = s[place[i + 5]], v6 = s[place[i + 6]], v7 = s[place[i + 7]];
                out[i] = v0;
                out[i + 1] = v1;
                out[i + 2] = v2;
                out[i + 3] = v3;
                out[i + 4] = v4;
                out[i + 5] = v5;
                out[i + 6] = v6;
                out[i + 7] = v7;
            }
        }
    }
#endif
    for (; i + 4 <= n; i += 4) {
        const uint32_t v0 = s[place[i]], v1 = s[place[i + 1]], v2 = s[place[i + 2]], v3 = s[place[i + 3]];
        out[i] = v0;
        out[i + 1] = v1;
        out[i + 2] = v2;
        out[i + 3] = v3;
    }
    for (; i < n; i++)
        out[i] = s[place[i]];
    return single;
}

template <class V>
PIX_FN void k_displace(uint32_t* d, const uint32_t* s, const uint32_t* map, int amount, int w, int h)
{
    if (w > DISPLACE_SIDE_MAX || h > DISPLACE_SIDE_MAX) {
        pix_kernels_ref.displace(d, s, map, amount, w, h);
        return;
    }
    if (w <= 0 || h <= 0)
        return;
    alignas(32) uint32_t at[2][DISPLACE_RUN];
    const size_t total = (size_t)w * h;
    // The run at (x, y), n pixels, places in at[k]; then the one after it.
    int x = 0, y = 0, n = std::min(w, DISPLACE_RUN), k = 0;
    // How the next run's samples are read and asked for ahead, from how the
    // last run's were read. Runs read mostly one at a time (a map with
    // detail, or noise) skip the windows, trying them again every
    // DISPLACE_PLAIN_RUNS runs, and have every DISPLACE_AHEAD_STEP-th
    // sample asked for; runs read through windows walk along source rows,
    // which the hardware fetches ahead by itself unless they change rows
    // (some steps read one at a time), where one sample a cache line is
    // asked for.
    enum { ASK_NONE, ASK_LINES, ASK_SAMPLES } ask = ASK_SAMPLES;
    bool plain = false;
    int plain_runs = 0;
    displace_places<V>(at[0], map, amount, w, h, 0, 0, n);
    for (;;) {
        int nx = x + n, ny = y;
        if (nx == w) {
            nx = 0;
            ny++;
        }
        const int nn = std::min(w - nx, DISPLACE_RUN);
        if (ny < h) {
            uint32_t* next = at[k ^ 1];
            displace_places<V>(next, map + (size_t)ny * w + nx, amount, w, h, nx, ny, nn);
            if (ask == ASK_SAMPLES)
                for (int i = 0; i < nn; i += DISPLACE_AHEAD_STEP)
                    _mm_prefetch((const char*)(s + next[i]), _MM_HINT_T0);
            else if (ask == ASK_LINES)
                for (int i = 0; i < nn; i += DISPLACE_AHEAD_LINE)
                    _mm_prefetch((const char*)(s + next[i]), _MM_HINT_T0);
        }
        const int single = displace_fetch<V>(d + (size_t)y * w + x, s, at[k], n, total, plain);
        const bool scattered = single * DISPLACE_SINGLE_MOST > n;
        ask = scattered ? ASK_SAMPLES : single > 0 ? ASK_LINES : ASK_NONE;
        plain = plain ? ++plain_runs % DISPLACE_PLAIN_RUNS != 0 : scattered;
        if (ny == h)
            return;
        x = nx;
        y = ny;
        n = nn;
        k ^= 1;
    }
}

// Box sums in 16-bit lanes divided by n (see pix_box_divisor).
template <class V>
struct box_divider {
    typename V::r m, inc;
    __m128i shift;
};

template <class V>
PIX_OP box_divider<V> box_divider_for(int n)
{
    pix_box_div q = pix_box_divisor(n);
    return {V::set16(q.m), V::set16(q.inc), _mm_cvtsi32_si128(q.shift)};
}

template <class V>
PIX_OP typename V::r box_divide(typename V::r sum, const box_divider<V>& q)
{
    return V::srl16v(V::mulhi16(V::add16(sum, q.inc), q.m), q.shift);
}

// Pixel j of two rows, each widened to 16-bit lanes: row a in the low half.
PIX_OP __m128i two_rows(const uint32_t* a, const uint32_t* b, int j)
{
    return V128::lo8(_mm_unpacklo_epi32(_mm_cvtsi32_si128((int)a[j]), _mm_cvtsi32_si128((int)b[j])));
}

// Horizontal pass: two rows at a time, one pixel of each a step; with an odd
// height the last row runs alone.
PIX_FN void k_box_h(uint32_t* d, const uint32_t* s, int w, int h, int n, size_t stride)
{
    typedef V128 V;
    box_divider<V> q = box_divider_for<V>(n);
    int r = 0;
    for (; r + 2 <= h; r += 2) {
        const uint32_t* sa = s + r * stride;
        const uint32_t* sb = sa + stride;
        uint32_t* da = d + r * stride + n / 2;
        uint32_t* db = da + stride;
        __m128i sum = V::zero();
        for (int k = 0; k < n; k++)
            sum = V::add16(sum, two_rows(sa, sb, k));
        for (int j = 0; j < w - n; j++) {
            __m128i px = V::pack16(box_divide<V>(sum, q), sum);
            da[j] = (da[j] & 0xFF000000u) | ((uint32_t)_mm_cvtsi128_si32(px) & 0x00FFFFFFu);
            db[j] = (db[j] & 0xFF000000u) | ((uint32_t)_mm_cvtsi128_si32(_mm_srli_si128(px, 4)) & 0x00FFFFFFu);
            sum = V::add16(V::sub16(sum, two_rows(sa, sb, j)), two_rows(sa, sb, j + n));
        }
    }
    if (r < h)
        pix_kernels_ref.box_h(d + r * stride, s + r * stride, w, h - r, n, stride);
}

// Vertical pass: strips of columns, each walked down the rows with one
// running sum per channel of every column of the strip.
template <class V>
PIX_FN void k_box_v(uint32_t* d, const uint32_t* s, int w, int h, int n, size_t stride)
{
    typedef typename V::r r;
    constexpr int P = V::bytes / 4;
    constexpr int STRIP = 256;
    r sums[2 * STRIP / P];
    box_divider<V> q = box_divider_for<V>(n);
    r alpha = V::set32(0xFF000000u);
    int x0 = 0;
    while (w - x0 >= P) {
        int blocks = std::min(STRIP, w - x0) / P;
        for (int b = 0; b < 2 * blocks; b++)
            sums[b] = V::zero();
        for (int k = 0; k < n; k++) {
            const uint32_t* row = s + k * stride + x0;
            for (int b = 0; b < blocks; b++) {
                r x = V::load(row + b * P);
                sums[2 * b] = V::add16(sums[2 * b], V::lo8(x));
                sums[2 * b + 1] = V::add16(sums[2 * b + 1], V::hi8(x));
            }
        }
        for (int j = 0; j < h - n; j++) {
            uint32_t* out = d + (n / 2 + j) * stride + x0;
            const uint32_t* sub = s + j * stride + x0;
            const uint32_t* add = s + (j + n) * stride + x0;
            for (int b = 0; b < blocks; b++) {
                r v = V::pack16(box_divide<V>(sums[2 * b], q), box_divide<V>(sums[2 * b + 1], q));
                r old = V::load(out + b * P);
                V::store(out + b * P, V::or_(V::and_(old, alpha), V::andnot(alpha, v)));
                r x = V::load(add + b * P), y = V::load(sub + b * P);
                sums[2 * b] = V::sub16(V::add16(sums[2 * b], V::lo8(x)), V::lo8(y));
                sums[2 * b + 1] = V::sub16(V::add16(sums[2 * b + 1], V::hi8(x)), V::hi8(y));
            }
        }
        x0 += blocks * P;
    }
    pix_kernels_ref.box_v(d + x0, s + x0, w - x0, h, n, stride);
}

// s x w / 127 + d x (127 - w) / 127 in 16-bit lanes, each quotient
// rounded down: q / 127 is (q x 33027) >> 22 for every q up to 255 x 127.
template <class V>
PIX_OP typename V::r weigh16(typename V::r s, typename V::r d, typename V::r w)
{
    typedef typename V::r r;
    const r m = V::set16(33027);
    r a = V::srl16(V::mulhi16(V::mul16(s, w), m), 6);
    r b = V::srl16(V::mulhi16(V::mul16(d, V::sub16(V::set16(127), w)), m), 6);
    return V::add16(a, b);
}

// A register of pixels mixed at the weights of w's bytes (0 in the alpha
// bytes keeps d's alpha).
template <class V>
PIX_OP typename V::r weigh_px(typename V::r s, typename V::r d, typename V::r w)
{
    return V::pack16(weigh16<V>(V::lo8(s), V::lo8(d), V::lo8(w)), weigh16<V>(V::hi8(s), V::hi8(d), V::hi8(w)));
}

// Runs op over n pixels a register at a time: op(s, load_d, &out) gets the
// register of s and a call loading that of d, and returns whether d is to
// become out. It must treat each pixel on its own: the 256-bit kernels hand
// the last pixels to the 128-bit ones, and those take the last three one by
// one in a register of one pixel and zeros.
template <class V, class Op>
PIX_OP size_t pixel_runs(uint32_t* d, const uint32_t* s, size_t n, Op op)
{
    typedef typename V::r r;
    constexpr size_t P = V::bytes / 4;
    size_t i = 0;
    for (; i + P <= n; i += P) {
        r out;
        if (op(V::load(s + i), [&]() PIX_TARGET { return V::load(d + i); }, &out))
            V::store(d + i, out);
    }
    if constexpr (V::bytes == 16)
        for (; i < n; i++) {
            r out;
            if (op(_mm_cvtsi32_si128((int)s[i]), [&]() PIX_TARGET { return _mm_cvtsi32_si128((int)d[i]); }, &out))
                d[i] = (uint32_t)_mm_cvtsi128_si32(out);
        }
    return i;
}

// pixel_runs over a row of n pixels, at least a register's, of s and d that
// share no byte: the pixels after the last whole register go in one more
// register ending at the row's end, which overlaps the one before it. op
// treats each pixel on its own, from that pixel's bytes alone, and is given
// the last register's bytes before any store: the pixels both registers hold
// come out the same either way, and the row takes no pixel-by-pixel tail.
template <class V, class Op>
PIX_OP void overlapped_runs(uint32_t* d, const uint32_t* s, size_t n, Op op)
{
    typedef typename V::r r;
    constexpr size_t P = V::bytes / 4;
    const size_t whole = n - n % P;
    if (whole == n) {
        pixel_runs<V>(d, s, n, op);
        return;
    }
    const size_t t = n - P;
    r last = V::zero();
    const bool store = op(V::load(s + t), [&]() PIX_TARGET { return V::load(d + t); }, &last);
    pixel_runs<V>(d, s, whole, op);
    if (store)
        V::store(d + t, last);
}

// A row through op: overlapped runs of V, or of 128-bit registers for rows
// narrower than V's, or pixel by pixel below four pixels.
template <class V, class Op, class Op128>
PIX_OP void row_runs(uint32_t* d, const uint32_t* s, size_t n, Op op, Op128 op128)
{
    if (n >= V::bytes / 4)
        overlapped_runs<V>(d, s, n, op);
    else if (n >= 4)
        overlapped_runs<V128>(d, s, n, op128);
    else
        pixel_runs<V128>(d, s, n, op128);
}

// The op of weigh_mix at weight k (1..126): v x k / 127 rounded down is the
// high half of v x ceil(65536 k / 127) for every byte v (the product
// overshoots by under 255 / 65536, and the fraction of v k / 127 is at most
// 126 / 127). The alpha bytes come from d whole.
template <class V>
PIX_OP auto weigh_op(int k)
{
    typedef typename V::r r;
    const r keep = V::set32(0xFF000000u);
    const r ms = V::set64(0x0000000100010001ull * (uint64_t)((k * 65536 + 126) / 127));
    const r md = V::set64(0x0000000100010001ull * (uint64_t)(((127 - k) * 65536 + 126) / 127));
    return [=](r sv, auto load_d, r* out) PIX_TARGET {
        const r dv = load_d();
        const r lo = V::add16(V::mulhi16(V::lo8(sv), ms), V::mulhi16(V::lo8(dv), md));
        const r hi = V::add16(V::mulhi16(V::hi8(sv), ms), V::mulhi16(V::hi8(dv), md));
        *out = V::select8(keep, dv, V::pack16(lo, hi));
        return true;
    };
}

// Weight 127 takes s's B, G, R whole.
template <class V>
PIX_OP auto whole_op()
{
    typedef typename V::r r;
    const r keep = V::set32(0xFF000000u);
    return [=](r sv, auto load_d, r* out) PIX_TARGET {
        *out = V::select8(keep, load_d(), sv);
        return true;
    };
}

template <class V, class Op, class Op128>
PIX_OP void weigh_rows(uint32_t* d, size_t d_stride, const uint32_t* s, size_t s_stride, size_t w, size_t h, Op op,
                       Op128 op128)
{
    for (size_t j = 0; j < h; j++)
        row_runs<V>(d + j * d_stride, s + j * s_stride, w, op, op128);
}

template <class V>
PIX_FN void k_weigh_mix(uint32_t* d, size_t d_stride, const uint32_t* s, size_t s_stride, size_t w, size_t h, int k)
{
    // Weight 0 keeps d.
    if (k == 0)
        return;
    if (k == 127)
        weigh_rows<V>(d, d_stride, s, s_stride, w, h, whole_op<V>(), whole_op<V128>());
    else
        weigh_rows<V>(d, d_stride, s, s_stride, w, h, weigh_op<V>(k), weigh_op<V128>(k));
}

template <class V>
PIX_OP auto weigh_alpha_op(int opacity, int add_alpha)
{
    typedef typename V::r r;
    const r op = V::set32((uint32_t)opacity), zero = V::zero(), whole = V::set32(0x7F7F7Fu),
            keep = V::set32(0xFF000000u);
    return [=](r sv, auto load_d, r* out) PIX_TARGET {
        const r a = V::srl32(sv, 24);
        const r wa = opacity == 255 ? V::srl32(a, 1) : V::srl32(V::mul16(a, op), 9);
        const r add = add_alpha ? V::sll32(V::srl32(V::mul16(a, op), 8), 24) : zero;
        const r w = V::or_(wa, V::or_(V::sll32(wa, 8), V::sll32(wa, 16)));
        // Clear pixels leave d as it is; whole weights take s's B, G, R.
        if (V::mask8(V::cmpeq8(V::or_(w, add), zero)) == V::all8)
            return false;
        const r dv = load_d();
        const r mixed = V::mask8(V::cmpeq8(w, whole)) == V::all8 ? V::select8(keep, dv, sv) : weigh_px<V>(sv, dv, w);
        *out = V::adds8(mixed, add);
        return true;
    };
}

template <class V>
PIX_OP void weigh_mix_alpha_row(uint32_t* d, const uint32_t* s, int opacity, int add_alpha, size_t n)
{
    row_runs<V>(d, s, n, weigh_alpha_op<V>(opacity, add_alpha), weigh_alpha_op<V128>(opacity, add_alpha));
}

// A column of h pixels (rows d_stride and s_stride apart) four rows to a
// register, as pixel_runs does along a row; returns the rows done.
template <class Op>
PIX_OP size_t column_runs(uint32_t* d, size_t d_stride, const uint32_t* s, size_t s_stride, size_t h, Op op)
{
    size_t j = 0;
    for (; j + 4 <= h; j += 4) {
        const uint32_t* sj = s + j * s_stride;
        uint32_t* dj = d + j * d_stride;
        const __m128i sv = _mm_setr_epi32((int)sj[0], (int)sj[s_stride], (int)sj[2 * s_stride], (int)sj[3 * s_stride]);
        __m128i out;
        if (!op(sv, [&]() PIX_TARGET {
                return _mm_setr_epi32((int)dj[0], (int)dj[d_stride], (int)dj[2 * d_stride], (int)dj[3 * d_stride]);
            }, &out))
            continue;
        dj[0] = (uint32_t)_mm_cvtsi128_si32(out);
        dj[d_stride] = (uint32_t)_mm_cvtsi128_si32(_mm_srli_si128(out, 4));
        dj[2 * d_stride] = (uint32_t)_mm_cvtsi128_si32(_mm_srli_si128(out, 8));
        dj[3 * d_stride] = (uint32_t)_mm_cvtsi128_si32(_mm_srli_si128(out, 12));
    }
    return j;
}

template <class V>
PIX_FN void k_weigh_mix_alpha(uint32_t* d, size_t d_stride, const uint32_t* s, size_t s_stride, size_t w, size_t h,
                              int opacity, int add_alpha)
{
    // Blits of one to three columns (a picture's edges drawn column by
    // column) go down their columns, four rows to a register.
    if (w < 4 && h >= 4) {
        for (size_t c = 0; c < w; c++) {
            size_t j = column_runs(d + c, d_stride, s + c, s_stride, h, weigh_alpha_op<V128>(opacity, add_alpha));
            for (; j < h; j++)
                weigh_mix_alpha_row<V128>(d + j * d_stride + c, s + j * s_stride + c, opacity, add_alpha, 1);
        }
        return;
    }
    for (size_t j = 0; j < h; j++)
        weigh_mix_alpha_row<V>(d + j * d_stride, s + j * s_stride, opacity, add_alpha, w);
}

// Eight (or four) opacity bytes, one to each 32-bit lane.
template <class V>
PIX_OP typename V::r opacity_lanes(const uint8_t* o)
{
#if PIX_WIDE
    if constexpr (V::bytes == 32) {
        return _mm256_cvtepu8_epi32(_mm_loadl_epi64((const __m128i*)o));
    } else
#endif
    {
        uint32_t four;
        memcpy(&four, o, 4);
        const __m128i z = _mm_setzero_si128();
        return _mm_unpacklo_epi16(_mm_unpacklo_epi8(_mm_cvtsi32_si128((int)four), z), z);
    }
}

template <class V>
PIX_FN void k_weigh_mix_alpha_each(uint32_t* d, size_t d_stride, const uint32_t* s, size_t s_stride,
                                   const uint8_t* opacity, size_t w, size_t h)
{
    typedef typename V::r r;
    constexpr size_t P = V::bytes / 4;
    const r full = V::set32(255);
    const size_t vw = w - w % P;
    for (size_t j = 0; j < h; j++) {
        uint32_t* dr = d + j * d_stride;
        const uint32_t* sr = s + j * s_stride;
        for (size_t i = 0; i < vw; i += P) {
            const r sv = V::load(sr + i), op = opacity_lanes<V>(opacity + i);
            const r a = V::srl32(sv, 24);
            // a / 2 in the lanes at opacity 255, a x opacity / 512 in the rest.
            const r wa = V::select8(V::cmpeq8(op, full), V::srl32(a, 1), V::srl32(V::mul16(a, op), 9));
            const r wt = V::or_(wa, V::or_(V::sll32(wa, 8), V::sll32(wa, 16)));
            V::store(dr + i, weigh_px<V>(sv, V::load(dr + i), wt));
        }
    }
    if (vw < w)
        pix_kernels_ref.weigh_mix_alpha_each(d + vw, d_stride, s + vw, s_stride, opacity + vw, w - vw, h);
}

template <class V>
PIX_OP auto luma_key_op(int lo, int hi)
{
    typedef typename V::r r;
    const r lo_v = V::set32((uint32_t)lo), hi_v = V::set32((uint32_t)hi), keep = V::set32(0xFF000000u);
    return [=](r sv, auto load_d, r* out) PIX_TARGET {
        const r l = luma<V>(sv);
        const r outside = V::or_(V::cmpgt32(lo_v, l), V::cmpgt32(l, hi_v));
        if (V::mask8(outside) == V::all8)
            return false;
        *out = V::select8(V::or_(outside, keep), load_d(), sv);
        return true;
    };
}

template <class V>
PIX_FN void k_luma_key_copy(uint32_t* d, size_t d_stride, const uint32_t* s, size_t s_stride, size_t w, size_t h,
                            int lo, int hi)
{
    const auto op = luma_key_op<V>(lo, hi);
    const auto op128 = luma_key_op<V128>(lo, hi);
    for (size_t j = 0; j < h; j++)
        row_runs<V>(d + j * d_stride, s + j * s_stride, w, op, op128);
}

template <class V>
PIX_FN void k_luma_key(uint8_t* map, uint32_t* key, const uint32_t* s, size_t n, int lo, int hi)
{
    typedef typename V::r r;
    constexpr size_t P = V::bytes / 4;
    const r lo_v = V::set32((uint32_t)lo), hi_v = V::set32((uint32_t)hi), opaque = V::set32(0xFF000000u);
    size_t i = 0;
    for (; i + 4 * P <= n; i += 4 * P) {
        r l[4];
        for (size_t q = 0; q < 4; q++) {
            const r x = V::load(s + i + q * P);
            l[q] = luma<V>(x);
            const r outside = V::or_(V::cmpgt32(lo_v, l[q]), V::cmpgt32(l[q], hi_v));
            V::store(key + i + q * P, V::andnot(outside, V::or_(x, opaque)));
        }
        V::store(map + i, V::pack32_to8(l[0], l[1], l[2], l[3]));
    }
    pix_kernels_ref.luma_key(map + i, key + i, s + i, n - i, lo, hi);
}

}  // namespace

// The kernel set of register type V, named name.
#define PIX_SIMD_KERNELS(V, name)                                                             \
    {                                                                                         \
        name, k_blend<V>, k_fade<V, 0>, k_fade<V, 1>, k_fade<V, 2>, k_fade<V, 3>,             \
            k_invert_mix<V>, k_saturate<V, true>, k_saturate<V, false>, k_mul<V>, k_scale<V>, k_halves<V>,           \
            k_blend_map<V>, k_blend_lumakey<V>, k_add_const<V>, k_tint<V>, k_grey<V>,         \
            k_luma_to_alpha<V>, k_luma8<V>, k_saturation<V>, k_threshold2<V>,                 \
            k_threshold2_rgb<V>, k_displace<V>, k_box_h, k_box_v<V>, k_weigh_mix<V>,  \
            k_weigh_mix_alpha<V>, k_luma_key_copy<V>, k_weigh_mix_alpha_each<V>, k_luma_key<V>, \
    }
