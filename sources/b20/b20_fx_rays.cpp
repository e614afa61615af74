// b20 effect 7: a burst of 32 curled white rays from a circle about the
// centre, each ending in a yellow ring; the burst turns one way or the other
// and flickers away over 64 steps.
#include <emmintrin.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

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
// gives each term exactly; the alpha bytes stay.
static void mix_square(uint32_t* p, size_t w, uint32_t colour, uint32_t a00, uint32_t a10, uint32_t a01,
                       uint32_t a11)
{
    const __m128i zero = _mm_setzero_si128(), alpha = _mm_set1_epi32((int)0xFF000000u);
    const __m128i c16 = _mm_unpacklo_epi8(_mm_set1_epi32((int)colour), zero);
    const __m128i top = _mm_loadl_epi64((const __m128i*)p), bottom = _mm_loadl_epi64((const __m128i*)(p + w));
    const __m128i put0 = _mm_setr_epi16((short)a00, (short)a00, (short)a00, (short)a00, (short)a10, (short)a10,
                                        (short)a10, (short)a10);
    const __m128i put1 = _mm_setr_epi16((short)a01, (short)a01, (short)a01, (short)a01, (short)a11, (short)a11,
                                        (short)a11, (short)a11);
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

void src_b20_draw_ray(const src_b20_state* st, uint32_t* frame, float a0, float k, float len, float r0,
                      const uint8_t* colour)
{
    const int32_t w = frame_width, h = frame_height, ring = h / 120;
    const double cx = st->centre_x, cy = st->centre_y;
    const uint32_t value = (uint32_t)colour[0] << 16 | (uint32_t)colour[1] << 8 | colour[2];
    // Past the farthest corner (and a ring's width) a point lands nowhere in
    // the frame, and neither does the ring after it: the walk ends there.
    // This also ends rays so long that r + 0.2 no longer changes r.
    const double far_x = std::max(cx, w - cx), far_y = std::max(cy, h - cy);
    const float reach = (float)(std::sqrt(far_x * far_x + far_y * far_y) + ring);
    float r = r0, a = a0;
    const float end = r0 + len;
    while (r < end) {
        if (r > reach)
            return;
        // One call for both: the C library gives the same values as sin
        // and cos, and reduces the angle once.
        double sa, ca;
        sincos((double)a, &sa, &ca);
        const float x = (float)(cx + sa * r), y = (float)(cy + ca * r);
        const int32_t ix = engine_trunc32(x), iy = engine_trunc32(y);
        const int32_t ix1 = engine_trunc32(x + 1.0f), iy1 = engine_trunc32(y + 1.0f);
        const bool in_x = gfx_in_clip(ix, gfx_clip_y0) || gfx_in_clip(ix1, gfx_clip_y0);
        const bool in_y = gfx_in_clip(gfx_clip_x0, iy) || gfx_in_clip(gfx_clip_x0, iy1);
        // A pixel of the square is in the clip only if one of its columns and
        // one of its rows are: a square wholly outside mixes nothing.
        if (in_x && in_y) {
            const float fx = x - (float)ix, fy = y - (float)iy;
            const uint8_t a00 = (uint8_t)engine_trunc32((1 - fx) * 127 * (1 - fy)),
                          a10 = (uint8_t)engine_trunc32(fx * 127 * (1 - fy)),
                          a01 = (uint8_t)engine_trunc32((1 - fx) * 127 * fy),
                          a11 = (uint8_t)engine_trunc32(fx * 127 * fy);
            if (ix1 == ix + 1 && iy1 == iy + 1 && gfx_in_clip(ix, iy) && gfx_in_clip(ix1, iy1)) {
                // The whole 2 x 2 square is in the clip: mixed without a check a pixel.
                mix_square(&frame[(size_t)iy * w + ix], (size_t)w, value, a00, a10, a01, a11);
            } else {
                gfx_putpixel_alpha(frame, ix, iy, value, a00);
                gfx_putpixel_alpha(frame, ix1, iy, value, a10);
                gfx_putpixel_alpha(frame, ix, iy1, value, a01);
                gfx_putpixel_alpha(frame, ix1, iy1, value, a11);
            }
        }
        src_b20_ray_points++;
        r = (float)(r + 0.2);
        a = a + k;
    }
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
