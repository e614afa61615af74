// The pipeline runner and the info view's counters.
#include <cstdio>
#include <mutex>

#include "gui/win_pfx.h"
#include "modules/mod_slot.h"
#include "posteffects/pfx_effect.h"
#include "posteffects/pfx_proc.h"

// A channel runs on its own layer's worker and as another layer's plus-fx
// channel, maybe on another worker at the same time: its record, scratch
// frames and kept frames are used by one run at a time.
static std::mutex channel_locks[PFX_CHANNELS];

static const pfx_effect* row_of(int32_t row)
{
    return row >= 0 && row < PFX_EFFECTS ? &pfx_effects[row] : nullptr;
}

void posteffects_run_pipeline(module_ctx* ctx)
{
    const int32_t c = ctx->slot;
    pfx_record* r = (pfx_record*)ctx->instance;
    if (c >= PFX_CHANNELS || !r || !ctx->target)
        return;
    std::lock_guard<std::mutex> hold(channel_locks[c]);
    // A plus-fx run follows the order whatever the channel's own switch says.
    if (r->allfx_on || ctx->plusfx_channel != -1) {
        win_pfx_order_sort(c, r);
        for (int32_t i = 0; i < PFX_EFFECTS; i++) {
            const pfx_effect* e = row_of(r->order[i]);
            if (e && e->active(r))
                e->proc(ctx);
        }
    }
    if (r->plusfx_on)
        ctx->plusfx_channel = r->plusfx_pos < PFX_CHANNELS ? r->plusfx_pos : PFX_CHANNEL_MASTER;
}

static pfx_record* channel_record(int32_t channel)
{
    return channel >= 0 && channel < MOD_CHANNELS ? mod_pfx_channel[channel] : nullptr;
}

int32_t pfx_count_active(int32_t channel)
{
    pfx_record* r = channel_record(channel);
    int32_t n = 0;
    for (int32_t i = 0; r && i < PFX_EFFECTS; i++) {
        const pfx_effect* e = row_of(r->order[i]);
        n += e && e->active(r);
    }
    return n;
}

void pfx_list_active(int32_t channel, char* out, int32_t out_size)
{
    pfx_list_active_first(channel, 4, out, out_size);
}

void pfx_list_active_first(int32_t channel, int32_t most, char* out, int32_t out_size)
{
    if (!out || out_size <= 0)
        return;
    out[0] = 0;
    pfx_record* r = channel_record(channel);
    int32_t listed = 0, used = 0;
    for (int32_t i = 0; r && i < PFX_EFFECTS && listed < most; i++) {
        const pfx_effect* e = row_of(r->order[i]);
        if (!e || !e->active(r))
            continue;
        int n = snprintf(out + used, (size_t)(out_size - used), "%s\n", e->name);
        if (n < 0 || n >= out_size - used) {
            out[used] = 0;   // no name cut short
            break;
        }
        used += n;
        listed++;
    }
}
