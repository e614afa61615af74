// The posteffects tick of one channel: the drift of the shift position, the
// automatic change from combo to combo and the six generators, or a running
// cross-fade instead of the drift and the change.
#include "app/engine_state.h"
#include "mixer/gen.h"
#include "platform/plat_rand.h"
#include "posteffects/combo.h"
#include "posteffects/pfx_record.h"

// Ticks of one step of the automatic change per second of autochange_time.
#define COMBO_TICKS_A_SECOND 50

// pos + speed x (256 - delay) x ticks / 256, brought into [0, size) by one
// step up or down (a larger jump stays outside until the next ticks).
static int32_t drift(int32_t pos, int32_t speed, int32_t delay, int32_t ticks, int32_t size)
{
    int64_t p = pos + (int64_t)speed * (256 - (int64_t)delay) * ticks / 256;
    if (p < 0)
        p += size;
    if (p >= size)
        p -= size;
    if (p < INT32_MIN)
        return INT32_MIN;
    return p > INT32_MAX ? INT32_MAX : (int32_t)p;
}

// The n-th (from 0) slot that is used and selected, or -1.
static int32_t nth_selected(const combo_state* s, int32_t n)
{
    for (int32_t i = 0; i < COMBO_SLOTS; i++)
        if (combo_table[i].used && s->selected[i] && n-- == 0)
            return i;
    return -1;
}

static void autochange(int32_t channel, int32_t ticks)
{
    combo_state* s = &combo_states[channel];
    if (!s->autochange)
        return;
    s->autochange_clock += ticks;
    int32_t n = 0;
    for (int32_t i = 0; i < COMBO_SLOTS; i++)
        n += combo_table[i].used && s->selected[i] ? 1 : 0;
    if (n == 0)
        return;
    int32_t time = s->autochange_time < 1 ? 1 : s->autochange_time > 255 ? 255 : s->autochange_time;
    int32_t step = time * COMBO_TICKS_A_SECOND;
    int32_t period = (s->autochange_mode == COMBO_PINGPONG ? 2 * n - 1 : n) * step;
    if (s->autochange_clock >= period || s->autochange_clock < 0)
        s->autochange_clock = 0;
    int32_t k = s->autochange_clock / step;
    if (k == s->last_step)
        return;
    s->last_step = k;
    int32_t index;
    switch (s->autochange_mode) {
    case COMBO_UPWARD: index = k; break;
    case COMBO_DOWNWARD: index = n - 1 - k; break;
    case COMBO_PINGPONG: index = k < n ? k : 2 * n - 1 - k; break;
    case COMBO_RAND: index = crt_rand() % n; break;
    default: return;
    }
    int32_t slot = nth_selected(s, index);
    if (slot >= 0)
        combo_apply(channel, slot);
}

void combo_tick(module_ctx* ctx)
{
    int32_t channel = ctx->slot;
    if (channel >= PFX_CHANNELS)
        return;
    if (combo_states[channel].fading) {
        combo_fade_step(ctx);
        return;
    }
    pfx_record* r = (pfx_record*)ctx->instance;
    int32_t ticks = ctx->arg;
    r->pos_x = drift(r->pos_x, r->shift_x, r->shift_delay, ticks, frame_width);
    r->pos_y = drift(r->pos_y, r->shift_y, r->shift_delay, ticks, frame_height);
    autochange(channel, ticks);
    // The change may have copied a combo into the channel record.
    for (gen_state& g : r->gens)
        gen_step(&g, ticks, 1);
}
