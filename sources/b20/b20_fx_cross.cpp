// b20 effects 13 and 10: cross-hairs near the corners whose dotted squares
// open and close about a circle, joined in the order they came; and a
// branching tree from the centre, revealed one level every two steps.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "app/engine_state.h"
#include "app/engine_trunc.h"
#include "gfx/gfx_circle.h"
#include "gfx/gfx_line.h"
#include "platform/plat_rand.h"
#include "sources/b20/b20_fx.h"

// A call to either effect runs in the same order: a trigger starts a new figure, n steps advance
// the counters, and the frame is then drawn from what is stored. The cross-hairs sit in the state
// block as a ring of 16 and age separately, so several can show at once. The tree is built whole
// on its trigger, by a recursion that fills the module-wide segment table; later calls only move a
// progress counter, which picks the depths to draw.
int32_t src_b20_e13_next;
int32_t src_b20_e13_corner;
src_b20_segment src_b20_segments[B20_SEGMENTS];
int32_t src_b20_e10_progress;

// A count that only grows, held below overflow.
static int32_t add_steps(int32_t v, int32_t n)
{
    return (int32_t)std::min<int64_t>((int64_t)v + n, INT32_MAX);
}

int32_t src_b20_fx_crosshairs(src_b20_state* st, uint32_t* frame, int32_t trigger, int32_t n)
{
    const int32_t w = frame_width, h = frame_height;
    const int32_t w8 = w / 8, h8 = h / 8, w64 = w / 64, h48 = h / 48;
    const int32_t limit = h / 15, half = limit / 2, rc = h / 60;
    // The corner boxes are w / 8 x h / 8: below 8 pixels there is no box.
    if (w8 <= 0 || h8 <= 0)
        return 1;
    // The second remainder keeps the index in 0..15 even for a negative cursor: -1 gives 15.
    int32_t next = ((src_b20_e13_next % B20_CROSSHAIRS) + B20_CROSSHAIRS) % B20_CROSSHAIRS;
    if (trigger) {
        int32_t x, y, code;
        // Bit 0 of code means the right side and bit 1 the bottom; the draws repeat until the
        // corner differs from the last one. At a width of 640 the left box spans x 10 to 89 and
        // the right one 550 to 629.
        do {
            code = 0;
            if (crt_rand() % 2) {
                x = w - w8 - w64 + crt_rand() % w8;
                code = 1;
            } else {
                x = w64 + crt_rand() % w8;
            }
            if (crt_rand() % 2) {
                y = h - h8 - h48 + crt_rand() % h8;
                code += 2;
            } else {
                y = h48 + crt_rand() % h8;
            }
        } while (code == src_b20_e13_corner);
        st->crosshairs[next] = {x, y, 0};
        src_b20_e13_corner = code;
        next = (next + 1) % B20_CROSSHAIRS;
        src_b20_e13_next = next;
    }
    if (n > 0)
        for (src_b20_crosshair& c : st->crosshairs)
            if (c.spread < limit)
                c.spread = (int32_t)std::min<int64_t>((int64_t)c.spread + n, limit);
    bool linked = false;
    int32_t px = 0, py = 0;
    // The slot at next is the oldest, so the walk runs from oldest to newest and each live
    // cross-hair is linked to the live one before it.
    for (int32_t k = 0; k < B20_CROSSHAIRS; k++) {
        const src_b20_crosshair& c = st->crosshairs[(next + k) % B20_CROSSHAIRS];
        if (c.spread >= limit)
            continue;
        // At h = 480 limit is 32 and half is 16: ages 0 to 15 give offsets 0 to 15, age 16 gives
        // 32 and age 31 gives 17.
        const int32_t d = c.spread < half ? c.spread : limit + half - c.spread;
        gfx_line_aa_dotted(frame, c.x - d, 0, c.x - d, h - 1, 2, src_b20_yellow, 255, 0);
        gfx_line_aa_dotted(frame, c.x + d, 0, c.x + d, h - 1, 2, src_b20_yellow, 255, 0);
        gfx_line_aa_dotted(frame, 0, c.y - d, w - 1, c.y - d, 2, src_b20_yellow, 255, 0);
        gfx_line_aa_dotted(frame, 0, c.y + d, w - 1, c.y + d, 2, src_b20_yellow, 255, 0);
        if (linked)
            gfx_line_aa(frame, px, py, c.x, c.y, src_b20_white, 255, 0);
        gfx_circle_aa(frame, c.x, c.y, rc, src_b20_white, 255);
        px = c.x;
        py = c.y;
        linked = true;
    }
    return 1;
}

// A child's angle: the turn t / 64 in single precision, the 0.04 in double.
static float turned(float angle, int32_t t, float sign)
{
    const float a = angle + sign * ((float)t / 64.0f);
    return (float)((double)a + sign * 0.04);
}

void src_b20_branch(src_b20_state* st, int32_t x, int32_t y, float angle, float length, int32_t depth)
{
    // Depths 0 to 11 with two children each make at most 2^12 - 1 = 4095 segments, exactly the
    // table's size.
    if (depth >= 12 || depth < 0 || st->branch_count < 0 || st->branch_count >= B20_SEGMENTS)
        return;
    const double s = sin((double)angle), c = cos((double)angle);
    const float tip = length + 4.0f;
    src_b20_segment& g = src_b20_segments[st->branch_count];
    g.x0 = x;
    g.y0 = y;
    g.x1 = engine_trunc32(x + s * length);
    g.y1 = engine_trunc32(y + c * length);
    g.tip_x = engine_trunc32(x + s * tip);
    g.tip_y = engine_trunc32(y + c * tip);
    g.depth = depth;
    st->branch_count++;
    const int32_t x1 = g.x1, y1 = g.y1;
    const float child = length * 1.1f;
    // At depth 0 both children are tried without a draw, since || stops early; deeper, a child is
    // dropped when its draw is a multiple of 4.
    if (depth == 0 || crt_rand() % 4 != 0) {
        const int32_t t = crt_rand() % 64;
        src_b20_branch(st, x1, y1, turned(angle, t, -1.0f), child, depth + 1);
    }
    if (depth == 0 || crt_rand() % 4 != 0) {
        const int32_t t = crt_rand() % 64;
        src_b20_branch(st, x1, y1, turned(angle, t, 1.0f), child, depth + 1);
    }
}

int32_t src_b20_fx_branches(src_b20_state* st, uint32_t* frame, int32_t trigger, int32_t n)
{
    const int32_t h = frame_height;
    if (trigger) {
        st->branch_count = 0;
        const float a = (float)((crt_rand() % 512) * 0.0078125);
        src_b20_branch(st, st->centre_x, st->centre_y, a, (float)(h / 24), 0);
        src_b20_e10_progress = 0;
        st->branch_total = st->branch_count;
    }
    if (n > 0)
        src_b20_e10_progress = add_steps(src_b20_e10_progress, n);
    const int32_t p = src_b20_e10_progress, front = p / 2;
    const int32_t total = std::clamp(st->branch_total, 0, B20_SEGMENTS);
    for (int32_t i = 0; i < total; i++) {
        const src_b20_segment& g = src_b20_segments[i];
        if (g.depth == front - 2) {
            gfx_line_aa_dotted(frame, g.x0, g.y0, g.x1, g.y1, 3, src_b20_yellow, 255, 0);
        } else if (g.depth == front - 1) {
            gfx_line_aa_dotted(frame, g.x0, g.y0, g.x1, g.y1, 2, src_b20_yellow, 255, 0);
        } else if (g.depth == front) {
            gfx_line_aa(frame, g.x0, g.y0, g.x1, g.y1, src_b20_yellow, 255, 0);
            gfx_circle_aa(frame, g.tip_x, g.tip_y, h / 120, src_b20_yellow, 255);
        }
    }
    // The deepest segments, at depth 11, are drawn until front - 2 passes them: p = 27 gives front
    // 13 and still shows them, p = 28 gives 14 and nothing is left.
    return p < 28;
}
