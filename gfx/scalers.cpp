#include "gfx/scalers.h"

#include <cstring>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "gfx/bilinear_weights.h"

uint8_t img_bilinear_weights[16][16][4];

void img_bilinear_weights_init()
{
    gfx_bilinear_weights_fill(img_bilinear_weights);
}

// 2 x 2 shrink. BPP bytes a pixel in the source, DBPP in the destination;
// put(dst pixel, four source pixels) writes one destination pixel. With
// whole_cols the second column is c0 + (hx >> 16) instead of (x + hx) >> 16.
template <int BPP, int DBPP, bool whole_cols, class Put>
static void shrink(uint8_t* dst, int dst_w, int dst_h, const uint8_t* src, int src_w, int src_h,
                   int stride, Put put)
{
    if (dst_w <= 0 || dst_h <= 0 || src_w <= 0 || src_h <= 0)
        return;
    if (stride == 0)
        stride = src_w;
    int64_t hx = ((int64_t)src_w * 65536 - 65536) / (2 * (int64_t)dst_w);
    int64_t hy = ((int64_t)src_h * 65536 - 65536) / (2 * (int64_t)dst_h);
    int64_t y = 0;
    for (int j = 0; j < dst_h; j++, y += 2 * hy) {
        const uint8_t* a = src + (size_t)(y >> 16) * stride * BPP;
        const uint8_t* b = src + (size_t)((y + hy) >> 16) * stride * BPP;
        int64_t x = 0;
        for (int i = 0; i < dst_w; i++, x += 2 * hx, dst += DBPP) {
            size_t c0 = (size_t)(x >> 16);
            size_t c1 = whole_cols ? c0 + (size_t)(hx >> 16) : (size_t)((x + hx) >> 16);
            put(dst, a + c0 * BPP, a + c1 * BPP, b + c0 * BPP, b + c1 * BPP);
        }
    }
}

// Average of four 32-bit pixels, all four channels at once: two channels in
// the 16-bit halves of each word, whose sums (at most 1020) never spill.
static inline uint32_t avg32(const uint8_t* p, const uint8_t* q, const uint8_t* r,
                             const uint8_t* s)
{
    uint32_t v[4];
    memcpy(&v[0], p, 4), memcpy(&v[1], q, 4), memcpy(&v[2], r, 4), memcpy(&v[3], s, 4);
    uint32_t even = 0, odd = 0;
    for (uint32_t x : v)
        even += x & 0x00FF00FFu, odd += (x >> 8) & 0x00FF00FFu;
    return ((even >> 2) & 0x00FF00FFu) | ((odd >> 2) & 0x00FF00FFu) << 8;
}

static void avg_rgb(uint8_t* d, const uint8_t* p, const uint8_t* q, const uint8_t* r,
                    const uint8_t* s)
{
    uint32_t old;
    memcpy(&old, d, 4);
    uint32_t v = (avg32(p, q, r, s) & 0x00FFFFFFu) | (old & 0xFF000000u);
    memcpy(d, &v, 4);
}

static void avg_rgba(uint8_t* d, const uint8_t* p, const uint8_t* q, const uint8_t* r,
                     const uint8_t* s)
{
    uint32_t v = avg32(p, q, r, s);
    memcpy(d, &v, 4);
}

static void avg_byte(uint8_t* d, const uint8_t* p, const uint8_t* q, const uint8_t* r,
                     const uint8_t* s)
{
    *d = (uint8_t)((*p + *q + *r + *s) >> 2);
}

static void avg_grey(uint8_t* d, const uint8_t* p, const uint8_t* q, const uint8_t* r,
                     const uint8_t* s)
{
    uint8_t v = (uint8_t)((*p + *q + *r + *s) >> 2);
    d[0] = d[1] = d[2] = v;
}

void img_shrink_rgb32(void* dst, int dst_w, int dst_h, const void* src, int src_w, int src_h,
                      int src_stride)
{
    shrink<4, 4, false>((uint8_t*)dst, dst_w, dst_h, (const uint8_t*)src, src_w, src_h,
                        src_stride, avg_rgb);
}

void img_shrink_rgba32(void* dst, int dst_w, int dst_h, const void* src, int src_w, int src_h,
                       int src_stride)
{
    shrink<4, 4, false>((uint8_t*)dst, dst_w, dst_h, (const uint8_t*)src, src_w, src_h,
                        src_stride, avg_rgba);
}

void img_shrink_gray8(void* dst, int dst_w, int dst_h, const void* src, int src_w, int src_h,
                      int src_stride)
{
    shrink<1, 1, true>((uint8_t*)dst, dst_w, dst_h, (const uint8_t*)src, src_w, src_h, src_stride,
                       avg_byte);
}

void gfx_shrink32(uint32_t* dst, int dst_w, int dst_h, const uint32_t* src, int src_w, int src_h)
{
    img_shrink_rgb32(dst, dst_w, dst_h, src, src_w, src_h, src_w);
}

void gfx_shrink8_grey(uint32_t* dst, int dst_w, int dst_h, const uint8_t* src, int src_w,
                      int src_h)
{
    shrink<1, 4, false>((uint8_t*)dst, dst_w, dst_h, src, src_w, src_h, src_w, avg_grey);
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
#endif

enum { ALPHA_KEEP, ALPHA_MIX, ALPHA_SET };

// Bilinear scale of 32-bit pixels; the fourth byte is kept, weighed like the
// others, or set to 255.
template <int ALPHA>
static void bilinear32(uint8_t* dst, int dst_w, int dst_h, int dst_stride, const uint8_t* src,
                       int src_w, int src_h, int src_stride, int lead, const uint8_t (*wt)[16][4])
{
    bilinear_steps st;
    if (!bilinear_setup(dst_w, dst_h, src_w, src_h, &src_stride, &dst_stride, lead, 4, &st))
        return;
    row_weights rw;
    int64_t y = 0;
    int last_fy = -1;
    for (int j = 0; j < dst_h; j++, y += st.sy) {
        int fy = (int)((y >> 12) & 15);
        if (fy != last_fy)
            rw.set(wt[fy]), last_fy = fy;
        const uint8_t* row = src + (size_t)(y >> 16) * src_stride * 4;
        uint32_t* d = (uint32_t*)dst + (size_t)j * dst_stride;
        int64_t x = 0;
        for (int i = 0; i < dst_w; i++, x += st.sx) {
            uint32_t v = sample32(row + (size_t)(x >> 16) * 4, st.nx, st.ny, rw,
                                  (int)((x >> 12) & 15));
            if (ALPHA == ALPHA_KEEP)
                v = (v & 0x00FFFFFFu) | (d[i] & 0xFF000000u);
            else if (ALPHA == ALPHA_SET)
                v |= 0xFF000000u;
            d[i] = v;
        }
    }
}

void img_scale_bilinear32(void* dst, int dst_w, int dst_h, const void* src, int src_w, int src_h,
                          int src_stride)
{
    bilinear32<ALPHA_SET>((uint8_t*)dst, dst_w, dst_h, 0, (const uint8_t*)src, src_w, src_h,
                         src_stride, 1, img_bilinear_weights);
}

void gfx_scale_bilinear32(uint32_t* dst, int dst_w, int dst_h, const uint32_t* src, int src_w,
                          int src_h, int src_stride, int dst_stride)
{
    bilinear32<ALPHA_KEEP>((uint8_t*)dst, dst_w, dst_h, dst_stride, (const uint8_t*)src, src_w,
                          src_h, src_stride, 2, gfx_bilinear_weights);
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
