// The b20 frame: the events that fell due go into their channels, then each
// running channel's effect draws in the fixed order.
#include <cstdint>

#include "app/engine_state.h"
#include "gfx/gfx_fill.h"
#include "sources/b20/b20_fx.h"
#include "sources/b20/src_b20.h"

const int32_t src_b20_channel_order[B20_ORDER] = {5, 1, 2, 3, 10, 6, 9, 7, 8, 13, 12};

// Events whose time has come since the reset, in file order; the cursor only
// moves on. Elapsed time and the comparison are in 64 bits, so a seek before
// the start takes nothing and no difference wraps.
static void take_events(const src_b20_state* st)
{
    const int64_t elapsed = (int64_t)engine_time_ms - st->start_time;
    while (src_b20_event_cursor >= 0 && src_b20_event_cursor < B20_EVENTS) {
        const src_b20_note_event& e = src_b20_events[src_b20_event_cursor];
        if ((int64_t)e.time > elapsed)
            break;
        if (e.channel >= 0 && e.channel < B20_CHANNELS) {
            src_b20_channel& c = src_b20_channels[e.channel];
            c.trigger = e.trigger;
            c.running = e.running;
            c.note = e.note;
            c.size = e.size;
        }
        src_b20_event_cursor++;
    }
}

static int32_t run_effect(int32_t c, src_b20_state* st, uint32_t* frame, const src_b20_channel& ch, int32_t n)
{
    switch (c) {
    case 1: return src_b20_fx_trail(st, frame, ch.trigger, n);
    case 2: return src_b20_fx_stars(st, frame, ch.trigger, n);
    case 3: return src_b20_fx_burst(st, frame, ch.trigger, n);
    case 5: return src_b20_fx_spiral(st, frame, ch.trigger, n);
    case 6: return src_b20_fx_rings(st, frame, ch.trigger, n);
    case 7: return src_b20_fx_rays(st, frame, ch.trigger, n, ch.size);
    case 8: return src_b20_fx_circles(st, frame, ch.trigger, n);
    case 9: return src_b20_fx_beads(st, frame, ch.trigger, n);
    case 10: return src_b20_fx_branches(st, frame, ch.trigger, n);
    case 12: return src_b20_fx_tumble(st, frame, ch.trigger, n, ch.size);
    case 13: return src_b20_fx_crosshairs(st, frame, ch.trigger, n);
    default: return 0;
    }
}

void src_b20_render(src_b20_state* st, uint32_t* frame)
{
    gfx_clear(frame);
    // Never reset (or a block from elsewhere): nothing to walk over.
    if (st->trail_points <= 0 || st->trail_points > B20_POINTS)
        return;
    take_events(st);
    for (int32_t c : src_b20_channel_order) {
        src_b20_channel& ch = src_b20_channels[c];
        if (!ch.running)
            continue;
        ch.running = run_effect(c, st, frame, ch, st->step_count);
        ch.trigger = 0;
    }
}
