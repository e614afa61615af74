#include "gfx/scalers.h"

#include <algorithm>
#include <cstring>
#ifdef __SSE2__
#include <emmintrin.h>
#endif
#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "app/engine_split.h"
#include "gfx/bilinear_weights.h"

uint8_t img_bilinear_weights[16][16][4];

void img_bilinear_weights_init()
{
    gfx_bilinear_weights_fill(img_bilinear_weights);
}

uint8_t gfx_shrink_lanes = 1;

// The part of a dst_w x dst_h destination that a shrink writes: columns x0 ..
// x0 + w - 1 and rows y0 .. y0 + h - 1, written from the first pixel on with
// rows `stride` pixels apart. A window inside the destination gives those
// pixels exactly as the whole shrink does (each destination pixel depends
// only on its own column and row).
struct shrink_window {
    int x0, y0, w, h;
    size_t stride;
};

// The row pass of a 32-bit shrink done in vector lanes: writes what it can of
// the n pixels from position x on and returns how many it wrote (the row's
// leftover is the plain loop's).
typedef int (*shrink_lanes_fn)(uint8_t* d, const uint8_t* a, const uint8_t* b, int64_t x, int64_t hx, int n,
                               int src_w);

// 2 x 2 shrink. BPP bytes a pixel in the source, DBPP in the destination;
// put(dst pixel, four source pixels) writes one destination pixel. With
// whole_cols the second column is c0 + (hx >> 16) instead of (x + hx) >> 16.
template <int BPP, int DBPP, bool whole_cols, class Put>
static void shrink(uint8_t* out, const shrink_window& win, int dst_w, int dst_h, const uint8_t* src, int src_w,
                   int src_h, int stride, Put put, shrink_lanes_fn lanes = nullptr)
{
    if (dst_w <= 0 || dst_h <= 0 || src_w <= 0 || src_h <= 0 || win.w <= 0 || win.h <= 0)
        return;
    if (stride == 0)
        stride = src_w;
    int64_t hx = ((int64_t)src_w * 65536 - 65536) / (2 * (int64_t)dst_w);
    int64_t hy = ((int64_t)src_h * 65536 - 65536) / (2 * (int64_t)dst_h);
    // The lanes hold positions in 32 bits and take their columns from 16
    // source pixels at a time, which a reduction below 2 : 1 never passes.
    if (hx >= 65536 || (int64_t)src_w >= 32768)
        lanes = nullptr;
    int64_t y = 2 * hy * win.y0;
    for (int j = win.y0; j < win.y0 + win.h; j++, y += 2 * hy) {
        const uint8_t* a = src + (size_t)(y >> 16) * stride * BPP;
        const uint8_t* b = src + (size_t)((y + hy) >> 16) * stride * BPP;
        uint8_t* d = out + (size_t)(j - win.y0) * win.stride * DBPP;
        int64_t x = 2 * hx * win.x0;
        int i = 0;
        if (lanes) {
            i = lanes(d, a, b, x, hx, win.w, src_w);
            x += 2 * hx * i;
            d += (size_t)i * DBPP;
        }
        for (; i < win.w; i++, x += 2 * hx, d += DBPP) {
            size_t c0 = (size_t)(x >> 16);
            size_t c1 = whole_cols ? c0 + (size_t)(hx >> 16) : (size_t)((x + hx) >> 16);
            put(d, a + c0 * BPP, a + c1 * BPP, b + c0 * BPP, b + c1 * BPP);
        }
    }
}

static shrink_window whole(int dst_w, int dst_h)
{
    return {0, 0, dst_w, dst_h, (size_t)(dst_w > 0 ? dst_w : 0)};
}

// Average of four 32-bit pixels, all four channels at once: two channels in
// the 16-bit halves of each word, whose sums (at most 1020) never spill.
// The pixels are read into plain values, not an array (whose stack slot
// the sanitizers would set up at every pixel).
static inline uint32_t load32(const uint8_t* p)
{
    uint32_t v;
    memcpy(&v, p, 4);
    return v;
}

static inline uint32_t avg32(const uint8_t* p, const uint8_t* q, const uint8_t* r,
                             const uint8_t* s)
{
    const uint32_t a = load32(p), b = load32(q), c = load32(r), d = load32(s);
    const uint32_t even = (a & 0x00FF00FFu) + (b & 0x00FF00FFu) + (c & 0x00FF00FFu) + (d & 0x00FF00FFu);
    const uint32_t odd = ((a >> 8) & 0x00FF00FFu) + ((b >> 8) & 0x00FF00FFu) + ((c >> 8) & 0x00FF00FFu) +
                         ((d >> 8) & 0x00FF00FFu);
    return ((even >> 2) & 0x00FF00FFu) | ((odd >> 2) & 0x00FF00FFu) << 8;
}

// The writers below are closures, not functions: each shrink is its own copy
// with the writer inlined into the pixel loop (a call through a pointer per
// pixel cost more than the averaging).
static constexpr auto avg_rgb = [](uint8_t* d, const uint8_t* p, const uint8_t* q, const uint8_t* r,
                                   const uint8_t* s) {
    uint32_t old;
    memcpy(&old, d, 4);
    uint32_t v = (avg32(p, q, r, s) & 0x00FFFFFFu) | (old & 0xFF000000u);
    memcpy(d, &v, 4);
};

static constexpr auto avg_rgba = [](uint8_t* d, const uint8_t* p, const uint8_t* q, const uint8_t* r,
                                    const uint8_t* s) {
    uint32_t v = avg32(p, q, r, s);
    memcpy(d, &v, 4);
};

static constexpr auto avg_byte = [](uint8_t* d, const uint8_t* p, const uint8_t* q, const uint8_t* r,
                                    const uint8_t* s) { *d = (uint8_t)((*p + *q + *r + *s) >> 2); };

static constexpr auto avg_grey = [](uint8_t* d, const uint8_t* p, const uint8_t* q, const uint8_t* r,
                                    const uint8_t* s) {
    uint8_t v = (uint8_t)((*p + *q + *r + *s) >> 2);
    d[0] = d[1] = d[2] = v;
};

#if defined(__x86_64__)
// One of the four samples of eight destination pixels: lane k takes pixel
// o[k] of the 16 in lo, hi (the high half where the offset passes 7).
__attribute__((target("avx2"))) static inline __m256i pick16(__m256i lo, __m256i hi, __m256i o, __m256i high)
{
    return _mm256_blendv_epi8(_mm256_permutevar8x32_epi32(lo, o), _mm256_permutevar8x32_epi32(hi, o), high);
}

// Eight destination pixels a step on AVX2. Below a 2 : 1 reduction the two
// columns of eight neighbouring pixels lie within the 16 source pixels from
// the first one's first column, so two loads of each source row and a lane
// permute put every sample in its lane; the four samples are added in
// 16-bit lanes and shifted right by 2, as avg32 does.
template <bool KEEP_ALPHA>
__attribute__((target("avx2"))) static int shrink32_lanes(uint8_t* d, const uint8_t* a, const uint8_t* b,
                                                          int64_t x, int64_t hx, int n, int src_w)
{
    const int64_t step = 2 * hx;
    const __m256i seven = _mm256_set1_epi32(7), zero = _mm256_setzero_si256();
    const __m256i half = _mm256_set1_epi32((int)hx), next = _mm256_set1_epi32((int)(8 * step));
    const __m256i alpha = _mm256_set1_epi32((int)0xFF000000u);
    __m256i xv = _mm256_add_epi32(_mm256_set1_epi32((int)x), _mm256_mullo_epi32(_mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7),
                                                                              _mm256_set1_epi32((int)step)));
    int i = 0;
    for (; i + 8 <= n; i += 8, x += 8 * step, xv = _mm256_add_epi32(xv, next)) {
        const int64_t base = x >> 16;
        if (base + 16 > src_w)
            break;
        const __m256i bv = _mm256_set1_epi32((int)base);
        const __m256i o0 = _mm256_sub_epi32(_mm256_srli_epi32(xv, 16), bv);
        const __m256i o1 = _mm256_sub_epi32(_mm256_srli_epi32(_mm256_add_epi32(xv, half), 16), bv);
        const __m256i h0 = _mm256_cmpgt_epi32(o0, seven), h1 = _mm256_cmpgt_epi32(o1, seven);
        const __m256i* pa = (const __m256i*)(a + base * 4);
        const __m256i* pb = (const __m256i*)(b + base * 4);
        const __m256i alo = _mm256_loadu_si256(pa), ahi = _mm256_loadu_si256(pa + 1);
        const __m256i blo = _mm256_loadu_si256(pb), bhi = _mm256_loadu_si256(pb + 1);
        const __m256i p = pick16(alo, ahi, o0, h0), q = pick16(alo, ahi, o1, h1);
        const __m256i r = pick16(blo, bhi, o0, h0), s = pick16(blo, bhi, o1, h1);
        const __m256i lo = _mm256_add_epi16(_mm256_add_epi16(_mm256_unpacklo_epi8(p, zero), _mm256_unpacklo_epi8(q, zero)),
                                            _mm256_add_epi16(_mm256_unpacklo_epi8(r, zero), _mm256_unpacklo_epi8(s, zero)));
        const __m256i hi = _mm256_add_epi16(_mm256_add_epi16(_mm256_unpackhi_epi8(p, zero), _mm256_unpackhi_epi8(q, zero)),
                                            _mm256_add_epi16(_mm256_unpackhi_epi8(r, zero), _mm256_unpackhi_epi8(s, zero)));
        __m256i v = _mm256_packus_epi16(_mm256_srli_epi16(lo, 2), _mm256_srli_epi16(hi, 2));
        __m256i* out = (__m256i*)(d + (size_t)i * 4);
        if (KEEP_ALPHA)
            v = _mm256_blendv_epi8(v, _mm256_loadu_si256(out), alpha);
        _mm256_storeu_si256(out, v);
    }
    return i;
}
#endif

// Whether this CPU has AVX2 (asked once).
static bool cpu_avx2()
{
#if defined(__x86_64__)
    static const bool avx2 = (__builtin_cpu_init(), __builtin_cpu_supports("avx2"));
    return avx2;
#else
    return false;
#endif
}

// The vector row pass for 32-bit shrinks on this CPU, or none.
static shrink_lanes_fn lanes32(bool keep_alpha)
{
#if defined(__x86_64__)
    if (cpu_avx2() && gfx_shrink_lanes)
        return keep_alpha ? shrink32_lanes<true> : shrink32_lanes<false>;
#endif
    (void)keep_alpha;
    return nullptr;
}

// The window x0, y0, w, h cut to the destination, rows `stride` apart. *out
// holds destination pixel (ox, oy) (a corner at or above and left of the
// window) and moves on to the cut window's first pixel.
static shrink_window part(int dst_w, int dst_h, int x0, int y0, int w, int h, size_t stride, int ox, int oy,
                          uint8_t** out, int bpp)
{
    const int64_t l = std::max(x0, 0), t = std::max(y0, 0);
    const int64_t r = std::min<int64_t>((int64_t)x0 + w, dst_w), u = std::min<int64_t>((int64_t)y0 + h, dst_h);
    if (r <= l || u <= t)
        return {0, 0, 0, 0, stride};
    *out += ((size_t)(t - oy) * stride + (size_t)(l - ox)) * bpp;
    return {(int)l, (int)t, (int)(r - l), (int)(u - t), stride};
}

void img_shrink_rgb32(void* dst, int dst_w, int dst_h, const void* src, int src_w, int src_h,
                      int src_stride)
{
    shrink<4, 4, false>((uint8_t*)dst, whole(dst_w, dst_h), dst_w, dst_h, (const uint8_t*)src, src_w, src_h,
                        src_stride, avg_rgb, lanes32(true));
}

void img_shrink_rgba32(void* dst, int dst_w, int dst_h, const void* src, int src_w, int src_h,
                       int src_stride)
{
    shrink<4, 4, false>((uint8_t*)dst, whole(dst_w, dst_h), dst_w, dst_h, (const uint8_t*)src, src_w, src_h,
                        src_stride, avg_rgba, lanes32(false));
}

void img_shrink_gray8(void* dst, int dst_w, int dst_h, const void* src, int src_w, int src_h,
                      int src_stride)
{
    shrink<1, 1, true>((uint8_t*)dst, whole(dst_w, dst_h), dst_w, dst_h, (const uint8_t*)src, src_w, src_h,
                       src_stride, avg_byte);
}

void gfx_shrink32(uint32_t* dst, int dst_w, int dst_h, const uint32_t* src, int src_w, int src_h)
{
    img_shrink_rgb32(dst, dst_w, dst_h, src, src_w, src_h, src_w);
}

void gfx_shrink8_grey(uint32_t* dst, int dst_w, int dst_h, const uint8_t* src, int src_w,
                      int src_h)
{
    shrink<1, 4, false>((uint8_t*)dst, whole(dst_w, dst_h), dst_w, dst_h, src, src_w, src_h, src_w, avg_grey);
}

void gfx_shrink32_part(uint32_t* dst, int dst_w, int dst_h, const uint32_t* src, int src_w, int src_h, int x0,
                       int y0, int w, int h)
{
    uint8_t* o = (uint8_t*)dst;
    const shrink_window win = part(dst_w, dst_h, x0, y0, w, h, (size_t)std::max(dst_w, 0), 0, 0, &o, 4);
    shrink<4, 4, false>(o, win, dst_w, dst_h, (const uint8_t*)src, src_w, src_h, src_w, avg_rgb, lanes32(true));
}

void gfx_shrink8_grey_part(uint32_t* dst, int dst_w, int dst_h, const uint8_t* src, int src_w, int src_h, int x0,
                           int y0, int w, int h)
{
    uint8_t* o = (uint8_t*)dst;
    const shrink_window win = part(dst_w, dst_h, x0, y0, w, h, (size_t)std::max(dst_w, 0), 0, 0, &o, 4);
    shrink<1, 4, false>(o, win, dst_w, dst_h, src, src_w, src_h, src_w, avg_grey);
}

void gfx_shrink32_rect(uint32_t* out, size_t out_stride, int dst_w, int dst_h, const uint32_t* src, int src_w,
                       int src_h, int x0, int y0, int w, int h)
{
    uint8_t* o = (uint8_t*)out;
    const shrink_window win = part(dst_w, dst_h, x0, y0, w, h, out_stride, x0, y0, &o, 4);
    shrink<4, 4, false>(o, win, dst_w, dst_h, (const uint8_t*)src, src_w, src_h, src_w, avg_rgb, lanes32(true));
}

void gfx_shrink8_grey_rect(uint32_t* out, size_t out_stride, int dst_w, int dst_h, const uint8_t* src, int src_w,
                           int src_h, int x0, int y0, int w, int h)
{
    uint8_t* o = (uint8_t*)out;
    const shrink_window win = part(dst_w, dst_h, x0, y0, w, h, out_stride, x0, y0, &o, 4);
    shrink<1, 4, false>(o, win, dst_w, dst_h, src, src_w, src_h, src_w, avg_grey);
}

// Steps and neighbour offsets of a bilinear scale: the source size minus
// `lead` (1 or 2) pixels spread over the destination.
struct bilinear_steps {
    int64_t sx, sy;
    size_t nx, ny;   // bytes to the right and lower neighbour
};

static bool bilinear_setup(int dst_w, int dst_h, int src_w, int src_h, int* src_stride,
                           int* dst_stride, int lead, int bpp, bilinear_steps* st)
{
    if (dst_w <= 0 || dst_h <= 0 || src_w <= 0 || src_h <= 0)
        return false;
    if (*src_stride == 0)
        *src_stride = src_w;
    if (*dst_stride == 0)
        *dst_stride = dst_w;
    st->sx = ((int64_t)src_w * 65536 - lead * 65536) / dst_w;
    st->sy = ((int64_t)src_h * 65536 - lead * 65536) / dst_h;
    // A source narrower than `lead` pixels would step backwards; it is
    // sampled at its first column (row) instead. The right (lower) neighbour
    // of a 1-pixel source is the pixel itself: its weight is 0 there.
    if (st->sx < 0)
        st->sx = 0;
    if (st->sy < 0)
        st->sy = 0;
    st->nx = src_w > 1 ? (size_t)bpp : 0;
    st->ny = src_h > 1 ? (size_t)*src_stride * bpp : 0;
    return true;
}

// Bilinear scale of one-byte pixels.
static void bilinear8(uint8_t* dst, int dst_w, int dst_h, int dst_stride, const uint8_t* src,
                      int src_w, int src_h, int src_stride)
{
    bilinear_steps st;
    if (!bilinear_setup(dst_w, dst_h, src_w, src_h, &src_stride, &dst_stride, 2, 1, &st))
        return;
    int64_t y = 0;
    for (int j = 0; j < dst_h; j++, y += st.sy) {
        const uint8_t* row = src + (size_t)(y >> 16) * src_stride;
        const uint8_t (*wrow)[4] = gfx_bilinear_weights[(y >> 12) & 15];
        uint8_t* d = dst + (size_t)j * dst_stride;
        int64_t x = 0;
        for (int i = 0; i < dst_w; i++, x += st.sx) {
            const uint8_t* p = row + (x >> 16);
            const uint8_t* w = wrow[(x >> 12) & 15];
            d[i] = (uint8_t)((p[0] * w[0] + p[st.nx] * w[1] + p[st.ny] * w[2] +
                              p[st.nx + st.ny] * w[3]) >> 8);
        }
    }
}

// One 32-bit bilinear sample: each byte is the four neighbours' bytes times
// their weights, summed and shifted right by 8. row_weights holds the 16
// weight sets of one fy.
#ifdef __SSE2__
// In 16-bit lanes, the four channels of a pixel pair at once. Every weighted
// sum stays below 65536 (the weights add up to at most 255), so the lanes
// never wrap and the bytes equal the plain arithmetic.
struct row_weights {
    __m128i top[16], bottom[16];
    void set(const uint8_t (*w)[4])
    {
        for (int fx = 0; fx < 16; fx++) {
            const uint8_t* e = w[fx];
            top[fx] = _mm_set_epi16(e[1], e[1], e[1], e[1], e[0], e[0], e[0], e[0]);
            bottom[fx] = _mm_set_epi16(e[3], e[3], e[3], e[3], e[2], e[2], e[2], e[2]);
        }
    }
};

static inline __m128i load_pair(const uint8_t* a, const uint8_t* b)
{
    uint32_t u, v;
    memcpy(&u, a, 4);
    memcpy(&v, b, 4);
    __m128i pair = _mm_unpacklo_epi32(_mm_cvtsi32_si128((int)u), _mm_cvtsi32_si128((int)v));
    return _mm_unpacklo_epi8(pair, _mm_setzero_si128());
}

static inline uint32_t sample32(const uint8_t* p, size_t nx, size_t ny, const row_weights& rw,
                                int fx)
{
    __m128i s = _mm_add_epi16(_mm_mullo_epi16(load_pair(p, p + nx), rw.top[fx]),
                              _mm_mullo_epi16(load_pair(p + ny, p + ny + nx), rw.bottom[fx]));
    s = _mm_srli_epi16(_mm_add_epi16(s, _mm_srli_si128(s, 8)), 8);
    return (uint32_t)_mm_cvtsi128_si32(_mm_packus_epi16(s, s));
}

// The same sample with its four weights e spread on the spot: cheaper than a
// row's 16 weight sets for a row of a few pixels.
static inline uint32_t sample32_at(const uint8_t* p, size_t nx, size_t ny, const uint8_t* e)
{
    uint32_t u;
    memcpy(&u, e, 4);
    // The four weights in 16-bit lanes, each doubled: e0 e0 e1 e1 e2 e2 e3 e3.
    const __m128i wide = _mm_unpacklo_epi8(_mm_cvtsi32_si128((int)u), _mm_setzero_si128());
    const __m128i pairs = _mm_unpacklo_epi16(wide, wide);
    const __m128i top = _mm_shuffle_epi32(pairs, _MM_SHUFFLE(1, 1, 0, 0));
    const __m128i bottom = _mm_shuffle_epi32(pairs, _MM_SHUFFLE(3, 3, 2, 2));
    __m128i s = _mm_add_epi16(_mm_mullo_epi16(load_pair(p, p + nx), top),
                              _mm_mullo_epi16(load_pair(p + ny, p + ny + nx), bottom));
    s = _mm_srli_epi16(_mm_add_epi16(s, _mm_srli_si128(s, 8)), 8);
    return (uint32_t)_mm_cvtsi128_si32(_mm_packus_epi16(s, s));
}
#else
struct row_weights {
    const uint8_t (*w)[4];
    void set(const uint8_t (*row)[4]) { w = row; }
};

static inline uint32_t sample32(const uint8_t* p, size_t nx, size_t ny, const row_weights& rw,
                                int fx)
{
    const uint8_t* w = rw.w[fx];
    uint32_t v = 0;
    for (int c = 0; c < 4; c++)
        v |= (uint32_t)((p[c] * w[0] + p[nx + c] * w[1] + p[ny + c] * w[2] +
                         p[nx + ny + c] * w[3]) >> 8) << (8 * c);
    return v;
}

static inline uint32_t sample32_at(const uint8_t* p, size_t nx, size_t ny, const uint8_t* w)
{
    uint32_t v = 0;
    for (int c = 0; c < 4; c++)
        v |= (uint32_t)((p[c] * w[0] + p[nx + c] * w[1] + p[ny + c] * w[2] + p[nx + ny + c] * w[3]) >> 8)
             << (8 * c);
    return v;
}
#endif

// Rows with fewer pixels than this left after the vector pass weigh each
// sample on its own instead of setting up the row's 16 weight sets.
#define BILINEAR_SHORT_ROW 16

enum { ALPHA_KEEP, ALPHA_MIX, ALPHA_SET };

// A sample's fourth byte: the destination's kept, the weighed one, or 255.
template <int ALPHA>
static inline uint32_t with_alpha(uint32_t v, uint32_t old)
{
    if (ALPHA == ALPHA_KEEP)
        return (v & 0x00FFFFFFu) | (old & 0xFF000000u);
    if (ALPHA == ALPHA_SET)
        return v | 0xFF000000u;
    return v;
}

uint8_t gfx_bilinear_lanes = 1;

// The row pass of a 32-bit bilinear scale done in vector lanes: writes what
// it can of the row's n pixels from the first on (source row `row`, neighbour
// offsets nx and ny in bytes, the 16 weight sets of the row's fy) and returns
// how many it wrote; the row's leftover is the plain loop's.
typedef int (*bilinear_lanes_fn)(uint32_t* d, const uint8_t* row, size_t nx, size_t ny, const uint8_t (*w)[4],
                                 int64_t sx, int n, int src_w);

#if defined(__x86_64__)
// The byte shuffle that spreads weight k of the two pixels in the low (first)
// or high (second) half of each 128-bit lane over the four 16-bit lanes of
// each pixel's channels, as unpacklo / unpackhi lay the pixels out.
__attribute__((target("avx2"))) static inline __m256i weight_spread(int k, bool second)
{
    const char a = (char)((second ? 8 : 0) + k), b = (char)(a + 4), z = (char)0x80;
    return _mm256_setr_epi8(a, z, a, z, a, z, a, z, b, z, b, z, b, z, b, z, a, z, a, z, a, z, a, z, b, z, b, z, b,
                            z, b, z);
}

// How the lanes fetch the four neighbours of eight destination pixels.
enum {
    // A step of at most one source pixel: the left samples lie within the
    // eight source pixels from the first one's, so one load of each source
    // row and one from a pixel on, each put in place by a lane permute, give
    // all four neighbours.
    READ_NARROW,
    // A step below 15 / 7 pixels: the samples lie within the 16 source pixels
    // from the first one's, two loads of each row.
    READ_WIDE,
    // Any longer step: the CPU's gather, one a neighbour.
    READ_GATHER,
};

// Eight destination pixels a step on AVX2, their neighbours fetched as READ
// says. Each lane takes its weight set by its fx from the row's 16 sets; the
// channels are weighed in 16-bit lanes, summed and shifted right by 8, the
// same modular arithmetic as the plain sample, so the bytes are the same.
template <int ALPHA, int READ>
__attribute__((target("avx2"))) static int bilinear32_lanes(uint32_t* d, const uint8_t* row, size_t nx, size_t ny,
                                                            const uint8_t (*w)[4], int64_t sx, int n, int src_w)
{
    const __m256i zero = _mm256_setzero_si256(), seven = _mm256_set1_epi32(7), fifteen = _mm256_set1_epi32(15);
    const __m256i one = _mm256_set1_epi32(1), next = _mm256_set1_epi32((int)(8 * sx));
    const __m256i alpha = _mm256_set1_epi32((int)0xFF000000u);
    const __m256i dark = _mm256_set1_epi32(ALPHA == ALPHA_MIX ? -1 : 0x00FFFFFF);
    const __m256i wlo = _mm256_loadu_si256((const __m256i*)w[0]), whi = _mm256_loadu_si256((const __m256i*)w[8]);
    const __m256i s0 = weight_spread(0, false), s1 = weight_spread(1, false), s2 = weight_spread(2, false),
                  s3 = weight_spread(3, false), t0 = weight_spread(0, true), t1 = weight_spread(1, true),
                  t2 = weight_spread(2, true), t3 = weight_spread(3, true);
    __m256i xv = _mm256_mullo_epi32(_mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7), _mm256_set1_epi32((int)sx));
    // Pixels read from the group's first column on: 9 (narrow) or 16 (wide);
    // the gather reads only the samples, which lie inside the row.
    const int64_t reach = READ == READ_NARROW ? 9 : READ == READ_WIDE ? 16 : 0;
    int i = 0;
    for (; i + 8 <= n; i += 8, xv = _mm256_add_epi32(xv, next)) {
        const int64_t base = ((int64_t)i * sx) >> 16;
        if (base + reach > src_w)
            break;
        const uint8_t* a = row + (size_t)base * 4;
        const __m256i o = _mm256_sub_epi32(_mm256_srli_epi32(xv, 16), _mm256_set1_epi32((int)base));
        __m256i p, q, r, s;
        if (READ == READ_NARROW) {
            p = _mm256_permutevar8x32_epi32(_mm256_loadu_si256((const __m256i*)a), o);
            q = _mm256_permutevar8x32_epi32(_mm256_loadu_si256((const __m256i*)(a + nx)), o);
            r = _mm256_permutevar8x32_epi32(_mm256_loadu_si256((const __m256i*)(a + ny)), o);
            s = _mm256_permutevar8x32_epi32(_mm256_loadu_si256((const __m256i*)(a + ny + nx)), o);
        } else if (READ == READ_WIDE) {
            // src_w >= 16 here, so the right neighbour is the next pixel.
            const __m256i o1 = _mm256_add_epi32(o, one);
            const __m256i h0 = _mm256_cmpgt_epi32(o, seven), h1 = _mm256_cmpgt_epi32(o1, seven);
            const __m256i alo = _mm256_loadu_si256((const __m256i*)a);
            const __m256i ahi = _mm256_loadu_si256((const __m256i*)(a + 32));
            const __m256i blo = _mm256_loadu_si256((const __m256i*)(a + ny));
            const __m256i bhi = _mm256_loadu_si256((const __m256i*)(a + ny + 32));
            p = pick16(alo, ahi, o, h0);
            q = pick16(alo, ahi, o1, h1);
            r = pick16(blo, bhi, o, h0);
            s = pick16(blo, bhi, o1, h1);
        } else {
            p = _mm256_i32gather_epi32((const int*)a, o, 4);
            q = _mm256_i32gather_epi32((const int*)(a + nx), o, 4);
            r = _mm256_i32gather_epi32((const int*)(a + ny), o, 4);
            s = _mm256_i32gather_epi32((const int*)(a + ny + nx), o, 4);
        }
        __m256i* out = (__m256i*)(d + i);
        // Eight pixels from dark samples alone (no colour; no alpha either
        // where it is weighed) are dark: written without weighing.
        if (_mm256_testz_si256(_mm256_or_si256(_mm256_or_si256(p, q), _mm256_or_si256(r, s)), dark)) {
            if (ALPHA == ALPHA_KEEP)
                _mm256_storeu_si256(out, _mm256_and_si256(_mm256_loadu_si256(out), alpha));
            else
                _mm256_storeu_si256(out, ALPHA == ALPHA_SET ? alpha : zero);
            continue;
        }
        const __m256i fx = _mm256_and_si256(_mm256_srli_epi32(xv, 12), fifteen);
        const __m256i wv = pick16(wlo, whi, fx, _mm256_cmpgt_epi32(fx, seven));
        const __m256i lo = _mm256_add_epi16(
            _mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpacklo_epi8(p, zero), _mm256_shuffle_epi8(wv, s0)),
                             _mm256_mullo_epi16(_mm256_unpacklo_epi8(q, zero), _mm256_shuffle_epi8(wv, s1))),
            _mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpacklo_epi8(r, zero), _mm256_shuffle_epi8(wv, s2)),
                             _mm256_mullo_epi16(_mm256_unpacklo_epi8(s, zero), _mm256_shuffle_epi8(wv, s3))));
        const __m256i hi = _mm256_add_epi16(
            _mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpackhi_epi8(p, zero), _mm256_shuffle_epi8(wv, t0)),
                             _mm256_mullo_epi16(_mm256_unpackhi_epi8(q, zero), _mm256_shuffle_epi8(wv, t1))),
            _mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpackhi_epi8(r, zero), _mm256_shuffle_epi8(wv, t2)),
                             _mm256_mullo_epi16(_mm256_unpackhi_epi8(s, zero), _mm256_shuffle_epi8(wv, t3))));
        __m256i v = _mm256_packus_epi16(_mm256_srli_epi16(lo, 8), _mm256_srli_epi16(hi, 8));
        if (ALPHA == ALPHA_KEEP)
            v = _mm256_blendv_epi8(v, _mm256_loadu_si256(out), alpha);
        else if (ALPHA == ALPHA_SET)
            v = _mm256_or_si256(v, alpha);
        _mm256_storeu_si256(out, v);
    }
    return i;
}
#endif

// The vector row pass of a bilinear scale with step sx on this CPU, or none.
// Positions stay in 32 bits below 32768 source pixels.
template <int ALPHA>
static bilinear_lanes_fn bilinear_lanes(int64_t sx, int src_w)
{
#if defined(__x86_64__)
    if (!cpu_avx2() || !gfx_bilinear_lanes || src_w >= 32768)
        return nullptr;
    if (sx <= 65536)
        return bilinear32_lanes<ALPHA, READ_NARROW>;
    // Seven steps of the fraction plus one pixel stay within 16 pixels.
    if (7 * sx <= 14 * 65536)
        return bilinear32_lanes<ALPHA, READ_WIDE>;
    return bilinear32_lanes<ALPHA, READ_GATHER>;
#endif
    (void)sx, (void)src_w;
    return nullptr;
}

// Rows h from y0 and columns w from x0 of a 32-bit bilinear scale with the
// steps st, written from dst on with rows dst_stride pixels apart; the fourth
// byte is kept, weighed like the others, or set to 255. Each pixel is the
// same whatever window it is written in.
template <int ALPHA>
static void bilinear32_window(uint8_t* dst, int dst_stride, int x0, int y0, int w, int h, const bilinear_steps& st,
                              const uint8_t* src, int src_w, int src_stride, const uint8_t (*wt)[16][4])
{
    // The vector pass starts at the destination's first column.
    const bilinear_lanes_fn lanes = x0 == 0 && w >= 8 ? bilinear_lanes<ALPHA>(st.sx, src_w) : nullptr;
    // The plain loop's weights of each fy, set up once for the first row the
    // loop works on with that fy.
    row_weights rws[16];
    bool ready[16] = {};
    for (int j = 0; j < h; j++) {
        const int64_t y = (int64_t)(y0 + j) * st.sy;
        int fy = (int)((y >> 12) & 15);
        const uint8_t* row = src + (size_t)(y >> 16) * src_stride * 4;
        uint32_t* d = (uint32_t*)dst + (size_t)j * dst_stride;
        int i = lanes ? lanes(d, row, st.nx, st.ny, wt[fy], st.sx, w, src_w) : 0;
        int64_t x = (int64_t)(x0 + i) * st.sx;
        if (w - i < BILINEAR_SHORT_ROW && !ready[fy]) {
            for (; i < w; i++, x += st.sx)
                d[i] = with_alpha<ALPHA>(sample32_at(row + (size_t)(x >> 16) * 4, st.nx, st.ny, wt[fy][(x >> 12) & 15]),
                                         d[i]);
            continue;
        }
        if (i < w && !ready[fy])
            rws[fy].set(wt[fy]), ready[fy] = true;
        const row_weights& rw = rws[fy];
        for (; i < w; i++, x += st.sx)
            d[i] = with_alpha<ALPHA>(sample32(row + (size_t)(x >> 16) * 4, st.nx, st.ny, rw, (int)((x >> 12) & 15)),
                                     d[i]);
    }
}

template <int ALPHA>
static void bilinear32(uint8_t* dst, int dst_w, int dst_h, int dst_stride, const uint8_t* src,
                       int src_w, int src_h, int src_stride, int lead, const uint8_t (*wt)[16][4])
{
    bilinear_steps st;
    if (!bilinear_setup(dst_w, dst_h, src_w, src_h, &src_stride, &dst_stride, lead, 4, &st))
        return;
    // A pixel is the same in whatever window it is written, so bands of rows
    // go at once on the idle render workers, unless the scale writes over
    // its own source.
    const uintptr_t d = (uintptr_t)dst, s = (uintptr_t)src;
    const uintptr_t d_bytes = (uintptr_t)dst_h * (uintptr_t)dst_stride * 4;
    const uintptr_t s_bytes = (uintptr_t)src_h * (uintptr_t)src_stride * 4;
    if (dst_stride > 0 && src_stride > 0 && (d + d_bytes <= s || s + s_bytes <= d))
        engine_split_each((size_t)dst_h, 1, [&](size_t b, size_t e) {
            bilinear32_window<ALPHA>(dst + b * (size_t)dst_stride * 4, dst_stride, 0, (int)b, dst_w, (int)(e - b),
                                     st, src, src_w, src_stride, wt);
        });
    else
        bilinear32_window<ALPHA>(dst, dst_stride, 0, 0, dst_w, dst_h, st, src, src_w, src_stride, wt);
}

void img_scale_bilinear32(void* dst, int dst_w, int dst_h, const void* src, int src_w, int src_h,
                          int src_stride)
{
    bilinear32<ALPHA_SET>((uint8_t*)dst, dst_w, dst_h, 0, (const uint8_t*)src, src_w, src_h,
                         src_stride, 1, img_bilinear_weights);
}

void img_scale_bilinear32_rect(uint32_t* out, size_t out_stride, int dst_w, int dst_h, const void* src, int src_w,
                               int src_h, int src_stride, int x0, int y0, int w, int h)
{
    int dst_stride = 0;
    bilinear_steps st;
    if (!bilinear_setup(dst_w, dst_h, src_w, src_h, &src_stride, &dst_stride, 1, 4, &st))
        return;
    if (x0 < 0 || y0 < 0 || w <= 0 || h <= 0 || w > dst_w - x0 || h > dst_h - y0 || out_stride > INT32_MAX)
        return;
    bilinear32_window<ALPHA_SET>((uint8_t*)out, (int)out_stride, x0, y0, w, h, st, (const uint8_t*)src, src_w,
                                 src_stride, img_bilinear_weights);
}

void gfx_scale_bilinear32(uint32_t* dst, int dst_w, int dst_h, const uint32_t* src, int src_w,
                          int src_h, int src_stride, int dst_stride)
{
    bilinear32<ALPHA_KEEP>((uint8_t*)dst, dst_w, dst_h, dst_stride, (const uint8_t*)src, src_w,
                          src_h, src_stride, 2, gfx_bilinear_weights);
}

void gfx_scale_bilinear32_rows(uint32_t* dst, int dst_w, int dst_h, const uint32_t* src, int src_w, int src_h,
                               int y0, int rows)
{
    bilinear_steps st;
    int src_stride = 0, dst_stride = 0;
    if (y0 < 0) {
        rows += y0;
        y0 = 0;
    }
    if (rows > dst_h - y0)
        rows = dst_h - y0;
    if (rows <= 0 || !bilinear_setup(dst_w, dst_h, src_w, src_h, &src_stride, &dst_stride, 2, 4, &st))
        return;
    bilinear32_window<ALPHA_KEEP>((uint8_t*)(dst + (size_t)y0 * dst_stride), dst_stride, 0, y0, dst_w, rows, st,
                                  (const uint8_t*)src, src_w, src_stride, gfx_bilinear_weights);
}

void gfx_scale_bilinear_rgba32(uint32_t* dst, int dst_w, int dst_h, const uint32_t* src, int src_w,
                               int src_h, int src_stride, int dst_stride)
{
    bilinear32<ALPHA_MIX>((uint8_t*)dst, dst_w, dst_h, dst_stride, (const uint8_t*)src, src_w,
                          src_h, src_stride, 2, gfx_bilinear_weights);
}

void gfx_scale_bilinear8(uint8_t* dst, int dst_w, int dst_h, const uint8_t* src, int src_w,
                         int src_h, int src_stride, int dst_stride)
{
    bilinear8(dst, dst_w, dst_h, dst_stride, src, src_w, src_h, src_stride);
}

void gfx_fill8_max(uint8_t* dst, int width, int height)
{
    if (width <= 0 || height <= 0)
        return;
    for (int y = 0; y < height; y++)
        memset(dst + (size_t)y * width, 255, (size_t)width);
}
