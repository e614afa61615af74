#include "gfx/gfx_circle.h"

#include <algorithm>
#include <cmath>

#include "app/engine_state.h"
#include "gfx/coltab.h"
#include "gfx/gfx_clip.h"
#include "gfx/gfx_line.h"
#include "gfx/gfx_pixel.h"

namespace {

// Whether the square cx - r .. cx + r, cy - r .. cy + r meets the frame.
bool box_meets_frame(int64_t cx, int64_t cy, int64_t r)
{
    return cx + r >= 0 && cx - r < frame_width && cy + r >= 0 && cy - r < frame_height;
}

// The midpoint steps shared by the solid outline and the discs: calls
// step(x, y) for x = 0, 1, ... while x <= y, starting at y = r.
template <class Step>
void midpoint(int32_t r, Step step)
{
    if (r < 0)
        return;
    int64_t x = 0, y = r, d = 1 - (int64_t)r, e = 2 - 2 * (int64_t)r, f = 3;
    while (x <= y) {
        step(x, y);
        if (d >= 0) {
            d += e;
            e += 2;
            y -= 1;
        }
        x += 1;
        d += f;
        f += 2;
    }
}

// Whether the points at a or b along one axis and at c, c + 1, d or d - 1
// along the other all lie outside the window's lo.. n - 1 spans.
bool all_out(int64_t a, int64_t b, int64_t c, int64_t d, int64_t lo_ab, int64_t n_ab, int64_t lo_cd, int64_t n_cd)
{
    auto out = [](int64_t v, int64_t lo, int64_t n) { return v < lo || v >= n; };
    if (out(a, lo_ab, n_ab) && out(b, lo_ab, n_ab))
        return true;
    return out(c, lo_cd, n_cd) && out(c + 1, lo_cd, n_cd) && out(d, lo_cd, n_cd) && out(d - 1, lo_cd, n_cd);
}

// A circle of radius 0: of the sixteen points at distance 0, eight fall on
// the centre at weight opacity (low byte) and two on each of its four
// neighbours at weight 0, each pixel's mixes in the order the steps below
// make them; distance 1 has no point.
void circle_aa_dot(uint32_t* frame, int64_t cx, int64_t cy, uint32_t c, int32_t opacity)
{
    const uint32_t wi = (uint32_t)opacity & 255;
    auto mix = [&](int64_t x, int64_t y, uint32_t wt, int times) {
        if (!gfx_in_clip(x, y))
            return;
        uint32_t* p = frame + y * frame_width + x;
        uint32_t v = *p;
        for (int i = 0; i < times; i++)
            gfx_mix_pixel(&v, c, wt, 255 - wt, 8);
        *p = v;
    };
    mix(cx, cy, wi, 8);
    mix(cx + 1, cy, 0, 2);
    mix(cx - 1, cy, 0, 2);
    mix(cx, cy + 1, 0, 2);
    mix(cx, cy - 1, 0, 2);
}

// Any other radius: the steps k = 0 .. z + 1 out from the centre.
__attribute__((noinline)) void circle_aa_steps(uint32_t* frame, int32_t cx, int32_t cy, int32_t radius,
                                               gfx_rgb colour, int32_t opacity)
{
    int64_t z = (int64_t)((double)(float)radius * 0.7071067810822859);
    if (z + 1 < 0)
        return;
    double r2 = (double)((float)radius * (float)radius);
    uint32_t c = gfx_rgb_value(colour);
    int64_t w = frame_width, h = frame_height;
    int64_t x0 = cx, y0 = cy;
    // The first four pairs lie on rows cy +- k, the last four on columns
    // cx +- k: other values of k put nothing into the frame.
    gfx_reach rows(y0, h), cols(x0, w);

    auto plot = [&](int64_t x, int64_t y, uint32_t wt) {
        if (gfx_in_clip(x, y))
            gfx_mix_pixel(frame + y * w + x, c, wt, 255 - wt, 8);
    };
    for (int64_t k = 0; k <= z + 1; k++) {
        if (!rows.has(k) && !cols.has(k)) {
            int64_t next = INT64_MAX;
            if (rows.lo > k)
                next = rows.lo;
            if (cols.lo > k)
                next = std::min(next, cols.lo);
            if (next == INT64_MAX)
                break;
            k = next - 1;
            continue;
        }
        double sx = std::sqrt(r2 - (double)((float)k * (float)k));
        if (!(sx >= 0))
            continue;  // no point of the circle at this distance
        int64_t xi = (int64_t)sx;
        // The sixteen points below lie on rows cy +- k at columns cx +- xi
        // (and one further out), and on columns cx +- k at rows cy +- xi:
        // when every one falls outside the window, none is plotted.
        if (all_out(y0 + k, y0 - k, x0 + xi, x0 - xi, gfx_clip_y0, h, gfx_clip_x0, w) &&
            all_out(x0 + k, x0 - k, y0 + xi, y0 - xi, gfx_clip_x0, w, gfx_clip_y0, h))
            continue;
        double frac = sx - (double)xi;
        uint32_t wi = (uint32_t)((int64_t)((1 - frac) * opacity) & 255);
        uint32_t wo = (uint32_t)((int64_t)(frac * opacity) & 255);

        plot(x0 + xi, y0 + k, wi), plot(x0 + xi + 1, y0 + k, wo);
        plot(x0 - xi, y0 + k, wi), plot(x0 - xi - 1, y0 + k, wo);
        plot(x0 - xi, y0 - k, wi), plot(x0 - xi - 1, y0 - k, wo);
        plot(x0 + xi, y0 - k, wi), plot(x0 + xi + 1, y0 - k, wo);
        plot(x0 + k, y0 + xi, wi), plot(x0 + k, y0 + xi + 1, wo);
        plot(x0 - k, y0 + xi, wi), plot(x0 - k, y0 + xi + 1, wo);
        plot(x0 - k, y0 - xi, wi), plot(x0 - k, y0 - xi - 1, wo);
        plot(x0 + k, y0 - xi, wi), plot(x0 + k, y0 - xi - 1, wo);
    }
}

}  // namespace

void gfx_circle_aa(uint32_t* frame, int32_t cx, int32_t cy, int32_t radius, gfx_rgb colour, int32_t opacity)
{
    if (radius == 0)
        circle_aa_dot(frame, cx, cy, gfx_rgb_value(colour), opacity);
    else
        circle_aa_steps(frame, cx, cy, radius, colour, opacity);
}

void gfx_disc(uint32_t* frame, int32_t cx, int32_t cy, int32_t radius, gfx_rgb colour, uint8_t opacity)
{
    if (!box_meets_frame(cx, cy, radius))
        return;
    int64_t h = frame_height;
    // A chord on a row outside the frame draws nothing: skip it early.
    auto chord = [&](int64_t xa, int64_t xb, int64_t y) {
        if (y >= 0 && y < h)
            gfx_line_aa(frame, (int32_t)std::clamp<int64_t>(xa, INT32_MIN, INT32_MAX), (int32_t)y,
                        (int32_t)std::clamp<int64_t>(xb, INT32_MIN, INT32_MAX), (int32_t)y, colour, opacity, 0);
    };
    midpoint(radius, [&](int64_t x, int64_t y) {
        chord(cx - x, cx + x, cy + y);
        chord(cx - x, cx + x, cy - y);
        chord(cx - y, cx + y, cy + x);
        chord(cx - y, cx + y, cy - x);
    });
}

void gfx_circle_solid(uint32_t* frame, int32_t cx, int32_t cy, int32_t radius, gfx_rgb colour)
{
    if (!box_meets_frame(cx, cy, radius))
        return;
    uint32_t c = gfx_rgb_value(colour);
    int64_t w = frame_width;
    auto put = [&](int64_t x, int64_t y) {
        if (gfx_in_clip(x, y))
            frame[y * w + x] = c;
    };
    midpoint(radius, [&](int64_t x, int64_t y) {
        put(cx + x, cy + y), put(cx - x, cy + y), put(cx - x, cy - y), put(cx + x, cy - y);
        put(cx + y, cy + x), put(cx - y, cy + x), put(cx - y, cy - x), put(cx + y, cy - x);
    });
}

void gfx_disc_blend_frame(uint32_t* frame, int32_t cx, int32_t cy, int32_t radius, const uint32_t* source,
                          int32_t level)
{
    if (!coltab || !box_meets_frame(cx, cy, radius))
        return;
    int k = std::clamp(level, 0, 255) / 2;
    const uint8_t* src_row = coltab + k * 256;
    const uint8_t* old_row = coltab + (127 - k) * 256;
    int64_t w = frame_width, h = frame_height;
    auto span = [&](int64_t y, int64_t x, int64_t n) {
        if (y < 0 || y >= h || x >= w)
            return;
        if (x < 0) {
            n += x;
            x = 0;
        }
        n = std::min(n, w - x);
        for (int64_t i = y * w + x, end = i + n; i < end; i++) {
            uint32_t s = source[i], d = frame[i];
            uint32_t out = 0xFF000000u;
            for (int sh = 0; sh < 24; sh += 8)
                out |= (uint32_t)(uint8_t)(src_row[s >> sh & 255] + old_row[d >> sh & 255]) << sh;
            frame[i] = out;
        }
    };
    midpoint(radius, [&](int64_t x, int64_t y) {
        span(cy + y, cx - x, 2 * x);
        span(cy - y, cx - x, 2 * x);
        span(cy + x, cx - y, 2 * y);
        span(cy - x, cx - y, 2 * y);
    });
}
