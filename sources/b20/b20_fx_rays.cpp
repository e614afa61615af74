// b20 effect 7: a burst of 32 curled white rays from a circle about the
// centre, each ending in a yellow ring; the burst turns one way or the other
// and flickers away over 64 steps.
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
        const float fx = x - (float)ix, fy = y - (float)iy;
        const uint8_t a00 = (uint8_t)engine_trunc32((1 - fx) * 127 * (1 - fy)),
                      a10 = (uint8_t)engine_trunc32(fx * 127 * (1 - fy)),
                      a01 = (uint8_t)engine_trunc32((1 - fx) * 127 * fy), a11 = (uint8_t)engine_trunc32(fx * 127 * fy);
        if (ix1 == ix + 1 && iy1 == iy + 1 && gfx_in_clip(ix, iy) && gfx_in_clip(ix1, iy1)) {
            // The whole 2 x 2 square is in the clip: mixed without a check a pixel.
            uint32_t* p = &frame[(size_t)iy * w + ix];
            gfx_mix_pixel(p, value, a00, 255u - a00, 8);
            gfx_mix_pixel(p + 1, value, a10, 255u - a10, 8);
            gfx_mix_pixel(p + w, value, a01, 255u - a01, 8);
            gfx_mix_pixel(p + w + 1, value, a11, 255u - a11, 8);
        } else {
            gfx_putpixel_alpha(frame, ix, iy, value, a00);
            gfx_putpixel_alpha(frame, ix1, iy, value, a10);
            gfx_putpixel_alpha(frame, ix, iy1, value, a01);
            gfx_putpixel_alpha(frame, ix1, iy1, value, a11);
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
