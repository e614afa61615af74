// b20 effect 7: a burst of 32 curled white rays from a circle about the
// centre, each ending in a yellow ring; the burst turns one way or the other
// and flickers away over 64 steps.
#include <emmintrin.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <numbers>

#include "app/engine_state.h"
#include "app/engine_trunc.h"
#include "gfx/gfx_circle.h"
#include "gfx/gfx_circle_octant.h"
#include "gfx/gfx_clip.h"
#include "gfx/gfx_fill.h"
#include "gfx/gfx_pixel.h"
#include "platform/plat_rand.h"
#include "sources/b20/b20_fx.h"

int32_t src_b20_e7_fade;
int32_t src_b20_e7_bursts;
float src_b20_e7_radius;
int64_t src_b20_ray_points;

// The 2 x 2 square at p (rows w apart) mixed as gfx_mix_pixel mixes each
// pixel with shift 8, put a and keep 255 - a: every 16-bit lane holds a
// byte times a weight (at most 255 x 255), so one multiply and shift a lane
// gives each term exactly; the alpha bytes stay. The weights a00, a10, a01,
// a11 (bytes) are the 32-bit lanes of put.
static void mix_square(uint32_t* p, size_t w, uint32_t colour, __m128i put)
{
    const __m128i zero = _mm_setzero_si128(), alpha = _mm_set1_epi32((int)0xFF000000u);
    const __m128i c16 = _mm_unpacklo_epi8(_mm_set1_epi32((int)colour), zero);
    const __m128i top = _mm_loadl_epi64((const __m128i*)p), bottom = _mm_loadl_epi64((const __m128i*)(p + w));
    // Each weight in four 16-bit lanes: a00 a00 a10 a10 a01 a01 a11 a11,
    // then a00 x 4 a10 x 4 for the top row and a01 x 4 a11 x 4 below.
    const __m128i pairs = _mm_unpacklo_epi16(_mm_packs_epi32(put, put), _mm_packs_epi32(put, put));
    const __m128i put0 = _mm_unpacklo_epi32(pairs, pairs), put1 = _mm_unpackhi_epi32(pairs, pairs);
    const __m128i full = _mm_set1_epi16(255);
    const auto mix = [&](__m128i d, __m128i put) {
        const __m128i d16 = _mm_unpacklo_epi8(d, zero);
        const __m128i sum = _mm_add_epi16(_mm_srli_epi16(_mm_mullo_epi16(c16, put), 8),
                                          _mm_srli_epi16(_mm_mullo_epi16(d16, _mm_sub_epi16(full, put)), 8));
        const __m128i out = _mm_packus_epi16(sum, zero);
        return _mm_or_si128(_mm_andnot_si128(alpha, out), _mm_and_si128(d, alpha));
    };
    _mm_storel_epi64((__m128i*)p, mix(top, put0));
    _mm_storel_epi64((__m128i*)(p + w), mix(bottom, put1));
}

// Sines and cosines of j pi / 128 for j = 0..255, from the C library once.
struct turn_table {
    double s[256], c[256];
    turn_table()
    {
        for (int32_t j = 0; j < 256; j++) {
            s[j] = sin(j * (std::numbers::pi / 128));
            c[j] = cos(j * (std::numbers::pi / 128));
        }
    }
};
static const turn_table turns;

struct sine_cosine {
    double s, c;
};

// Sine and cosine of a, |a| <= 1e4, within 1e-11 of the true values: a is
// q pi / 128 + t for the nearest whole q (pi / 128 in two parts, the first
// of 31 bits so that q times it is exact), |t| <= pi / 256, whose sine and
// cosine are their series to the third and fourth powers (at most 3e-12
// off); the table gives those of q pi / 128, and the sum of the angles
// gives a's. Plain arithmetic and one table row: no call.
[[gnu::always_inline]] static inline sine_cosine quick_sincos(double a)
{
    // Adding 1.5 x 2^52 rounds to a whole number: q is the sum less that,
    // and the sum's low bits are q's.
    const double rounded = a * (128 / std::numbers::pi) + 0x1.8p52;
    const double q = rounded - 0x1.8p52;
    const double t = (a - q * (1.57079632673412561417e+00 / 64)) - q * (6.07710050650619224932e-11 / 64);
    const double z = t * t;
    const double st = t - t * z * (1.0 / 6);
    const double ct = 1.0 + z * (-0.5 + z * (1.0 / 24));
    const uint64_t j = std::bit_cast<uint64_t>(rounded) & 255;
    const double sj = turns.s[j], cj = turns.c[j];
    return {sj * ct + cj * st, cj * ct - sj * st};
}

// A ray point's coordinate: the centre's plus the sine (or cosine) times r,
// rounded to float.
[[gnu::always_inline]] static inline float ray_coordinate(double centre, double sine, float r)
{
    return (float)(centre + sine * r);
}

[[gnu::always_inline]] static inline bool same_bits(float u, float v)
{
    return std::bit_cast<uint32_t>(u) == std::bit_cast<uint32_t>(v);
}

struct ray_place {
    float x, y;
    bool quick;
};

// The library's path, kept out of line: it is rarely taken.
[[gnu::noinline]] static ray_place library_point(double cx, double cy, float a, float r)
{
    // One call for both: the C library gives the same values as sin and
    // cos, and reduces the angle once.
    double sa, ca;
    sincos((double)a, &sa, &ca);
    return {ray_coordinate(cx, sa, r), ray_coordinate(cy, ca, r), false};
}

// The point at angle a and radius r, exactly as the library's sine and
// cosine place it. Those differ from the quick ones by less than 1e-11
// each, and a coordinate only grows (or only shrinks) with its sine, every
// step rounding the same way; so when the sines 1e-10 either side give one
// float, the library's sine gives it too. Otherwise (a coordinate within
// about 1e-10 r of a rounding edge), or for an angle out of the quick
// range, the library is asked.
[[gnu::always_inline]] static inline ray_place place_point(double cx, double cy, float a, float r)
{
    constexpr double slack = 1e-10;
    if (a >= -1e4f && a <= 1e4f) {
        const sine_cosine q = quick_sincos((double)a);
        const float x_lo = ray_coordinate(cx, q.s - slack, r), x_hi = ray_coordinate(cx, q.s + slack, r);
        const float y_lo = ray_coordinate(cy, q.c - slack, r), y_hi = ray_coordinate(cy, q.c + slack, r);
        if (same_bits(x_lo, x_hi) && same_bits(y_lo, y_hi))
            return {x_lo, y_lo, true};
    }
    return library_point(cx, cy, a, r);
}

bool src_b20_ray_point(double cx, double cy, float a, float r, float* x, float* y)
{
    const ray_place p = place_point(cx, cy, a, r);
    *x = p.x;
    *y = p.y;
    return p.quick;
}

void src_b20_draw_ray(const src_b20_state* st, uint32_t* frame, float a0, float k, float len, float r0,
                      const uint8_t* colour)
{
    const int32_t w = frame_width, h = frame_height, ring = h / 120;
    // The clip as gfx_in_clip reads it, held here: the frame's stores could
    // otherwise make every point load it again.
    const int64_t x0 = gfx_clip_x0, y0 = gfx_clip_y0;
    const auto in_columns = [&](int64_t x) { return x >= x0 && x < w; };
    const auto in_rows = [&](int64_t y) { return y >= y0 && y < h; };
    const double cx = st->centre_x, cy = st->centre_y;
    const uint32_t value = (uint32_t)colour[0] << 16 | (uint32_t)colour[1] << 8 | colour[2];
    // Past the farthest corner (and a ring's width) a point lands nowhere in
    // the frame, and neither does the ring after it: the walk ends there.
    // This also ends rays so long that r + 0.2 no longer changes r.
    const double far_x = std::max(cx, w - cx), far_y = std::max(cy, h - cy);
    const float reach = (float)(std::sqrt(far_x * far_x + far_y * far_y) + ring);
    float r = r0, a = a0;
    const float end = r0 + len;
    int64_t points = 0;
    while (r < end) {
        if (r > reach) {
            src_b20_ray_points += points;
            return;
        }
        const ray_place p = place_point(cx, cy, a, r);
        // x, y, x + 1, y + 1 cut toward zero four at a time: the conversion
        // gives INT32_MIN for NaN and out of range, as engine_trunc32 does.
        const __m128 pos = _mm_setr_ps(p.x, p.y, p.x + 1.0f, p.y + 1.0f);
        const __m128i cut = _mm_cvttps_epi32(pos);
        const int32_t ix = _mm_cvtsi128_si32(cut), iy = _mm_cvtsi128_si32(_mm_shuffle_epi32(cut, 1));
        const int32_t ix1 = _mm_cvtsi128_si32(_mm_shuffle_epi32(cut, 2)),
                      iy1 = _mm_cvtsi128_si32(_mm_shuffle_epi32(cut, 3));
        // A pixel of the square is in the clip only if one of its columns and
        // one of its rows are: a square wholly outside mixes nothing.
        if ((in_columns(ix) || in_columns(ix1)) && (in_rows(iy) || in_rows(iy1))) {
            // The weights (1 - fx) 127 (1 - fy), fx 127 (1 - fy), (1 - fx) 127 fy
            // and fx 127 fy, each the same float products in its own lane,
            // cut toward zero and kept to their low byte.
            const __m128 f = _mm_sub_ps(pos, _mm_cvtepi32_ps(cut));
            const __m128 one = _mm_set1_ps(1.0f), fx = _mm_shuffle_ps(f, f, 0x00), fy = _mm_shuffle_ps(f, f, 0x55);
            const __m128 columns = _mm_mul_ps(_mm_unpacklo_ps(_mm_sub_ps(one, fx), fx), _mm_set1_ps(127.0f));
            const __m128 rows = _mm_movelh_ps(_mm_sub_ps(one, fy), fy);
            const __m128i put = _mm_and_si128(_mm_cvttps_epi32(_mm_mul_ps(columns, rows)), _mm_set1_epi32(255));
            if (ix1 == ix + 1 && iy1 == iy + 1 && in_columns(ix) && in_rows(iy) && in_columns(ix1) && in_rows(iy1)) {
                // The whole 2 x 2 square is in the clip: mixed without a check a pixel.
                mix_square(&frame[(size_t)iy * w + ix], (size_t)w, value, put);
            } else {
                gfx_putpixel_alpha(frame, ix, iy, value, (uint8_t)_mm_cvtsi128_si32(put));
                gfx_putpixel_alpha(frame, ix1, iy, value, (uint8_t)_mm_cvtsi128_si32(_mm_shuffle_epi32(put, 1)));
                gfx_putpixel_alpha(frame, ix, iy1, value, (uint8_t)_mm_cvtsi128_si32(_mm_shuffle_epi32(put, 2)));
                gfx_putpixel_alpha(frame, ix1, iy1, value, (uint8_t)_mm_cvtsi128_si32(_mm_shuffle_epi32(put, 3)));
            }
        }
        points++;
        r = (float)(r + 0.2);
        a = a + k;
    }
    src_b20_ray_points += points;
    const float rb = r + (float)ring, ab = a + 20 * k;
    const uint8_t ring_colour[3] = {colour[0], colour[1], 0};
    gfx_circle_aa(frame, engine_trunc32(cx + sin((double)ab) * rb), engine_trunc32(cy + cos((double)ab) * rb), ring,
                  ring_colour, 255);
}

int32_t src_b20_fx_rays(src_b20_state* st, uint32_t* frame, int32_t trigger, int32_t n, int32_t size)
{
    const int32_t h = frame_height;
    if (trigger && src_b20_e7_fade < 32) {
        float phase[8], speed[4];
        for (float& f : phase)
            f = (float)(crt_rand() % 256) / 512.0f;
        for (float& s : speed)
            s = (float)((double)((float)(crt_rand() % 128) / 3200.0f) - 0.02);
        const float spin = src_b20_e7_bursts % 2 ? -0.005f : 0.005f;
        for (int32_t i = 0; i < B20_RAYS; i++) {
            src_b20_ray& ray = st->rays[i];
            ray.angle = (float)(i * 0.1963495408125);
            ray.spin = spin;
            ray.phase = phase[i % 8];
            ray.phase_speed = speed[i % 4];
            ray.length_factor = (float)(crt_rand() % 50 + 80);
        }
        src_b20_e7_bursts++;
        src_b20_e7_radius = (float)(h / 8);
        src_b20_e7_fade = 256;
    }
    if (n > 0) {
        src_b20_e7_fade = (int32_t)std::max<int64_t>(0, (int64_t)src_b20_e7_fade - 4 * (int64_t)n);
        for (src_b20_ray& ray : st->rays)
            for (int32_t i = 0; i < n; i++) {
                ray.angle += ray.spin;
                ray.phase += ray.phase_speed;
            }
    }
    gfx_circle_aa_random(frame, st->centre_x, st->centre_y, engine_trunc32(src_b20_e7_radius), src_b20_e7_fade,
                         src_b20_white, 255);
    const int32_t divisor = (500 * h) / 480;
    const float fixed = (float)((64 * h) / 480);
    for (const src_b20_ray& ray : st->rays) {
        if (crt_rand() % 255 >= src_b20_e7_fade)
            continue;
        const float k = (float)(sin((double)ray.phase) / divisor);
        const float len = (float)h * (ray.length_factor * (float)size / 112.0f) / 480.0f + fixed;
        src_b20_draw_ray(st, frame, ray.angle, k, len, src_b20_e7_radius, src_b20_white);
    }
    return src_b20_e7_fade != 0;
}
