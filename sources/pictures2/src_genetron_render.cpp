// The genetron renderer: rectangles from the first picture's sampled
// pixels, turned in 3D by angles that swing with the time and projected
// back, and from each a trail of squares cut from the second picture.
//
// Both pictures are only read: a list picture or another layer's frame may
// be read by other slots at the same moment. The trail squares mix at the
// opacity alone, as a second picture of alpha 255 would.
#include "sources/pictures2/src_genetron.h"

#include <cmath>

#include "app/engine_state.h"
#include "app/frame_copy.h"
#include "app/engine_trunc.h"
#include "gfx/gfx_fill.h"
#include "gfx/gfx_geom.h"
#include "gfx/sprite.h"
#include "sources/frame/src_frame.h"

namespace {

// pi / 256 with pi cut after nine decimals.
const double kAngleUnit = 0.01227184630078125;
// The rows' sums are divided by this whatever the number of columns.
const int64_t kRowDivisor = 12;

// One render's pictures and sizes.
struct gen_frame {
    uint32_t* frame;
    const uint8_t* p1;     // the sampled picture's bytes
    const uint8_t* q;      // the second picture's bytes
    const picture* pic2;
    const genetron_state* st;
    int64_t w, h;
    int64_t total;         // byte offsets are wrapped below this
    int64_t t;
    int64_t* work;         // pixels still allowed this frame
};

// Takes n pixels of the frame's allowance: false, taking nothing, when
// fewer are left (the element or square is then not drawn).
bool spend(const gen_frame& g, int64_t n)
{
    if (n > *g.work)
        return false;
    *g.work -= n;
    return true;
}

// A sampling step: size / len, at least 1.
int64_t sampling_step(int64_t size, int32_t len)
{
    int64_t s = size / (len > 0 ? len : 1);
    return s > 0 ? s : 1;
}

int64_t depth_of(const gen_frame& g, int64_t o)
{
    int64_t m = g.st->rot_zrnd > 0 ? g.st->rot_zrnd : 1;
    return o % m + 1;
}

// The three turning angles of an element from three of its bytes: each
// byte value has its own phase.
void element_angles(const gen_frame& g, int32_t c1, int32_t c2, int32_t c3, float a[3])
{
    const genetron_state* st = g.st;
    const int32_t c[3] = {c1, c2, c3};
    const int64_t period[3] = {st->rot_time1, st->rot_time2, st->rot_time3};
    const int32_t amp[3] = {st->rot_ang1, st->rot_ang2, st->rot_ang3};
    for (int i = 0; i < 3; i++) {
        double s = 0.0;
        if (period[i] > 0) {
            int64_t r = (c[i] + g.t) % period[i];
            s = sin((double)(float)r * SRC_TWO_PI / (double)period[i]);
        }
        a[i] = (float)(amp[i] * kAngleUnit * s);
    }
}

// A point turned about the depth rot_zpos and projected in parallel onto
// the frame, scaled about its centre.
void project(const gen_frame& g, float x, float y, float z, const float a[3], int64_t* x0, int64_t* y0)
{
    float xr, yr, zr;
    gfx_rotate3d_offset(&xr, &yr, &zr, x, y, z, 0.0f, 0.0f, (float)g.st->rot_zpos, a[0], a[1], a[2]);
    *x0 = (((int64_t)engine_trunc32(xr) * g.st->scale) >> 8) + (g.w >> 1);
    *y0 = (((int64_t)engine_trunc32(yr) * g.st->scale) >> 8) + (g.h >> 1);
}

struct rect {
    int64_t x, y, w, h;
};

// The corner moved in by the left and top edges, the size cut at the right
// and bottom ones.
void clip(const gen_frame& g, rect* r)
{
    if (r->x < 0) {
        r->w += r->x;
        r->x = 0;
    }
    if (r->y < 0) {
        r->h += r->y;
        r->y = 0;
    }
    if (r->x + r->w >= g.w)
        r->w = g.w - r->x - 1;
    if (r->y + r->h >= g.h)
        r->h = g.h - r->y - 1;
}

// w + 1 columns and h + 1 rows in the colour of the pixel b (B, G, R).
void fill(const gen_frame& g, const rect& r, const uint8_t* b)
{
    if (r.w <= 0 || r.h <= 0 || !spend(g, (r.w + 1) * (r.h + 1)))
        return;
    const uint8_t colour[3] = {b[2], b[1], b[0]};
    gfx_fill_rect(g.frame, (int32_t)r.x, (int32_t)r.y, (int32_t)(r.x + r.w), (int32_t)(r.y + r.h), colour);
}

// The rectangle of a grid point (x, y) of pixel bytes b before it is turned:
// its place moved by the bytes and the offsets, and its size.
rect sampled(const gen_frame& g, int64_t x, int64_t y, const uint8_t* b)
{
    const genetron_state* st = g.st;
    // An OR, not a sum: below 128 the green byte is lost.
    int32_t ox = (b[0] - 128) | (b[1] * 256);
    int32_t oy = b[1] - 128 + b[2] * 256;
    float fx = ((float)x + st->pos_x) + (float)ox;
    float fy = (st->pos_y + (float)y) + (float)oy;
    rect r;
    r.x = engine_trunc32(fx) % g.w;
    r.y = engine_trunc32(fy) % g.h;
    r.w = ((int64_t)(b[0] + b[1] + b[2]) * st->size_x) >> 9;
    r.h = ((int64_t)(b[0] ^ b[1] ^ b[2]) * st->size_y) >> 9;
    return r;
}

int64_t true_mod(int64_t v, int64_t m)
{
    int64_t r = v % m;
    return r < 0 ? r + m : r;
}

// The trail from (xs, ys): squares of the second picture, their number and
// side from the bytes at offset o, stepping by cross3 and wrapping like a
// line feed at the right edge; the source place wanders with the blue bytes
// of the following pixels.
void src_genetron_trail(const gen_frame& g, int64_t xs, int64_t ys, int64_t o)
{
    const genetron_state* st = g.st;
    const uint8_t* q = g.q;
    const int64_t n = ((int64_t)(q[o] + q[o + 1] + q[o + 2]) * st->row_len) / 768;
    const int64_t s = ((int64_t)(q[o + 4] + q[o + 5] + q[o + 6]) * st->row_wid) / 768;
    if (n <= 0 || s <= 0)
        return;
    const int64_t dx = (st->cross3_x * s) >> 9, dy = (st->cross3_y * s) >> 9;
    int64_t xx = xs, yy = ys, sx = xs, sy = ys, k = o + 4;
    for (int64_t i = 0; i < n; i++) {
        xx += dx;
        yy += dy;
        if (xx < 0)
            xx += g.w;
        if (yy < 0)
            yy += g.h;
        if (xx >= g.w) {
            xx %= g.w;
            yy = (yy + dy) % g.h;
        }
        // The remainders are taken only where they change something: a
        // place already inside needs no division.
        sx += (q[k] - st->cross2_x) >> 2;
        if (sx < 0)
            sx += g.w;
        if (sx < 0 || sx >= g.w)
            sx %= g.w;
        sy += (q[k] - st->cross2_y) >> 2;
        if (sy < 0)
            sy += g.h;
        if (sy < 0 || sy >= g.h)
            sy %= g.h;
        if (!spend(g, s * s))
            return;
        gfx_blit_sprite(g.frame, src_clamp32(xx), src_clamp32(yy), (int)s, (int)s, g.pic2, src_clamp32(sx),
                        src_clamp32(sy), 0, 0, (uint8_t)st->alfa);
        k += 4;
        if (k >= g.total)
            k %= g.total;
    }
}

// Type 0: a rectangle a grid point.
void render_grid(const gen_frame& g)
{
    const genetron_state* st = g.st;
    const int64_t stepx = sampling_step(g.w, st->len_x), stepy = sampling_step(g.h, st->len_y);
    for (int64_t y = 0; y < g.h; y += stepy)
        for (int64_t x = 0; x < g.w; x += stepx) {
            int64_t o = 4 * (g.w * y + x);
            const uint8_t* b = g.p1 + o;
            rect r = sampled(g, x, y, b);
            float a[3];
            element_angles(g, b[0], b[1], b[2], a);
            project(g, (float)(r.x - (g.w >> 1)), (float)(r.y - (g.h >> 1)), (float)depth_of(g, o), a, &r.x, &r.y);
            clip(g, &r);
            fill(g, r, b);
            src_genetron_trail(g, r.x + r.w, r.y, o % g.total);
        }
}


// Type 1: a rectangle a picture row, from the sums over the row's grid
// points (divided by 12 whatever their number) and the colour of its last.
void src_genetron_render_rows(const gen_frame& g)
{
    const genetron_state* st = g.st;
    const int64_t stepx = sampling_step(g.w, st->len_x);
    const int64_t last = (g.w - 1) / stepx * stepx;
    for (int64_t y = 0; y < g.h; y++) {
        const uint8_t* row = g.p1 + 4 * g.w * y;
        int64_t sx = 0, sy = 0, sw = 0, sh = 0;
        for (int64_t x = 0; x < g.w; x += stepx) {
            rect r = sampled(g, x, y, row + 4 * x);
            clip(g, &r);
            if (r.w > 0 && r.h > 0) {
                sx += r.x;
                sy += r.y;
                sw += r.w;
                sh += r.h;
            }
        }
        const int64_t ol = 4 * (g.w * y + last);
        const uint8_t* b = g.p1 + ol;
        float a[3];
        element_angles(g, b[0], b[1], b[2], a);
        rect r;
        project(g, (float)(sx / kRowDivisor - (g.w >> 1)), (float)(sy / kRowDivisor - (g.h >> 1)),
                (float)depth_of(g, ol), a, &r.x, &r.y);
        r.w = sw / kRowDivisor;
        r.h = sh / kRowDivisor;
        clip(g, &r);
        fill(g, r, b);
        src_genetron_trail(g, r.x + r.w, r.y, 4 * g.w * y % g.total);
    }
}

// Type 2: grid points wandering from their remembered places by their blue
// and green bytes (cross_x and cross_y the values that stand still),
// wrapped around the frame rather than cut at its left and top.
void src_genetron_render_drift(const gen_frame& g, genetron_state* st)
{
    const int64_t stepx = sampling_step(g.w, st->len_x), stepy = sampling_step(g.h, st->len_y);
    const int64_t lx = st->len_x > 0 ? st->len_x : 1, ly = st->len_y > 0 ? st->len_y : 1;
    const int64_t entries = lx * ly < GENETRON_DRIFT_MAX ? lx * ly : GENETRON_DRIFT_MAX;
    // The second picture would have alpha 255: so would the first, being it.
    const bool same = g.p1 == g.q;
    const float gain_x = (float)st->pos_xspeed * 0.00390625f, gain_y = (float)st->pos_yspeed * 0.00390625f;
    int64_t r = 0;
    for (int64_t y = 0; y < g.h; y += stepy, r++) {
        int64_t c = 0;
        for (int64_t x = 0; x < g.w; x += stepx, c++) {
            genetron_point& p = st->drift_pos[(r * lx + c) % entries];
            const int64_t o = 4 * (g.w * y + x) % g.total;
            const uint8_t* b = g.p1 + o;
            const int32_t b3 = same ? 255 : b[3], b4 = b[4];
            p.x = p.x + gain_x * (float)(b[0] - st->cross_x);
            p.y = p.y + gain_y * (float)(b[1] - st->cross_y);
            if (p.x < 0)
                p.x += (float)g.w;
            if (p.y < 0)
                p.y += (float)g.h;
            if (p.x >= (float)g.w)
                p.x -= (float)g.w;
            if (p.y >= (float)g.h)
                p.y -= (float)g.h;
            float a[3];
            element_angles(g, b[0], b[1], b[2], a);
            rect e;
            project(g, (float)(engine_trunc32(p.x) - (g.w >> 1)), (float)(engine_trunc32(p.y) - (g.h >> 1)),
                    (float)depth_of(g, o), a, &e.x, &e.y);
            e.x = true_mod(e.x, g.w);
            e.y = true_mod(e.y, g.h);
            e.w = ((int64_t)(b[1] + b[2] + b3) * st->size_x) >> 9;
            e.h = ((int64_t)(b[2] + b3 + b4) * st->size_y) >> 9;
            if (e.x + e.w >= g.w)
                e.w = g.w - e.x - 1;
            if (e.y + e.h >= g.h)
                e.h = g.h - e.y - 1;
            fill(g, e, b);
            src_genetron_trail(g, e.x + e.w, e.y, o);
        }
    }
}

// A choice resolved to a render-size picture with pixels.
bool resolve(int32_t slot, int32_t choice, picture* p)
{
    return src_pics_resolve(&genetron_pics, slot, choice, p) && src_pics_render_size(p);
}

}  // namespace

int64_t genetron_render(genetron_state* st, int32_t slot, uint32_t* frame, int64_t work_max)
{
    int64_t work = work_max;
    if (!frame)
        return 0;
    // A cleared frame covers the kept one whole.
    if (st->keep_bg && !st->clear_bg)
        src_keep_load(slot, frame);
    if (st->clear_bg) {
        const uint8_t colour[3] = {(uint8_t)st->col_r, (uint8_t)st->col_g, (uint8_t)st->col_b};
        gfx_fill(frame, colour);
    }
    picture p1, p2;
    const int64_t w = frame_width, h = frame_height;
    // Offsets wrap below 4 W H - 12: a frame of fewer than 4 pixels has none.
    if (w * h >= 4 && resolve(slot, st->pic1, &p1) && resolve(slot, st->pic2, &p2)) {
        gen_frame g{frame, (const uint8_t*)p1.pixels, (const uint8_t*)p2.pixels, &p2, st, w, h, 4 * w * h - 12,
                    engine_time_ms, &work};
        switch (st->type) {
        case GENETRON_GRID:
            render_grid(g);
            break;
        case GENETRON_ROWS:
            src_genetron_render_rows(g);
            break;
        case GENETRON_DRIFT:
            src_genetron_render_drift(g, st);
            break;
        default:
            break;
        }
    }
    // A cleared frame never reads the kept one back: it goes past the
    // caches (nothing reads it again this frame).
    uint32_t** keep = src_keep_frame(slot);
    if (st->keep_bg && st->clear_bg && keep && *keep && *keep != frame)
        frame_copy_rows((uint8_t*)*keep, (int32_t)(w * 4), frame, (int32_t)w, (int32_t)w, (int32_t)h);
    else if (st->keep_bg)
        src_keep_store(slot, frame);
    return work_max - work;
}
