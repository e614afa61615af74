// The needlewood tick: moves the current scene's pins (and links) from the
// scene time, the frame's elapsed time, the engine time and, in the spectrum
// scene, the audio spectrum; then refreshes the faces' centres and normals.
// Runs on the engine thread before the frame's renders, so it takes no lock.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "app/engine_numeric.h"
#include "app/engine_state.h"
#include "app/engine_trunc.h"
#include "sources/frame/src_frame.h"
#include "sources/pin_scenes/nw_frame.h"
#include "sources/pin_scenes/nw_steps.h"

namespace {

// The times of one tick: now, the scene time t (its 32-bit difference) and t
// as a float.
struct nw_times {
    int32_t now;
    int32_t t;
    float tf;
    // A double, so each camera and angle step is worked out in double and cut to float once, at
    // the store.
    double dt;
};

// The ripple's waves travel across the screen: their counters read where
// the previous frame saw each pin.
void ripple(nw_state* st, const nw_times& k)
{
    const int32_t s = NW_SCENE_RIPPLE;
    st->cam_z = (float)((double)st->cam_z - 0.4 * k.dt);
    st->cam_x = (float)((double)st->cam_x + 0.1 * k.dt);
    // The time past 4500 ms is divided by a number that shrinks from 25 to 5: 2000 / 20 = 100 at t
    // = 6500, 8000 / 5 = 1600 at t = 12500, linear from there. Up to 4500 ms the stored amplitude
    // is used as it stands.
    if (k.t > 4500) {
        const double u = (double)k.t - 4500.0;
        nw_ripple_amp = (float)(u / std::max(5.0, 25.0 - u / 400.0));
    }
    const double amp = nw_ripple_amp;
    // The waves run on the engine time, not on k.t, so a new scene start does not set them back;
    // 64 bits keep this and the sums below from overflowing.
    const int64_t base = (int64_t)k.now - 15000;
    for (nw_pin& p : nw_pins) {
        p.pos_x = p.home_x[s];
        p.pos_y = p.home_y[s];
        const int64_t c1 = engine_trunc32(p.view_x / 7.0f) + base;
        const int64_t c2 = engine_trunc32(p.view_y / 6.0f) + base;
        const int64_t c3 = engine_trunc32((p.view_x + p.view_y) / 6.0f) + base;
        float z = 0.0f;
        z = (float)(z + sin(src_wave_angle(c1, 4000)) * amp);
        z = (float)(z + sin(src_wave_angle(c2, 5000)) * amp);
        z = (float)(z + sin(src_wave_angle(c3, 8000)) * amp);
        p.pos_z = z;
    }
}

void burst(nw_state* st, const nw_times& k)
{
    const int32_t s = NW_SCENE_BURST;
    const float tf = k.tf;
    st->rot_y = (float)(st->rot_y + k.dt * (0.0005 + 0.00035 * sinf(tf / 1400.0f)));
    st->rot_x = (float)(st->rot_x + k.dt * (0.0003 + 0.00013 * cosf(tf / 900.0f)));
    st->rot_z = (float)(st->rot_z + k.dt * (0.000175 + 0.0001 * sinf(tf / 1250.0f)));
    // Moves at the speed from before this tick's slowing. From the preset's 8.0 the speed reaches
    // 0 after about 7273 ms (8 / 0.0011); the limits stop y at 0 and keep the speed from turning
    // negative.
    st->cam_y = (float)std::min(0.0, (double)st->cam_y + k.dt * st->speed);
    st->speed = (float)std::max(0.0, (double)st->speed - k.dt * 0.0011);

    float g = 1.0f;
    st->cam_z = -14000.0f;
    if (k.t > 7000) {
        // At t = 9200, u is 2200: g is 2, cam_z about -23839 and the fill level 220, which stays
        // at 255 from u = 2550. The product below is in double because 20 * u * u outgrows 32 bits
        // once u passes 10362.
        const int32_t u = (int32_t)((int64_t)k.t - 7000);
        g = (float)std::abs(u) / 2200.0f + 1.0f;
        st->cam_z = (float)(-14000.0 - sqrt(20.0 * (double)u * (double)u));
        st->fill_level = std::min(255, u / 10);
    }
    float dx = 0.0f, dy = 0.0f, dz = 0.0f;
    if (k.t > 7000) {
        const float kk = (tf - 7000.0f) / 50.0f;
        dx = sinf(tf / ((tf - 7000.0f) / 4000.0f + 170.0f)) * kk;
        dy = cosf(tf / ((tf - 7000.0f) / 5000.0f + 220.0f)) * kk;
        dz = (float)(sin((double)tf * 150.5) * kk);
    }
    // The waves get tighter and stronger with time: w falls from 70 to 24 at 23000 ms, a from 8 to
    // 4 at 20000 ms, which doubles the swing of f1 and f2 from 1/8 to 1/4.
    const float w = std::max(24.0f, 70.0f - tf / 500.0f);
    const float a = std::max(4.0f, 8.0f - tf / 5000.0f);
    const float at = fabsf(tf);
    for (nw_pin& p : nw_pins) {
        const float f1 = sinf((float)p.phase_a[s] / w + at / 700.0f) / a + 1.0f;
        const float f2 = sinf((float)p.phase_b[s] / w + at / 1200.0f) / a + 1.0f;
        const float m = g * f1 * f2;
        p.pos_x = p.home_x[s] * m + dx;
        p.pos_y = p.home_y[s] * m + dy;
        p.pos_z = p.home_z[s] * m + dz;
    }
}

void plane(const nw_state* st, const nw_times& k)
{
    const int32_t s = NW_SCENE_PLANE;
    const int64_t since_fade = (int64_t)k.t - st->fade_time;
    for (int32_t i = 0; i < NW_PINS; i++) {
        nw_pin& p = nw_pins[i];
        // Pin i runs i / 30 ms ahead of pin 0, at most about 68 ms. For pin 0, a fade 2000 ms old
        // gives 2.0; before the fade, type 0 closes in from 1.3 to 1.0 in 600 ms and other types
        // stay at home.
        double f = 1.0;
        if (since_fade >= 0)
            f = 1.0 + ((double)i / 30.0 + (double)since_fade) / 2000.0;
        else if (st->type == 0)
            f = std::max(1.0, 1.3 - ((double)i / 30.0 + k.t) / 2000.0);
        p.pos_x = (float)(p.home_x[s] * f);
        p.pos_y = (float)(p.home_y[s] * f);
        p.pos_z = p.home_z[s];
    }
}

// A range this small counts as a flat spectrum: its pins stay at home, flat.
#define NW_FLAT_RANGE 1e-6f

void spectrum(nw_state* st, const nw_times& k)
{
    const int32_t s = NW_SCENE_SPECTRUM;
    st->cam_z = (float)((double)st->cam_z + 0.11 * k.dt);
    const float* level = engine_spectrum();
    float lo = 0.0f, hi = 0.0f, range = 0.0f;
    engine_spectrum_range(&lo, &hi, &range);
    // The negated test also catches a range that is not a number; this has to come before the
    // division by range.
    if (!(range >= NW_FLAT_RANGE) || !std::isfinite(range)) {
        for (nw_pin& p : nw_pins) {
            p.pos_x = p.home_x[s];
            p.pos_y = p.home_y[s];
            p.pos_z = 0.0f;
        }
        return;
    }
    const float norm = 512.0f / range, amp = norm / 512.0f;
    for (int32_t i = 0; i < NW_PINS; i++) {
        nw_pin& p = nw_pins[i];
        const float angle = (level[i % ENGINE_SPECTRUM_RANGE_LEVELS] - lo) * 10000.0f;
        p.pos_x = p.home_x[s] + sinf(angle) * amp;
        p.pos_y = p.home_y[s] + cosf(angle) * amp;
        // One level per 32 units from the centre, measured after the pin's shift; the mask keeps
        // the index in 0..255, so at 8192 units it starts again at 0.
        const int32_t j = engine_trunc32(sqrtf(p.pos_x * p.pos_x + p.pos_y * p.pos_y) / 32.0f) & 255;
        p.pos_z = level[j] * norm / 10.0f;
    }
}

void growth(nw_state* st, const nw_times& k)
{
    const int32_t s = NW_SCENE_GROWTH;
    const float tf = k.tf;
    // The constant outweighs the sine in each rate, so the turn never reverses: this one stays
    // between -0.00065 and -0.00015 per ms.
    st->rot_y = (float)(st->rot_y + k.dt * (-0.0004 - 0.00025 * sinf(tf / 1400.0f)));
    st->rot_x = (float)(st->rot_x + k.dt * (-0.0002 - 0.00007 * cosf(tf / 900.0f)));
    st->rot_z = (float)(st->rot_z + k.dt * (-0.000075 - 0.00005 * sinf(tf / 1250.0f)));
    const float size = std::min(1.5f, tf / 3000.0f + 0.5f);
    const float at = fabsf(tf);
    for (nw_pin& p : nw_pins) {
        const float f1 = sinf((float)p.phase_a[s] / 16.0f + at / 700.0f) / 4.0f + 1.0f;
        const float f2 = sinf((float)p.phase_b[s] / 16.0f + at / 1200.0f) / 4.0f + 1.0f;
        const float m = size * f1 * f2;
        p.pos_x = p.home_x[s] * m;
        p.pos_y = p.home_y[s] * m;
        p.pos_z = p.home_z[s] * m;
    }
}

void copy_links(int32_t s)
{
    for (nw_link& l : nw_links) {
        l.pos_x = l.home_x[s];
        l.pos_y = l.home_y[s];
        l.pos_z = l.home_z[s];
    }
}

}  // namespace

void nw_tick(nw_state* st, uint8_t dt)
{
    const int32_t s = st->scene;
    // The scene indexes the per-scene arrays, so a bad one has to leave before any use.
    if (s < 0 || s >= NW_SCENES)
        return;
    nw_times k;
    k.now = engine_time_ms;
    // Unsigned, so the difference survives the clock's wrap: a start 16 ms before it and a now 16
    // ms after it give 32.
    k.t = (int32_t)((uint32_t)k.now - (uint32_t)st->scene_start);
    k.tf = (float)k.t;
    k.dt = dt;
    switch (s) {
    case NW_SCENE_RIPPLE:
        ripple(st, k);
        break;
    case NW_SCENE_BURST:
        burst(st, k);
        break;
    case NW_SCENE_PLANE:
        plane(st, k);
        return;   // no faces, links left alone
    case NW_SCENE_SPECTRUM:
        spectrum(st, k);
        nw_refresh_faces(s);
        return;   // links left alone
    default:
        growth(st, k);
        break;
    }
    // After the move, since centres and normals are taken from the positions just written.
    nw_refresh_faces(s);
    copy_links(s);
}
