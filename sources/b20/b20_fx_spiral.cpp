// b20 effects 6, 5 and 3: rings rising from the bottom edge as a dotted
// chain; a hand and a spiral of short rays turning about the centre and
// fading within 20 steps; particles spawned at the trail's head that fly
// out from the centre, joined in slot order.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "app/engine_state.h"
#include "app/engine_trunc.h"
#include "gfx/gfx_circle.h"
#include "gfx/gfx_line.h"
#include "platform/plat_rand.h"
#include "sources/b20/b20_fx.h"

// Draws three effects that share one contract: the renderer passes a trigger flag and n, the steps
// to advance, and the return value says whether the channel runs on. Each handles the trigger
// first, then advances by n, then draws. Rings and burst keep particles in fixed slots of the
// state and return 1 even with none left, while the spiral keeps a module-wide level and angle and
// returns 0 once faded. The burst starts from the head the trail effect stores, so the trail must
// draw earlier in the frame for the two to agree.
int32_t src_b20_e5_level;
float src_b20_e5_angle;

// The spiral's rays: about 158 with these constants; the bound ends the
// loop where the angle is so large that a + 0.2 rounds back to a.
#define B20_SPIRAL_RAYS 200

int32_t src_b20_fx_rings(src_b20_state* st, uint32_t* frame, int32_t trigger, int32_t n)
{
    const int32_t w = frame_width, h = frame_height, r = h / 120, m = w / 64;
    // The remainder keeps the sign in C++, hence the second wrap: with 8 slots, -3 becomes 5.
    st->ring_pos = ((st->ring_pos % B20_RINGS) + B20_RINGS) % B20_RINGS;
    if (trigger) {
        const int32_t p = st->ring_pos;
        st->ring_x[p] = m + crt_rand() % std::max(1, w - 2 * m);
        st->ring_y[p] = h - h / 48;
        st->ring_pos = (p + 1) % B20_RINGS;
    }
    // At a height of 480 a ring starts at y = 470 and climbs 8 a step, so after 59 steps y is -2
    // and the slot counts as free. Stopping at the first negative value keeps a large n from
    // driving y further down.
    const int32_t rise = h / 60;
    if (n > 0 && rise > 0)
        for (int32_t& y : st->ring_y)
            for (int32_t i = 0; i < n && y >= 0; i++)
                y -= rise;
    int32_t px = -1, pb = -1;
    for (int32_t i = 1; i <= B20_RINGS; i++) {
        const int32_t s = (st->ring_pos + i) % B20_RINGS;
        if (st->ring_y[s] < 0)
            continue;
        gfx_circle_aa(frame, st->ring_x[s], st->ring_y[s], r, src_b20_pink, 255);
        if (px != -1)
            gfx_line_aa_dotted(frame, px, pb, st->ring_x[s], st->ring_y[s] - r, 2, src_b20_pink, 255, 0);
        // The next dotted line leaves from this ring's lower edge and ends at the next ring's
        // upper edge; free slots are skipped, so the chain closes over them.
        px = st->ring_x[s];
        pb = st->ring_y[s] + r;
    }
    return 1;
}

int32_t src_b20_fx_spiral(src_b20_state* st, uint32_t* frame, int32_t trigger, int32_t n)
{
    const int32_t w = frame_width, h = frame_height;
    if (trigger)
        src_b20_e5_level = 32;
    if (n > 0) {
        for (int32_t i = 0; i < n; i++)
            src_b20_e5_angle = (float)(src_b20_e5_angle - 0.11);
        // The level runs 32, 29, 26, 23 and so on; cutting off the fraction at each step is what
        // finally takes 1 to 0.
        for (int32_t i = 0; i < n && src_b20_e5_level > 0; i++)
            src_b20_e5_level = src_b20_e5_level * 233 / 255;
    }
    // Holds the colour sums within a byte: 5 * 32 is 160.
    src_b20_e5_level = std::clamp(src_b20_e5_level, 0, 32);
    const int32_t level = src_b20_e5_level;
    const uint8_t colour[3] = {(uint8_t)(4 * level), 0, (uint8_t)(5 * level)};
    const float big_a = src_b20_e5_angle;
    const double cx = st->centre_x, cy = st->centre_y;
    const float r0 = (float)(w * 100 / 640);
    gfx_line_aa(frame, engine_trunc32(cx + r0 * sin((double)big_a)), engine_trunc32(cy + r0 * cos((double)big_a)),
                st->centre_x, st->centre_y, colour, 255, 0);
    float a = big_a, r = r0;
    const float dr = (float)(h / 160);
    // Each ray spans 0.2 radians and reaches k pixels further out than it starts, so later rays
    // lean outward more.
    int32_t k = 3;
    for (int32_t rays = 0; rays < B20_SPIRAL_RAYS; rays++) {
        const double a2 = a + 0.2;
        const float rk = r + (float)k;
        gfx_line_aa(frame, engine_trunc32(cx + r * sin((double)a)), engine_trunc32(cy + r * cos((double)a)),
                    engine_trunc32(cx + rk * sin(a2)), engine_trunc32(cy + rk * cos(a2)), colour, 255, 0);
        a = (float)a2;
        r = r + dr;
        k++;
        // Ten pi past the hand is five full turns; the negated test also ends the loop on a value
        // that is not a number.
        if (!((double)a < (double)big_a + 31.41592653))
            break;
    }
    return level > 0;
}

int32_t src_b20_fx_burst(src_b20_state* st, uint32_t* frame, int32_t trigger, int32_t n)
{
    const int32_t w = frame_width, h = frame_height, cx = st->centre_x, cy = st->centre_y;
    // A particle born exactly on the centre would have no offset to scale and would never move, so
    // the head is pushed one pixel off on each axis.
    if (st->trail_head_x == cx)
        st->trail_head_x = cx + 1;
    if (st->trail_head_y == cy)
        st->trail_head_y = cy - 1;
    if (trigger) {
        // The search for a free slot begins at a random one, which varies the order the lines join
        // particles in; with every slot taken the trigger spawns nothing.
        const int32_t start = crt_rand() % B20_BURSTS;
        for (int32_t j = 0; j < B20_BURSTS; j++) {
            const int32_t s = (start + j) % B20_BURSTS;
            if (st->burst_age[s] != -1)
                continue;
            st->burst_x[s] = st->trail_head_x;
            st->burst_y[s] = st->trail_head_y;
            st->burst_age[s] = 0;
            gfx_circle_aa(frame, st->trail_head_x, st->trail_head_y, h / 15, src_b20_white, 255);
            break;
        }
    }
    for (int32_t s = 0; s < B20_BURSTS; s++) {
        int32_t& age = st->burst_age[s];
        if (age == -1)
            continue;
        if (n > 0)
            age = (int32_t)std::min<int64_t>((int64_t)age + n, INT32_MAX);
        // Products in 64 bits: old ages and far positions never wrap.
        const int64_t f = (int64_t)age + 256;
        // The stored offset is scaled again each frame, so flight speeds up. Whole pixels hold
        // small offsets back: 10 stays 10 until age 26, when 10 * 282 / 256 gives 11.
        const int64_t x = cx + ((int64_t)st->burst_x[s] - cx) * f / 256;
        const int64_t y = cy + ((int64_t)st->burst_y[s] - cy) * f / 256;
        if (x < 0 || x >= w || y < 0 || y >= h) {
            age = -1;
            continue;
        }
        st->burst_x[s] = (int32_t)x;
        st->burst_y[s] = (int32_t)y;
    }
    bool have_prev = false;
    int32_t px = 0, py = 0;
    for (int32_t s = 0; s < B20_BURSTS; s++) {
        if (st->burst_age[s] == -1)
            continue;
        const int64_t radius = ((int64_t)st->burst_age[s] / 8 + 4) * h / 480;
        gfx_circle_aa(frame, st->burst_x[s], st->burst_y[s], (int32_t)std::min<int64_t>(radius, INT32_MAX),
                      src_b20_white, 255);
        if (have_prev)
            gfx_line_aa(frame, px, py, st->burst_x[s], st->burst_y[s], src_b20_orange, 255, 0);
        px = st->burst_x[s];
        py = st->burst_y[s];
        have_prev = true;
    }
    return 1;
}
