// b20 effects 9 and 8: bead chains drifting out from the centre, mirrored;
// and a figure of circles nested six levels deep that grows, turns, and
// carries a white path through its innermost points.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "app/engine_state.h"
#include "app/engine_trunc.h"
#include "gfx/gfx_circle.h"
#include "gfx/gfx_clip.h"
#include "gfx/gfx_line.h"
#include "platform/plat_rand.h"
#include "sources/b20/b20_fx.h"

int32_t src_b20_bead_next;
float src_b20_e8_extent;
float src_b20_e8_speed;
float src_b20_e8_divisor;
int32_t src_b20_e8_reverse;
float src_b20_e8_rotation;

static const uint8_t lime[3] = {128, 255, 0};

#define B20_CHAIN 15

int32_t src_b20_fx_beads(src_b20_state* st, uint32_t* frame, int32_t trigger, int32_t n)
{
    const int32_t w = frame_width, h = frame_height, r = h / 120;
    if (trigger) {
        const int32_t i = ((src_b20_bead_next % B20_BEADS) + B20_BEADS) % B20_BEADS;
        st->beads[i] = {st->centre_x - 32, h / 30 + ((h + 16) / 15) * (i % B20_CHAIN), crt_rand() % 5 + 1};
        src_b20_bead_next = (i + 1) % B20_BEADS;
    }
    for (src_b20_bead& b : st->beads) {
        if (b.x < 0)
            continue;
        // A step of 0 pixels (narrow frames) leaves the bead where it is.
        const int64_t step = (int64_t)w * b.speed / 640;
        for (int32_t i = 0; i < n && b.x >= 0 && step; i++)
            b.x = (int32_t)std::max<int64_t>(b.x - step, -1);
    }
    for (int32_t chain = 0; chain < B20_BEADS / B20_CHAIN; chain++) {
        const src_b20_bead* prev = nullptr;
        for (int32_t k = 0; k < B20_CHAIN; k++) {
            const src_b20_bead& b = st->beads[chain * B20_CHAIN + k];
            if (b.x < 0)
                continue;
            if (prev) {
                gfx_line_aa_dotted(frame, prev->x, prev->y + r, b.x, b.y - r, 2, src_b20_pink, 255, 0);
                gfx_line_aa_dotted(frame, w - 1 - prev->x, prev->y + r, w - 1 - b.x, b.y - r, 2, src_b20_pink, 255, 0);
            }
            gfx_circle_aa(frame, b.x, b.y, r, src_b20_pink, 255);
            gfx_circle_aa(frame, w - 1 - b.x, b.y, r, src_b20_pink, 255);
            prev = &b;
        }
    }
    return 1;
}

namespace {

// Each of B, G, R of the pixel at (x, y) less k, down to 0; the alpha byte
// stays. A mix at weight 0, a circle's or a line's, takes one off a byte
// (none off 0): k of them in a row make this.
void fade(uint32_t* frame, int64_t x, int64_t y, int64_t k)
{
    uint32_t* px = frame + y * frame_width + x;
    uint32_t out = *px & 0xFF000000u;
    for (int sh = 0; sh < 24; sh += 8)
        out |= (uint32_t)std::max<int64_t>((*px >> sh & 255) - k, 0) << sh;
    *px = out;
}

// Fades each of the four neighbours of (x, y) that is in the clip window k
// times, the one to the right k + right times.
void fade_around(uint32_t* frame, int64_t x, int64_t y, int64_t k, int64_t right)
{
    const int64_t nx[4] = {x + 1, x - 1, x, x}, ny[4] = {y, y, y + 1, y - 1};
    for (int i = 0; i < 4; i++)
        if (gfx_in_clip(nx[i], ny[i]))
            fade(frame, nx[i], ny[i], k);
    fade(frame, x + 1, y, right);
}

// A figure of radius 0 whose centre (x, y) lies on the frame but off its
// last column and row: every circle in it has radius 0 and every point is
// the centre. Drawn one by one its circles would set the centre and fade
// the four neighbours twice each, its lines of no length set the centre
// and fade the right neighbour once, and the only other line is its first,
// from the path's last point. The figure's circles before that line, and
// its circles and lines after it up to its last line, come to the same
// fades; the first circle and the last line are drawn. count_a gives how
// many children each circle has.
void nest_at_centre(src_b20_state* st, uint32_t* frame, int32_t x, int32_t y, const uint8_t* colour, int64_t count_a,
                    int32_t depth)
{
    const int64_t cap = (int64_t)1 << 40;
    int64_t circles = 0;
    for (int64_t i = 0, level = 1; i < depth; i++) {
        circles = std::min(cap, circles + level);
        level = level > cap / count_a ? cap : level * count_a;
    }
    const int64_t lines = circles > cap / count_a ? cap : circles * count_a;
    gfx_circle_aa(frame, x, y, 0, colour, 255);
    fade_around(frame, x, y, 2 * (depth - 1), 0);
    gfx_line_aa(frame, st->nest_path_x, st->nest_path_y, x, y, src_b20_white, 255, 0);
    if (lines > 1) {
        const int64_t around = 2 * std::min(cap, circles - depth);
        fade_around(frame, x, y, around, lines - 2);
        gfx_line_aa(frame, x, y, x, y, src_b20_white, 255, 0);
    }
    st->nest_point_x = st->nest_path_x = x;
    st->nest_point_y = st->nest_path_y = y;
}

}  // namespace

void src_b20_nested_circles(src_b20_state* st, uint32_t* frame, int32_t x, int32_t y, int32_t r, const uint8_t* colour,
                            float rotation, float divisor, int32_t children, int32_t depth)
{
    if (depth <= 0 || children <= 0)
        return;
    const double turn = 6.283185306 / children;
    if (r == 0 && (float)r / divisor == 0.0f && std::isfinite(rotation) && depth <= 64 && x >= 0 &&
        x <= frame_width - 2 && y >= 0 && y <= frame_height - 2) {
        int64_t count_a = 0;
        for (float t = 0.0f; t < 6.283185306; t = (float)(t + turn))
            count_a++;
        nest_at_centre(st, frame, x, y, colour, count_a, depth);
        return;
    }
    gfx_circle_aa(frame, x, y, r, colour, 255);
    const float q = (float)r / divisor;
    const int32_t rc = engine_trunc32(q);
    const float d = (float)r - q;
    for (float t = 0.0f; t < 6.283185306; t = (float)(t + turn)) {
        const float a = t + rotation;
        if (d == 0.0f && std::isfinite(a)) {
            // No way out from the centre: every child sits on it, as the
            // sum below gives for any finite angle.
            st->nest_point_x = x;
            st->nest_point_y = y;
        } else {
            // One call for both: the C library gives the same values as sin
            // and cos.
            double sa, ca;
            sincos((double)a, &sa, &ca);
            st->nest_point_x = engine_trunc32(x + d * sa);
            st->nest_point_y = engine_trunc32(y + d * ca);
        }
        src_b20_nested_circles(st, frame, st->nest_point_x, st->nest_point_y, rc, colour, rotation, divisor, children,
                               depth - 1);
        gfx_line_aa(frame, st->nest_path_x, st->nest_path_y, st->nest_point_x, st->nest_point_y, src_b20_white, 255, 0);
        st->nest_path_x = st->nest_point_x;
        st->nest_path_y = st->nest_point_y;
    }
}

int32_t src_b20_fx_circles(src_b20_state* st, uint32_t* frame, int32_t trigger, int32_t n)
{
    if (trigger) {
        src_b20_e8_extent = 0.0f;
        src_b20_e8_speed = 8.0f;
        src_b20_e8_divisor = 4.0f;
        src_b20_e8_reverse = src_b20_e8_reverse ? 0 : 1;
    }
    for (int32_t i = 0; i < n; i++) {
        if (src_b20_e8_divisor > 2.0f)
            src_b20_e8_divisor = (float)(src_b20_e8_divisor - 0.025);
        src_b20_e8_extent += src_b20_e8_speed;
        if (src_b20_e8_speed > 5.0f)
            src_b20_e8_speed -= 0.5f;
        src_b20_e8_rotation = (float)(src_b20_e8_rotation + (src_b20_e8_reverse ? -0.005 : 0.005));
    }
    const int32_t big = engine_trunc32((float)frame_height * src_b20_e8_extent / 480.0f);
    st->nest_path_x = st->centre_x;
    st->nest_path_y = st->centre_y;
    src_b20_nested_circles(st, frame, st->centre_x, st->centre_y, big, lime, src_b20_e8_rotation, src_b20_e8_divisor, 3,
                           6);
    return src_b20_e8_extent < 400.0f;
}
