// Link balls: the 256 links in view space (in the burst scene each turning
// about its own anchor with its own angle offsets), knocked out in the burst
// scene when a pin comes near, and drawn as a faint white disc with a bright
// ring shared out between the pixels around its exact centre and radius.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "app/engine_state.h"
#include "app/engine_trunc.h"
#include "gfx/gfx_circle.h"
#include "gfx/gfx_circle_octant.h"
#include "r3d/r3d_depth_order.h"
#include "sources/pin_scenes/nw_draw.h"

#define NW_LINK_OFFSET_STEP 77.0f
#define NW_HIT_DISTANCE 2000.0f
#define NW_BALL_RADIUS 1000
#define NW_BALL_SHRINK_MS 500
#define NW_BALL_MAX 500.0f

enum nw_hit : int32_t {
    NW_LINK_LIVE = 0,
    NW_LINK_HIT = 1,
    NW_LINK_GONE = 2,
};

void nw_project_links(nw_state* st)
{
    const bool burst = st->scene == NW_SCENE_BURST;
    const float half_w = (float)(frame_width >> 1), half_h = (float)(frame_height >> 1);
    for (int32_t i = 0; i < NW_LINKS; i++) {
        nw_link& l = nw_links[i];
        const float o = burst ? (float)i / NW_LINK_OFFSET_STEP : 0.0f;
        const float qx = burst ? l.anchor_x[1] : 0.0f, qy = burst ? l.anchor_y[1] : 0.0f,
                    qz = burst ? l.anchor_z[1] : 0.0f;
        const float dx = l.pos_x - qx, dy = l.pos_y - qy, dz = l.pos_z - qz;
        const float b = st->rot_y + o, a = st->rot_x - 2.0f * o, c = st->rot_z + 3.0f * o;
        const float sb = sinf(b), cb = cosf(b), sa = sinf(a), ca = cosf(a), sc = sinf(c), cc = cosf(c);
        const float x1 = dx * cb - dz * sb;
        const float z1 = dx * sb + dz * cb;
        const float z2 = z1 * ca - dy * sa;
        const float y2 = dy * ca + z1 * sa;
        const float x3 = x1 * cc + y2 * sc;
        const float y3 = y2 * cc - x1 * sc;
        if (burst) {
            l.view_x = x3 + qx;
            l.view_y = y3 + qy;
            l.view_z = z2 + qz;
        } else {
            l.view_x = x3 + st->cam_x;
            l.view_y = y3 + st->cam_y;
            l.view_z = z2 - st->cam_z;
        }
        if (l.view_z == 0.0f)
            l.view_z = 0.0001f;
        l.screen_x = st->focal * l.view_x / l.view_z + half_w;
        l.screen_y = half_h - st->focal * l.view_y / l.view_z;
        st->draw_list[NW_LINK_PLACE + i] = {l.view_z, i, NW_DRAW_LINK};
    }
}

// The pins' view places in order of x for the knock-out test. A pin whose
// rounded x difference from the link is 2000 or more either way cannot be
// nearer than 2000 (the other two differences only add), and the rounded
// difference only grows with the distance in x, so the pins worth testing
// for a link with a finite x are one run of this order, found by halving;
// within it the test is the one each pin gets in a scan of them all, so a
// link is hit exactly when a scan would hit it. A pin with no number as x is
// never near and is left out; a link whose x is not finite is tested
// against every pin.
struct nw_hit_pin {
    float x, y, z;
};
static nw_hit_pin hit_pins[NW_PINS];

static bool near_pin(const nw_link& l, const nw_hit_pin& p)
{
    return fabsf(l.view_x - p.x) + fabsf(l.view_y - p.y) + fabsf(l.view_z - p.z) < NW_HIT_DISTANCE;
}

// The order by x comes from the shared key sort's byte passes (x's key
// turned over: least first, -0 and 0 one key); pins of one x may come in
// any order, since the run found by halving is the same set either way.
static int32_t hit_pins_sort()
{
    static nw_hit_pin found[NW_PINS];
    static uint32_t keys[NW_PINS];
    static int32_t order[NW_PINS], spare[NW_PINS];
    int32_t n = 0;
    for (const nw_pin& p : nw_pins)
        if (!std::isnan(p.view_x)) {
            found[n] = {p.view_x, p.view_y, p.view_z};
            keys[n++] = ~r3d_far_first_key(p.view_x);
        }
    r3d_key_order(keys, n, order, spare);
    for (int32_t i = 0; i < n; i++)
        hit_pins[i] = found[order[i]];
    return n;
}

static bool link_near_any(const nw_link& l, int32_t n)
{
    if (!std::isfinite(l.view_x)) {
        for (const nw_pin& p : nw_pins)
            if (near_pin(l, {p.view_x, p.view_y, p.view_z}))
                return true;
        return false;
    }
    const nw_hit_pin* begin = hit_pins;
    const nw_hit_pin* end = hit_pins + n;
    const nw_hit_pin* from = std::partition_point(
        begin, end, [&](const nw_hit_pin& p) { return !(l.view_x - p.x < NW_HIT_DISTANCE); });
    const nw_hit_pin* to =
        std::partition_point(from, end, [&](const nw_hit_pin& p) { return l.view_x - p.x > -NW_HIT_DISTANCE; });
    for (const nw_hit_pin* p = from; p < to; p++)
        if (near_pin(l, *p))
            return true;
    return false;
}

void nw_link_hit_test()
{
    const int32_t now = engine_time_ms;
    int32_t n = -1;
    for (nw_link& l : nw_links) {
        if (l.hit != NW_LINK_LIVE)
            continue;
        if (n < 0)
            n = hit_pins_sort();
        if (link_near_any(l, n)) {
            l.hit = NW_LINK_HIT;
            l.hit_time = now;
        }
    }
}

// The world radius of a link's ball now: 1000 while live, shrinking by 2
// a millisecond for 500 ms after a hit, after which the link is gone (0).
int32_t nw_link_radius(nw_link* l, int32_t now)
{
    if (l->hit == NW_LINK_GONE)
        return 0;
    if (l->hit != NW_LINK_HIT)
        return NW_BALL_RADIUS;
    const int64_t e = (int64_t)now - l->hit_time;
    if (e < NW_BALL_SHRINK_MS)
        return (int32_t)std::min<int64_t>(INT32_MAX, NW_BALL_RADIUS - 2 * e);
    l->hit = NW_LINK_GONE;
    return 0;
}

void nw_draw_link(uint32_t* frame, int32_t link, const nw_state* st)
{
    nw_link& l = nw_links[link];
    if (l.hit == NW_LINK_GONE || !(l.view_z > 0.0f))
        return;
    const int32_t r = nw_link_radius(&l, engine_time_ms);
    const float big_r = (float)r * st->focal / l.view_z;
    if (!(big_r > 0.0f && big_r < NW_BALL_MAX))
        return;
    const int32_t a = nw_wrap_level(255.0f - l.view_z / 200.0f);
    const uint8_t white[3] = {255, 255, 255};
    gfx_disc(frame, engine_trunc32(l.screen_x), engine_trunc32(l.screen_y), engine_trunc32(big_r), white,
             (uint8_t)(a >> 2));
    const float fx = floorf(l.screen_x), fy = floorf(l.screen_y);
    const float ux = l.screen_x - fx, uy = l.screen_y - fy, ur = big_r - floorf(big_r);
    const float w[4] = {(1 - ux) * (1 - uy) * 255.0f, ux * (1 - uy) * 255.0f, ux * uy * 255.0f,
                        (1 - ux) * uy * 255.0f};
    const int32_t ix = engine_trunc32(fx), iy = engine_trunc32(fy);
    const int32_t cx[4] = {ix, ix + 1, ix + 1, ix};
    const int32_t cy[4] = {iy, iy, iy + 1, iy + 1};
    const uint8_t ring[3] = {(uint8_t)a, (uint8_t)a, (uint8_t)a};
    const int32_t inner = engine_trunc32(big_r), outer = engine_trunc32(big_r + 1.0f);
    for (int32_t k = 0; k < 4; k++)
        gfx_circle(frame, cx[k], cy[k], inner, ring, (uint8_t)nw_wrap_level((1 - ur) * w[k]));
    for (int32_t k = 0; k < 4; k++)
        gfx_circle(frame, cx[k], cy[k], outer, ring, (uint8_t)nw_wrap_level(ur * w[k]));
}
