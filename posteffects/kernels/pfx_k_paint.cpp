#include "posteffects/kernels/pfx_k_paint.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iterator>
#include <memory>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "app/engine_state.h"
#include "app/engine_trunc.h"
#include "gfx/gfx_circle_octant.h"
#include "gfx/gfx_fill.h"
#include "gfx/gfx_line.h"
#include "platform/plat_rand.h"
#include "r3d/model3d.h"
#include "r3d/r3d_tri_flat.h"

namespace {

// Candidates of one sweep at most: ten full turns (a longer arc only tests
// the same angles again).
const int PAINT_SWEEP_MAX = 2000;
// The step between the angles of a sweep, radians (1.8 degrees).
const double PAINT_ANGLE_STEP = 0.031415926;

// Sines and cosines of the sweep angles for one start angle and arc: row t
// holds the angles of a sweep that starts t degrees past the start angle,
// stepped as the sweep steps them. Sweeps that start further on, or have
// more angles than a row holds, work out their angles as they go.
const int32_t PAINT_TABLE_STARTS = 360;
const int32_t PAINT_TABLE_ANGLES = 224;   // a little over a full turn

struct paint_angles {
    float a_start = 0;
    double arc = 0;
    bool keyed = false;
    int16_t count[PAINT_TABLE_STARTS];   // angles of row t; -1 not made yet, -2 too many
    double sc[PAINT_TABLE_STARTS][PAINT_TABLE_ANGLES][2];   // sin, cos
};

// The start angle and the arc in radians, as a call works them out.
float paint_start_radians(int32_t angle_start)
{
    return (float)(angle_start * 6.283185306 / 360);
}

double paint_arc_radians(int32_t arc_length)
{
    return arc_length * 2 * 3.141592653 / 360;
}

// The first angle of the sweep that starts t degrees past a_start, and the
// end of its arc.
void paint_sweep_ends(float a_start, double arc, int32_t t, float* a0, float* a1)
{
    *a0 = (float)(t * 6.283185306 / 360 + a_start);
    *a1 = (float)(arc + *a0);
}

// The angle after a, or false when the arc ends before it (or the step is
// lost in a large angle).
bool paint_next_angle(float a, float a1, float* next)
{
    *next = (float)(a + PAINT_ANGLE_STEP);
    return *next < a1 && *next > a;
}

// Makes row t of the table for its start angle and arc.
void paint_make_row(paint_angles* tab, int32_t t)
{
    float a, a1;
    paint_sweep_ends(tab->a_start, tab->arc, t, &a, &a1);
    int32_t n = 0;
    if (a1 > a)
        for (;;) {
            if (n == PAINT_TABLE_ANGLES) {
                n = -2;
                break;
            }
            tab->sc[t][n][0] = sin((double)a);
            tab->sc[t][n][1] = cos((double)a);
            n++;
            float next;
            if (n == PAINT_SWEEP_MAX || !paint_next_angle(a, a1, &next))
                break;
            a = next;
        }
    tab->count[t] = (int16_t)n;
}

// The table of a whole turn from angle 0, the one every caller asks for:
// made whole at start-up and only read after that, so render workers share
// it and no frame touches it first.
const paint_angles* paint_turn_make()
{
    static paint_angles tab;   // static storage: no allocation
    tab.a_start = paint_start_radians(0);
    tab.arc = paint_arc_radians(360);
    tab.keyed = true;
    for (int32_t t = 0; t < PAINT_TABLE_STARTS; t++)
        paint_make_row(&tab, t);
    return &tab;
}
const paint_angles* paint_turn_table()
{
    static const paint_angles* const tab = paint_turn_make();
    return tab;
}
const paint_angles* const paint_turn_at_start = paint_turn_table();

// Any other start angle and arc: a table per thread, its rows made on first
// use and emptied when a call's angles differ from the last call's there.
thread_local std::unique_ptr<paint_angles> paint_table;

struct paint_call {
    uint32_t* target;
    const uint32_t* source;
    int32_t w, h;
    int32_t similar;
    int32_t r_first, r_last;   // distances searched
    int32_t angle_rand;
    float a_start;
    double arc;
    paint_angles* angles;   // null: the whole-turn table
    const paint_angles* turn;
    int64_t probes_left;    // candidates the call may still test
    bool spent;             // a candidate was refused: the call ends
};

struct paint_point {
    int32_t x, y;
};

// The calling thread's table for the call's angles, emptied when they
// differ from the last call's; null for the whole-turn table.
paint_angles* paint_angles_for(float a_start, double arc)
{
    const paint_angles* turn = paint_turn_table();
    if (a_start == turn->a_start && arc == turn->arc)
        return nullptr;
    if (!paint_table)
        paint_table.reset(new paint_angles);
    paint_angles* t = paint_table.get();
    if (!t->keyed || t->a_start != a_start || t->arc != arc) {
        t->a_start = a_start;
        t->arc = arc;
        t->keyed = true;
        std::fill(std::begin(t->count), std::end(t->count), (int16_t)-1);
    }
    return t;
}

// Row t of the call's table, made when it is first asked for; null when the
// sweep is not kept there.
const paint_angles* paint_row(const paint_call& c, int32_t t)
{
    if (t >= PAINT_TABLE_STARTS)
        return nullptr;
    const paint_angles* tab = c.turn;
    if (c.angles) {
        if (c.angles->count[t] == -1)
            paint_make_row(c.angles, t);
        tab = c.angles;
    }
    return tab->count[t] == -2 ? nullptr : tab;
}

bool similar(uint32_t p, const uint8_t* q, int32_t limit)
{
    for (int b = 0; b < 3; b++)
        if (std::abs((int32_t)((p >> (8 * b)) & 0xFF) - (int32_t)q[b]) > limit)
            return false;
    return true;
}

// One candidate at distance r and the angle whose sine and cosine are
// given: -1 outside the frame, 1 when it is like the reference, else 0.
int paint_probe(const paint_call& c, paint_point v, int32_t r, double sn, double cs, const uint8_t* ref,
                paint_point* found)
{
    const int32_t px = (int32_t)(v.x + r * sn);
    const int32_t py = (int32_t)(v.y + r * cs);
    if ((uint32_t)px >= (uint32_t)c.w || (uint32_t)py >= (uint32_t)c.h)
        return -1;
    if (!similar(c.source[(size_t)py * c.w + px], ref, c.similar))
        return 0;
    *found = {px, py};
    return 1;
}

// The candidates 0..end-1 of a sweep whose circle lies wholly in the frame:
// 1 with *n the first one like the reference, else 0 with *n = end.
int paint_sweep_inside(const paint_call& c, paint_point v, int32_t r, const double (*sc)[2], int32_t end,
                       const uint8_t* ref, int32_t* n, paint_point* found)
{
    const double vx = v.x, vy = v.y, rd = r;
    int32_t i = 0;
#if defined(__SSE2__)
    // Four candidates at a time: their bytes' distances from the reference
    // past the limit, in one go.
    if (c.similar >= 0 && c.similar <= 255) {
        const __m128i want = _mm_set1_epi32((int)(ref[0] | (uint32_t)ref[1] << 8 | (uint32_t)ref[2] << 16));
        const __m128i limit = _mm_set1_epi8((char)(uint8_t)c.similar);
        const __m128i colour = _mm_set1_epi32(0x00FFFFFF);
        for (; i + 4 <= end; i += 4) {
            int32_t px[4], py[4];
            uint32_t q[4];
            for (int j = 0; j < 4; j++) {
                px[j] = (int32_t)(vx + rd * sc[i + j][0]);
                py[j] = (int32_t)(vy + rd * sc[i + j][1]);
                q[j] = c.source[(size_t)py[j] * c.w + px[j]];
            }
            const __m128i p = _mm_setr_epi32((int)q[0], (int)q[1], (int)q[2], (int)q[3]);
            const __m128i d = _mm_or_si128(_mm_subs_epu8(p, want), _mm_subs_epu8(want, p));
            const __m128i over = _mm_and_si128(_mm_subs_epu8(d, limit), colour);
            const int like = _mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(over, _mm_setzero_si128())));
            if (like) {
                const int j = __builtin_ctz((unsigned)like);
                *n = i + j;
                *found = {px[j], py[j]};
                return 1;
            }
        }
    }
#endif
    for (; i < end; i++) {
        const int32_t px = (int32_t)(vx + rd * sc[i][0]);
        const int32_t py = (int32_t)(vy + rd * sc[i][1]);
        if (similar(c.source[(size_t)py * c.w + px], ref, c.similar)) {
            *n = i;
            *found = {px, py};
            return 1;
        }
    }
    *n = end;
    return 0;
}

// The neighbour search from v against the reference bytes ref (B, G, R);
// it fails when the call's allowance runs out.
bool paint_search(paint_call& c, paint_point v, const uint8_t* ref, paint_point* found)
{
    for (int32_t r = c.r_first; r <= c.r_last; r++) {
        const int32_t t = crt_rand() % c.angle_rand;
        if (const paint_angles* tab = paint_row(c, t)) {
            // The sweep's candidates within the allowance.
            const double(*sc)[2] = tab->sc[t];
            const int32_t count = tab->count[t];
            const int32_t end = c.probes_left < count ? (int32_t)c.probes_left : count;
            int32_t n = 0;
            int k = 0;
            const int32_t ar = std::abs(r);
            if (v.x >= ar && v.y >= ar && c.w - v.x > ar && c.h - v.y > ar) {
                // The whole circle lies in the frame (no candidate lies
                // further than r from v along either axis): only the colours
                // are compared.
                k = paint_sweep_inside(c, v, r, sc, end, ref, &n, found);
            } else {
                for (; n < end; n++) {
                    k = paint_probe(c, v, r, sc[n][0], sc[n][1], ref, found);
                    if (k != 0)
                        break;
                }
            }
            c.probes_left -= k != 0 ? n + 1 : n;
            if (k > 0)
                return true;
            if (k == 0 && end < count) {
                c.spent = true;
                return false;
            }
            continue;
        }
        float a, a1;
        paint_sweep_ends(c.a_start, c.arc, t, &a, &a1);
        if (a1 <= a)
            continue;
        for (int n = 0; n < PAINT_SWEEP_MAX; n++) {
            if (c.probes_left == 0) {
                c.spent = true;
                return false;
            }
            c.probes_left--;
            const int k = paint_probe(c, v, r, sin((double)a), cos((double)a), ref, found);
            if (k > 0)
                return true;
            float next;
            if (k < 0 || !paint_next_angle(a, a1, &next))
                break;
            a = next;
        }
    }
    return false;
}

// The 20 sample parameters 0, 0.05, .. 0.95 of the colour checks, summed in
// single precision.
struct paint_steps {
    float t[20];
    paint_steps()
    {
        float v = 0;
        for (float& x : t) {
            x = v;
            v = (float)(v + 0.05);
        }
    }
};
const paint_steps steps20;

// One sample of a colour check: matches when R, G, B are each within the
// limit of the running colour (R, G, B), which then moves halfway to it.
void paint_sample(const paint_call& c, float fx, float fy, uint8_t* run, int32_t* matches)
{
    const int32_t x = std::clamp((int32_t)fx, 0, c.w - 1), y = std::clamp((int32_t)fy, 0, c.h - 1);
    const uint32_t p = c.source[(size_t)y * c.w + x];
    const uint8_t s[3] = {(uint8_t)(p >> 16), (uint8_t)(p >> 8), (uint8_t)p};
    for (int b = 0; b < 3; b++)
        if (std::abs((int32_t)s[b] - (int32_t)run[b]) > c.similar)
            return;
    for (int b = 0; b < 3; b++)
        run[b] = (uint8_t)((run[b] + s[b]) >> 1);
    (*matches)++;
}

bool paint_check_line(const paint_call& c, paint_point s, paint_point p, uint8_t* run)
{
    int32_t matches = 0;
    for (float t : steps20.t)
        paint_sample(c, (float)s.x + t * (float)(p.x - s.x), (float)s.y + t * (float)(p.y - s.y), run, &matches);
    return matches >= 20 * 75 / 100;
}

bool paint_check_triangle(const paint_call& c, paint_point s, paint_point p1, paint_point p2, uint8_t* run)
{
    int32_t matches = 0;
    for (float t : steps20.t) {
        const float ax = (float)s.x + t * (float)(p1.x - s.x), ay = (float)s.y + t * (float)(p1.y - s.y);
        const float bx = (float)s.x + t * (float)(p2.x - s.x), by = (float)s.y + t * (float)(p2.y - s.y);
        for (float u : steps20.t)
            paint_sample(c, ax + u * (bx - ax), ay + u * (by - ay), run, &matches);
    }
    return matches >= 400 * 90 / 100;
}

void paint_triangle(uint32_t* target, int32_t slot, paint_point a, paint_point b, paint_point d, const uint8_t* rgb)
{
    model3d_vertex v[3];
    const paint_point corners[3] = {a, b, d};
    model3d_face face;
    for (int i = 0; i < 3; i++) {
        v[i].sx = corners[i].x;
        v[i].sy = corners[i].y;
        face.v[i] = &v[i];
    }
    r3d_tri_flat(target, slot, &face, rgb);
}

}  // namespace

int64_t img_paint_strokes(uint32_t* target, int32_t slot, const uint32_t* source, int32_t steps, int32_t walk_steps,
                          int32_t shader, int32_t alfa, int32_t fill, int32_t pixel_start_dist, int32_t pixel_dist,
                          int32_t angle_start, int32_t angle_start_rand, int32_t arc_length, int32_t pixel_similiar,
                          int32_t dist_fade, img_stroke_fn fn, int64_t probe_max)
{
    if (steps < 1 || !target || !source || frame_width < 1 || frame_height < 1)
        return 0;
    paint_call c;
    c.target = target;
    c.source = source;
    c.w = frame_width;
    c.h = frame_height;
    c.similar = pixel_similiar;
    c.angle_rand = std::max(angle_start_rand, 1);
    c.a_start = paint_start_radians(angle_start);
    c.arc = paint_arc_radians(arc_length);
    c.angles = paint_angles_for(c.a_start, c.arc);
    c.turn = paint_turn_table();
    if (probe_max < 0)
        probe_max = PAINT_PROBE_ALLOWANCE;
    c.probes_left = probe_max;
    c.spent = false;
    // Beyond the frame's extent every candidate lies outside: those
    // distances are not searched.
    const int32_t reach = 2 * (c.w + c.h);
    c.r_first = std::clamp(pixel_start_dist, -reach, reach + 1);
    c.r_last = std::clamp(pixel_dist, -reach - 1, reach);
    const int64_t fade = dist_fade;
    const uint8_t outline =
        (uint8_t)engine_trunc32((float)((100 - fade) * alfa / 255) + (float)alfa * (float)dist_fade);
    walk_steps = std::max(walk_steps, 1);
    int64_t retries = 10 * (int64_t)steps;

    // Strokes past the allowance are not drawn.
    for (int32_t k = 0; k < steps && !c.spent;) {
        const int32_t x0 = crt_rand() % c.w;
        const int32_t y0 = crt_rand() % c.h;
        const paint_point s = {x0, y0};
        const uint32_t sp = source[(size_t)y0 * c.w + x0];
        const uint8_t ref[3] = {(uint8_t)sp, (uint8_t)(sp >> 8), (uint8_t)(sp >> 16)};   // B, G, R
        uint8_t rgb[3] = {ref[2], ref[1], ref[0]};
        bool rejected = false;
        paint_point p, p2;
        if (pixel_start_dist <= pixel_dist) {
            switch (shader) {
            case GPF_SHADER_WALK: {
                paint_point v = s;
                for (int32_t left = walk_steps; left > 0 && paint_search(c, v, ref, &p); left--) {
                    gfx_line_aa(target, v.x, v.y, p.x, p.y, rgb, 255, 0);
                    if (fn)
                        fn(VEC_REC_STROKE, v.x, v.y, p.x, p.y, 0, 0, rgb, 255);
                    v = p;
                }
                break;
            }
            case GPF_SHADER_LINE:
                if (!paint_search(c, s, ref, &p))
                    break;
                if (paint_check_line(c, s, p, rgb))
                    gfx_line_aa(target, x0, y0, p.x, p.y, rgb, 255, 0);
                else
                    rejected = true;
                break;
            case GPF_SHADER_TRIANGLE:
                if (!paint_search(c, s, ref, &p) || !paint_search(c, s, ref, &p2))
                    break;
                if (!paint_check_triangle(c, s, p, p2, rgb)) {
                    rejected = true;
                } else if (fill) {
                    paint_triangle(target, slot, s, p2, p, rgb);
                    if (fn)
                        fn(VEC_REC_TRIANGLE, x0, y0, p2.x, p2.y, p.x, p.y, rgb, 255);
                } else {
                    gfx_line_aa(target, x0, y0, p2.x, p2.y, rgb, outline, 0);
                    gfx_line_aa(target, p2.x, p2.y, p.x, p.y, rgb, outline, 0);
                    gfx_line_aa(target, p.x, p.y, x0, y0, rgb, outline, 0);
                }
                break;
            case GPF_SHADER_RECT:
                if (paint_search(c, s, ref, &p))
                    gfx_rect_aa(target, x0, y0, p.x, p.y, rgb, outline);
                break;
            case GPF_SHADER_CIRCLE:
                if (paint_search(c, s, ref, &p)) {
                    const double dx = p.x - x0 + 1, dy = p.y - y0 + 1;
                    gfx_circle(target, (x0 + p.x) / 2, (y0 + p.y) / 2, (int32_t)sqrt(dx * dx + dy * dy), rgb,
                               outline);
                }
                break;
            default:
                paint_search(c, s, ref, &p);
                break;
            }
        }
        // A stroke that failed its colour check is picked again while the
        // call's retries last (on noise almost every stroke fails).
        if (rejected && retries > 0) {
            retries--;
            continue;
        }
        k++;
    }
    return probe_max - c.probes_left;
}
