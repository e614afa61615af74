// The posteffects tick of one channel.
#include "app/engine_state.h"
#include "mixer/gen.h"
#include "posteffects/combo.h"
#include "posteffects/pfx_record.h"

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

void combo_tick(module_ctx* ctx)
{
    pfx_record* r = (pfx_record*)ctx->instance;
    int32_t ticks = ctx->arg;
    if (combo_fade_step(ctx))
        return;
    r->pos_x = drift(r->pos_x, r->shift_x, r->shift_delay, ticks, frame_width);
    r->pos_y = drift(r->pos_y, r->shift_y, r->shift_delay, ticks, frame_height);
    combo_autochange(ctx);
    for (gen_state& g : r->gens)
        gen_step(&g, ticks, 1);
}
