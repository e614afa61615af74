// b20 effects 12 and 2: sixteen points tumbling in a small cube that
// shrinks to nothing, drawn with their mirror image through the centre; and
// star rings growing out of the centre, joined ring to ring.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "app/engine_state.h"
#include "app/engine_trunc.h"
#include "gfx/gfx_line.h"
#include "platform/plat_rand.h"
#include "sources/b20/b20_fx.h"

// Draws two effects about the centre, both driven by a trigger and n steps. The tumble scatters
// its points on a trigger, turns each at its own rate, and scales them by a module-wide level that
// also sets the inset of its guide lines; it returns 0 when that level runs out. The stars fill
// slots in rotation, grow until a vertex leaves a margin round the frame, and are counted before
// drawing, because the number alive decides how densely they are drawn. That effect returns 1
// throughout, which keeps its wait counter moving between triggers.
int32_t src_b20_e12_level;
int32_t src_b20_e2_next;
int32_t src_b20_e2_wait;
float src_b20_e2_angle;

static const uint8_t blue[3] = {0, 104, 208};

int32_t src_b20_fx_tumble(src_b20_state* st, uint32_t* frame, int32_t trigger, int32_t n, int32_t size)
{
    const int32_t w = frame_width, h = frame_height;
    // The cube's size from the note: in 64 bits (any size), and at least 1.
    int64_t r = ((4 * (int64_t)size + 1) * h) / 480;
    // Guards the remainders below against division by zero. At a height of 480 size 0 gives 1,
    // which puts every point on the centre, and size 60 gives 241.
    if (r == 0)
        r = 1;
    src_b20_tumble_point* pts = st->tumble_points;
    if (trigger) {
        // Only the coordinates are drawn anew; the angles carry on from where they were.
        for (int32_t k = 0; k < B20_TUMBLE_POINTS; k++) {
            pts[k].a = (double)(crt_rand() % r);
            pts[k].b = (double)(crt_rand() % r);
            pts[k].c = (double)(crt_rand() % r);
        }
        src_b20_e12_level = 64;
    }
    if (n > 0) {
        // Point 0 turns 0.005 radians a step and point 15 turns 0.08, so the shape keeps changing
        // instead of turning as one body.
        for (int32_t k = 0; k < B20_TUMBLE_POINTS; k++)
            for (int32_t i = 0; i < n; i++)
                pts[k].angle += (k + 1) * 0.005;
        for (int32_t i = 0; i < n && src_b20_e12_level > 0; i++)
            src_b20_e12_level -= 2;
    }
    src_b20_e12_level = std::clamp(src_b20_e12_level, 0, 64);
    const int32_t level = src_b20_e12_level;
    // Divides by 64: full size at level 64, half at 32, nothing at 0.
    const double f = level * 0.015625;
    for (src_b20_tumble_point& p : st->tumble_points) {
        const double sn = sin(p.angle), cs = cos(p.angle);
        // Three turns by the same angle, one about each axis. The depth after the last turn is not
        // computed because the drawing is flat.
        const double u = p.a * sn + p.b * cs;
        const double v = p.a * cs - p.b * sn;
        const double wv = p.c * cs + u * sn;
        const double yv = u * cs - p.c * sn;
        const double xv = v * cs + wv * sn;
        p.x = xv * f;
        p.y = yv * f;
    }
    const int32_t cx = st->centre_x, cy = st->centre_y, m = 2 * level;
    int32_t plus_x[B20_TUMBLE_POINTS], plus_y[B20_TUMBLE_POINTS];
    int32_t minus_x[B20_TUMBLE_POINTS], minus_y[B20_TUMBLE_POINTS];
    for (int32_t k = 0; k < B20_TUMBLE_POINTS; k++) {
        plus_x[k] = engine_trunc32(cx + pts[k].x);
        plus_y[k] = engine_trunc32(cy + pts[k].y);
        minus_x[k] = engine_trunc32(cx - pts[k].x);
        minus_y[k] = engine_trunc32(cy - pts[k].y);
    }
    gfx_line_aa(frame, cx, cy, plus_x[0], plus_y[0], src_b20_white, 255, 0);
    // The corner each of the first four passes reaches from.
    const int32_t corner_x[4] = {m, w - m - 1, m, w - m - 1};
    const int32_t corner_y[4] = {m, m, h - m - 1, h - m - 1};
    // Steps of 3 reach all sixteen points in the first sixteen passes, as 3 and 16 share no
    // factor; the remaining eleven repeat earlier pairs. Each point is tied to the one four
    // further on: u = 15 joins 15 to 3.
    for (int32_t u = 0; u <= 78; u += 3) {
        const int32_t i = u % 16, j = (u + 4) % 16;
        gfx_line_aa(frame, plus_x[i], plus_y[i], plus_x[j], plus_y[j], src_b20_white, 255, 0);
        gfx_line_aa_dotted(frame, minus_x[i], minus_y[i], plus_x[j], plus_y[j], 2, src_b20_orange, 255, 0);
        gfx_line_aa(frame, minus_x[i], minus_y[i], minus_x[j], minus_y[j], src_b20_white, 255, 0);
        gfx_line_aa_dotted(frame, plus_x[i], plus_y[i], minus_x[j], minus_y[j], 2, src_b20_orange, 255, 0);
        if (u <= 9)
            gfx_line_aa_dotted(frame, corner_x[u / 3], corner_y[u / 3], plus_x[u], plus_y[u], 2, src_b20_orange, 255,
                               0);
    }
    // First true 17 steps after a trigger, at level 30, when the inset m is 60; the four arms then
    // lengthen towards the frame's edges as m falls to 0.
    if (level < 32) {
        gfx_line_aa_dotted(frame, cx, m, cx, cy, 2, src_b20_orange, 255, 0);
        gfx_line_aa_dotted(frame, cx, h - m - 1, cx, cy, 2, src_b20_orange, 255, 0);
        gfx_line_aa_dotted(frame, m, cy, cx, cy, 2, src_b20_orange, 255, 0);
        gfx_line_aa_dotted(frame, w - m - 1, cy, cx, cy, 2, src_b20_orange, 255, 0);
    }
    return level != 0;
}

int32_t src_b20_fx_stars(src_b20_state* st, uint32_t* frame, int32_t trigger, int32_t n)
{
    const int32_t w = frame_width, h = frame_height;
    const int32_t cx = st->centre_x, cy = st->centre_y;
    src_b20_e2_next = ((src_b20_e2_next % B20_STARS) + B20_STARS) % B20_STARS;
    // A new star needs at least 9 steps since the last one. The renderer clears the trigger after
    // the call, so one that comes too early is dropped, not held back.
    if (trigger && src_b20_e2_wait > 8) {
        const int32_t e = src_b20_e2_next;
        src_b20_star& s = st->stars[e];
        const double phi = src_b20_e2_angle;
        for (int32_t k = 0; k < B20_STAR_VERTICES; k++) {
            const double t = (k - e) * 0.392699081625 + phi;
            // Odd sums give tips at 15, even sums inner corners at 10. The angle uses k - e, which
            // has the same parity, so the tips keep their directions from star to star apart from
            // the slow drift of phi.
            const double r = (e + k) % 2 ? 15.0 : 10.0;
            s.dx[k] = (float)(sin(t) * r);
            s.dy[k] = (float)(cos(t) * r);
        }
        s.alive = 1;
        s.scale = 1.0f;
        s.speed = 0.15f;
        src_b20_e2_next = (e + 1) % B20_STARS;
        src_b20_e2_angle = (float)(phi + 0.09817477040625);
        src_b20_e2_wait = 0;
    }
    if (n > 0) {
        // Only a count of more than 8 matters: held below overflow.
        src_b20_e2_wait = (int32_t)std::min<int64_t>((int64_t)src_b20_e2_wait + n, INT32_MAX);
        for (src_b20_star& s : st->stars)
            if (s.alive)
                for (int32_t i = 0; i < n; i++)
                    s.scale = s.scale + ((float)h * s.speed) / 480.0f;
    }
    // One vertex beyond the margin, 256 pixels at a height of 480, ends the whole star and frees
    // its slot.
    const int32_t margin = (h * 256) / 480;
    int32_t alive = 0;
    for (src_b20_star& s : st->stars) {
        if (!s.alive)
            continue;
        for (int32_t k = 0; k < B20_STAR_VERTICES; k++) {
            const float x = (float)cx + s.dx[k] * s.scale, y = (float)cy + s.dy[k] * s.scale;
            // Written so that a value that is not a number counts as outside.
            if (!(x >= (float)-margin && x < (float)(w + margin) && y >= (float)-margin && y < (float)(h + margin))) {
                s.alive = 0;
                break;
            }
        }
        alive += s.alive != 0;
    }
    // Thins the drawing as stars pile up. Up to 6 alive give g = 3 and every line is drawn; 8 give
    // g = 4, where a remainder above 1 passes, or 6 lines in 8.
    const int32_t g = std::max(3, (alive + 1) / 2);
    auto shown = [g] { return g == 3 || crt_rand() % 8 > g - 3; };
    int32_t prev_x[B20_STAR_VERTICES], prev_y[B20_STAR_VERTICES];
    bool have_prev = false;
    // Starting at the slot to be filled next visits the stars from oldest to newest, so each is
    // joined to the one before it.
    for (int32_t t = 0; t < B20_STARS; t++) {
        const int32_t e = (src_b20_e2_next + t) % B20_STARS;
        const src_b20_star& s = st->stars[e];
        if (!s.alive)
            continue;
        int32_t vx[B20_STAR_VERTICES], vy[B20_STAR_VERTICES];
        for (int32_t k = 0; k < B20_STAR_VERTICES; k++) {
            vx[k] = engine_trunc32((float)cx + s.dx[k] * s.scale);
            vy[k] = engine_trunc32((float)cy + s.dy[k] * s.scale);
        }
        // Only edges that start at a tip are drawn, every second one; the closing edge from vertex
        // 15 follows the same rule, which is why it needs an even e.
        for (int32_t k = 1; k < B20_STAR_VERTICES; k++)
            if ((e + k - 1) % 2 && shown())
                gfx_line_aa_dotted(frame, vx[k - 1], vy[k - 1], vx[k], vy[k], g, blue, 255, 0);
        if (e % 2 == 0 && shown())
            gfx_line_aa_dotted(frame, vx[15], vy[15], vx[0], vy[0], g, blue, 255, 0);
        // The shift by one vertex matches the parity of neighbouring slots, so tips join tips:
        // vertex 3 of star 2 and vertex 2 of star 3 both sum to 5.
        if (have_prev)
            for (int32_t v = 0; v < B20_STAR_VERTICES; v++)
                if (shown())
                    gfx_line_aa_dotted(frame, prev_x[(v + 1) % 16], prev_y[(v + 1) % 16], vx[v], vy[v], g, blue, 255,
                                       0);
        std::copy(vx, vx + B20_STAR_VERTICES, prev_x);
        std::copy(vy, vy + B20_STAR_VERTICES, prev_y);
        have_prev = true;
    }
    return 1;
}
