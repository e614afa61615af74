// The posteffects channels of the layer slots: one call of the posteffects
// engine per channel, and the copies between a channel record and the
// engine's working record.
#include <atomic>

#include "modules/mod_slot.h"
#include "posteffects/pfx_proc.h"

pfx_record* mod_pfx_channel[MOD_CHANNELS];
int32_t mod_pfx_record_size;
void* mod_pfx_work;
mod_proc mod_pfx_proc = pfx_proc;

uint8_t mod_pfx_call(int32_t channel, uint8_t cmd, module_ctx* ctx)
{
    if (!mod_channel_valid(channel) || !mod_pfx_channel[channel])
        return 0;
    // A parameter line reads no input event and no pointer: it keeps the
    // caller's environment (none for the loaders), with no copy of the
    // whole input record for every line of a file.
    const bool fresh = cmd != MOD_CMD_LOAD_LINE;
    mod_env env;
    if (fresh)
        mod_fresh_env(&env, channel + MOD_VIEW_OF_SLOT);
    mod_env* caller_env = ctx->env;
    ctx->slot = (uint8_t)channel;
    ctx->env = fresh ? &env : caller_env;
    ctx->instance = mod_pfx_channel[channel];
    mod_pfx_proc(cmd, ctx);
    ctx->env = caller_env;
    // A layer's plus-fx run may store the result of another layer's channel
    // while that layer renders on another worker.
    std::atomic_ref<uint8_t>(mod_slots[channel].result).store(ctx->result, std::memory_order_relaxed);
    return ctx->result;
}

void mod_pfx_channel_load(int32_t channel)
{
    if (mod_channel_valid(channel))
        mod_copy_bytes(mod_pfx_work, mod_pfx_channel[channel], mod_pfx_record_size);
}

void mod_pfx_channel_store(int32_t channel)
{
    if (mod_channel_valid(channel))
        mod_copy_bytes(mod_pfx_channel[channel], mod_pfx_work, mod_pfx_record_size);
}

void mod_pfx_channel_reset(int32_t channel)
{
    if (!mod_channel_valid(channel))
        return;
    module_ctx ctx{};
    mod_pfx_call(channel, MOD_CMD_RESET, &ctx);
    mod_pfx_channel_store(channel);
}
