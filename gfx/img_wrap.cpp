// Shift and rotozoom with wrap-around on both axes.
#include <cmath>
#include <cstring>
#ifdef __SSE2__
#include <immintrin.h>
#endif

#include "app/engine_state.h"
#include "gfx/img_mix.h"

static int wrap_into(int v, int n)
{
    int r = v % n;
    return r < 0 ? r + n : r;
}

void img_shift_wrap(uint32_t* dst, const uint32_t* src, int dx, int dy)
{
    int w = frame_width, h = frame_height;
    if (w <= 0 || h <= 0 || dst == src)
        return;
    // Offsets beyond the frame wrap like the picture does.
    dx = wrap_into(dx, w);
    dy = wrap_into(dy, h);
    for (int y = 0; y < h; y++) {
        const uint32_t* s = src + (size_t)((dy + y) % h) * w;
        memcpy(dst + (size_t)y * w + dx, s, 4 * (size_t)(w - dx));
    }
    if (dx)
        for (int y = 0; y < h; y++) {
            const uint32_t* s = src + (size_t)((dy + y) % h) * w;
            memcpy(dst + (size_t)y * w, s + (w - dx), 4 * (size_t)dx);
        }
}

float img_sinf(float x)
{
    return sinf(x);
}

float img_cosf(float x)
{
    return cosf(x);
}

// Cut toward zero into an int; what an int cannot hold gives 0.
static int32_t cut_i32(double x)
{
    return x > -2147483648.0 && x < 2147483648.0 ? (int32_t)x : 0;
}

// A position brought into 0 .. n - 1.
static int64_t wrap_pos(int64_t v, int64_t n)
{
    int64_t r = v % n;
    return r < 0 ? r + n : r;
}

// One step of at most one period, corrected once.
static inline int64_t step_pos(int64_t v, int64_t d, int64_t n)
{
    v += d;
    if (v < 0)
        v += n;
    else if (v >= n)
        v -= n;
    return v;
}

#ifdef __SSE2__
// Pictures above this many bytes are read texel by texel, and above the
// second (about a core's second-level cache) fetched ahead of the walk.
#define ROTOZOOM_SCALAR_BYTES (1u << 19)
#define ROTOZOOM_AHEAD_BYTES (1u << 20)
// How far ahead along the row, in pixels.
#define ROTOZOOM_AHEAD_PIXELS 192
// The tiles of the eight-lane walk, and which of a tile's rows fetch ahead.
#define ROTOZOOM_TILE_COLUMNS 128
#define ROTOZOOM_TILE_ROWS 32
#define ROTOZOOM_AHEAD_ROW_STEP 4

__attribute__((target("avx2"))) static inline __m256i lane_in_range(__m256i p, __m256i last, __m256i size)
{
    return _mm256_sub_epi32(p, _mm256_and_si256(_mm256_cmpgt_epi32(p, last), size));
}

// Texel offsets (v >> 16) x pw + (u >> 16) of eight positions.
__attribute__((target("avx2"))) static inline __m256i lane_offsets(__m256i u, __m256i v, __m256i pw)
{
    return _mm256_add_epi32(_mm256_madd_epi16(_mm256_srli_epi32(v, 16), pw), _mm256_srli_epi32(u, 16));
}

// The lane walk's steps as vectors; lane k of `first` is k pixel steps on.
struct rz_lanes {
    __m256i first_u, first_v, step_u, step_v, early_u, early_v;
    __m256i last_u, last_v, size_u, size_v, pw;
};

__attribute__((target("avx2"))) static inline void rz_lanes_load(rz_lanes* l, const img_rotozoom_walk* wk)
{
    l->first_u = _mm256_loadu_si256((const __m256i*)wk->lane_u);
    l->first_v = _mm256_loadu_si256((const __m256i*)wk->lane_v);
    l->step_u = _mm256_set1_epi32(wk->step8_u);
    l->step_v = _mm256_set1_epi32(wk->step8_v);
    l->early_u = _mm256_set1_epi32(wk->early_u);
    l->early_v = _mm256_set1_epi32(wk->early_v);
    l->last_u = _mm256_set1_epi32((int)(wk->w16 - 1));
    l->last_v = _mm256_set1_epi32((int)(wk->h16 - 1));
    l->size_u = _mm256_set1_epi32((int)wk->w16);
    l->size_v = _mm256_set1_epi32((int)wk->h16);
    l->pw = _mm256_set1_epi32(wk->pw);
}

// The lane walk of img_rotozoom_rows eight pixels at a time on AVX2 (offsets
// below 2^28 by the size limit): the first w / 8 x 8 pixels of a row from
// position (*u, *v), which it leaves at the first pixel it did not draw;
// returns their number. Lane k starts k steps on: both terms lie below the
// size, so one correction brings the sum in. A small picture is read
// through the CPU's gather; a larger one (`scalar`) texel by texel, which
// keeps more reads from memory in flight than the gather does. A turned walk
// meets new cache lines at no steady stride, so the hardware does not fetch
// them ahead: with `ahead` a second set of lanes ROTOZOOM_AHEAD_PIXELS on
// asks for them early.
template <bool scalar, bool ahead>
__attribute__((target("avx2"))) static inline int rotozoom_row8(uint32_t* row, int w, const uint32_t* px,
                                                                 const rz_lanes& l, int64_t* u, int64_t* v)
{
    if (w < 8)
        return 0;
    __m256i uv = lane_in_range(_mm256_add_epi32(_mm256_set1_epi32((int)*u), l.first_u), l.last_u, l.size_u);
    __m256i vv = lane_in_range(_mm256_add_epi32(_mm256_set1_epi32((int)*v), l.first_v), l.last_v, l.size_v);
    __m256i au = uv, av = vv;
    if (ahead) {
        au = lane_in_range(_mm256_add_epi32(uv, l.early_u), l.last_u, l.size_u);
        av = lane_in_range(_mm256_add_epi32(vv, l.early_v), l.last_v, l.size_v);
    }
    alignas(32) uint32_t at[8], early[8];
    int x = 0;
    for (; x + 8 <= w; x += 8) {
        _mm256_store_si256((__m256i*)at, lane_offsets(uv, vv, l.pw));
        if (ahead) {
            _mm256_store_si256((__m256i*)early, lane_offsets(au, av, l.pw));
            for (int k = 0; k < 8; k++)
                _mm_prefetch((const char*)(px + early[k]), _MM_HINT_T0);
            au = lane_in_range(_mm256_add_epi32(au, l.step_u), l.last_u, l.size_u);
            av = lane_in_range(_mm256_add_epi32(av, l.step_v), l.last_v, l.size_v);
        }
        if (scalar) {
            for (int k = 0; k < 8; k++)
                row[x + k] = px[at[k]];
        } else {
            _mm256_storeu_si256((__m256i*)(row + x),
                                _mm256_i32gather_epi32((const int*)px, _mm256_load_si256((const __m256i*)at), 4));
        }
        uv = lane_in_range(_mm256_add_epi32(uv, l.step_u), l.last_u, l.size_u);
        vv = lane_in_range(_mm256_add_epi32(vv, l.step_v), l.last_v, l.size_v);
    }
    *u = _mm256_cvtsi256_si32(uv);
    *v = _mm256_cvtsi256_si32(vv);
    return x;
}

// Rows y0 .. y1 - 1 from the position (ru, rv) of row y0, in tiles of
// ROTOZOOM_TILE_ROWS rows by `cols` columns: the texels a tile reads stay
// in the first-level cache from one of its rows to the next, where a whole
// turned row would have pushed them out. Each row keeps its position from
// one tile to the next, so the walk is the row walk cut up. Neighbouring
// rows read nearly the same cache lines, so with `ahead` only every
// ROTOZOOM_AHEAD_ROW_STEP-th row of a tile asks for its texels ahead.
template <bool scalar, bool ahead>
__attribute__((target("avx2"))) static void rotozoom_tiles(const img_rotozoom_walk* wk, uint32_t* dst, int y0,
                                                           int y1, int64_t ru, int64_t rv, int cols)
{
    const int w = wk->w, pw = wk->pw;
    const uint32_t* px = wk->px;
    const int64_t w16 = wk->w16, h16 = wk->h16, sux = wk->sux, svx = wk->svx, suy = wk->suy, svy = wk->svy;
    rz_lanes l;
    rz_lanes_load(&l, wk);
    int64_t pu[ROTOZOOM_TILE_ROWS], pv[ROTOZOOM_TILE_ROWS];
    for (int ys = y0; ys < y1; ys += ROTOZOOM_TILE_ROWS) {
        const int n = y1 - ys < ROTOZOOM_TILE_ROWS ? y1 - ys : ROTOZOOM_TILE_ROWS;
        for (int i = 0; i < n; i++) {
            pu[i] = ru;
            pv[i] = rv;
            ru = step_pos(ru, suy, w16);
            rv = step_pos(rv, svy, h16);
        }
        for (int xb = 0; xb < w; xb += cols) {
            const int xe = w - xb < cols ? w : xb + cols;
            for (int i = 0; i < n; i++) {
                uint32_t* row = dst + (size_t)(ys + i) * w;
                int64_t u = pu[i], v = pv[i];
                int x = xb;
                if (ahead && i % ROTOZOOM_AHEAD_ROW_STEP == 0)
                    x += rotozoom_row8<scalar, true>(row + xb, xe - xb, px, l, &u, &v);
                else
                    x += rotozoom_row8<scalar, false>(row + xb, xe - xb, px, l, &u, &v);
                for (; x < xe; x++) {
                    row[x] = px[(size_t)(v >> 16) * pw + (size_t)(u >> 16)];
                    u = step_pos(u, sux, w16);
                    v = step_pos(v, svx, h16);
                }
                pu[i] = u;
                pv[i] = v;
            }
        }
    }
}
#endif

bool img_rotozoom_begin(img_rotozoom_walk* wk, const picture* pic, int cx, int cy, float angle, float zoom)
{
    int w = frame_width, h = frame_height;
    if (w <= 0 || h <= 0 || !pic || pic->kind != PIC_32BIT || !pic->pixels || pic->width < 1 || pic->height < 1)
        return false;
    int pw = pic->width, ph = pic->height;
    int64_t w16 = (int64_t)pw << 16, h16 = (int64_t)ph << 16;

    int32_t ux = cut_i32((sinf(angle) * 65536.0f) * zoom);
    int32_t vx = cut_i32((cosf(angle) * 65536.0f) * zoom);
    double turned = (double)angle + 1.5707963265;
    int32_t uy = cut_i32((sin(turned) * 65536.0) * zoom);
    int32_t vy = cut_i32((cos(turned) * 65536.0) * zoom);

    // The start position in 32-bit arithmetic (wrapping), then in range.
    int32_t us = (int32_t)((uint32_t)(pw / 2) * 65536u - (uint32_t)cx * (uint32_t)ux - (uint32_t)cx * (uint32_t)uy);
    int32_t vs = (int32_t)((uint32_t)(ph / 2) * 65536u - (uint32_t)cy * (uint32_t)vx - (uint32_t)cy * (uint32_t)vy);

    wk->px = pic_px32(pic);
    wk->pw = pw;
    wk->ph = ph;
    wk->w = w;
    wk->h = h;
    wk->w16 = w16;
    wk->h16 = h16;
    wk->ru = wrap_pos(us, w16);
    wk->rv = wrap_pos(vs, h16);
    // Steps of a picture size or more are taken modulo the size, so one
    // correction per step keeps every position inside the picture.
    wk->sux = ux % w16;
    wk->svx = vx % h16;
    wk->suy = uy % w16;
    wk->svy = vy % h16;
    for (int k = 0; k < 8; k++) {
        wk->lane_u[k] = (int32_t)wrap_pos(k * wk->sux, w16);
        wk->lane_v[k] = (int32_t)wrap_pos(k * wk->svx, h16);
    }
    wk->step8_u = (int32_t)wrap_pos(8 * wk->sux, w16);
    wk->step8_v = (int32_t)wrap_pos(8 * wk->svx, h16);
#ifdef __SSE2__
    wk->early_u = (int32_t)wrap_pos(ROTOZOOM_AHEAD_PIXELS * wk->sux, w16);
    wk->early_v = (int32_t)wrap_pos(ROTOZOOM_AHEAD_PIXELS * wk->svx, h16);
#else
    wk->early_u = wk->early_v = 0;
#endif
    return true;
}

void img_rotozoom_rows(const img_rotozoom_walk* wk, uint32_t* dst, int y0, int y1)
{
    const int w = wk->w, pw = wk->pw;
    y0 = y0 < 0 ? 0 : y0;
    y1 = y1 > wk->h ? wk->h : y1;
    if (y0 >= y1)
        return;
    const uint32_t* px = wk->px;
    const int64_t w16 = wk->w16, h16 = wk->h16, sux = wk->sux, svx = wk->svx, suy = wk->suy, svy = wk->svy;
    // Every position is exact modulo the picture size, so row y0 starts y0
    // row steps on.
    int64_t ru = wrap_pos(wk->ru + (int64_t)((__int128)y0 * suy % w16), w16);
    int64_t rv = wrap_pos(wk->rv + (int64_t)((__int128)y0 * svy % h16), h16);
#ifdef __SSE2__
    // Pictures below 16384 pixels a side: positions, their sum with a step
    // and the texel offsets fit 32-bit lanes, and four pixels walk at once.
    // Lane k holds the position k pixels on; four steps taken modulo the
    // size and corrected once land on the same position as four single
    // steps, both being the one value in 0 .. size - 1.
    const bool lanes = pw < 16384 && wk->ph < 16384;
    static const bool eight = (__builtin_cpu_init(), __builtin_cpu_supports("avx2"));
    const size_t bytes = (size_t)pw * (size_t)wk->ph * 4;
    const int kind = bytes > ROTOZOOM_AHEAD_BYTES ? 2 : bytes > ROTOZOOM_SCALAR_BYTES ? 1 : 0;
    // A picture read through the gather lies in the second-level cache:
    // there tiles only cost, and the walk goes whole rows.
    if (lanes && eight && w >= 16) {
        if (kind == 2)
            rotozoom_tiles<true, true>(wk, dst, y0, y1, ru, rv, ROTOZOOM_TILE_COLUMNS);
        else if (kind == 1)
            rotozoom_tiles<true, false>(wk, dst, y0, y1, ru, rv, ROTOZOOM_TILE_COLUMNS);
        else
            rotozoom_tiles<false, false>(wk, dst, y0, y1, ru, rv, w);
        return;
    }
    const __m128i u4 = _mm_set1_epi32((int)wrap_pos(4 * sux, w16)), v4 = _mm_set1_epi32((int)wrap_pos(4 * svx, h16));
    const __m128i wl = _mm_set1_epi32((int)(w16 - 1)), hl = _mm_set1_epi32((int)(h16 - 1)),
                  wn = _mm_set1_epi32((int)w16), hn = _mm_set1_epi32((int)h16), pwl = _mm_set1_epi32(pw);
#endif
    for (int y = y0; y < y1; y++) {
        uint32_t* row = dst + (size_t)y * w;
        int64_t u = ru, v = rv;
        int x = 0;
#ifdef __SSE2__
        if (lanes && w >= 8) {
            alignas(16) int32_t lu[4], lv[4];
            for (int k = 0; k < 4; k++) {
                lu[k] = (int32_t)u;
                lv[k] = (int32_t)v;
                u = step_pos(u, sux, w16);
                v = step_pos(v, svx, h16);
            }
            __m128i uv = _mm_load_si128((const __m128i*)lu), vv = _mm_load_si128((const __m128i*)lv);
            for (; x + 4 <= w; x += 4) {
                const __m128i at = _mm_add_epi32(_mm_madd_epi16(_mm_srli_epi32(vv, 16), pwl), _mm_srli_epi32(uv, 16));
                alignas(16) int32_t o[4];
                _mm_store_si128((__m128i*)o, at);
                _mm_storeu_si128((__m128i*)(row + x),
                                 _mm_setr_epi32((int)px[o[0]], (int)px[o[1]], (int)px[o[2]], (int)px[o[3]]));
                uv = _mm_add_epi32(uv, u4);
                vv = _mm_add_epi32(vv, v4);
                uv = _mm_sub_epi32(uv, _mm_and_si128(_mm_cmpgt_epi32(uv, wl), wn));
                vv = _mm_sub_epi32(vv, _mm_and_si128(_mm_cmpgt_epi32(vv, hl), hn));
            }
            u = _mm_cvtsi128_si32(uv);
            v = _mm_cvtsi128_si32(vv);
        }
#endif
        for (; x < w; x++) {
            row[x] = px[(size_t)(v >> 16) * pw + (size_t)(u >> 16)];
            u = step_pos(u, sux, w16);
            v = step_pos(v, svx, h16);
        }
        ru = step_pos(ru, suy, w16);
        rv = step_pos(rv, svy, h16);
    }
}

void img_rotozoom_wrap(uint32_t* dst, const picture* pic, int cx, int cy, float angle, float zoom)
{
    img_rotozoom_walk wk;
    if (img_rotozoom_begin(&wk, pic, cx, cy, angle, zoom))
        img_rotozoom_rows(&wk, dst, 0, wk.h);
}
