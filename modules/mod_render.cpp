// The two render operations: a layer with its posteffects (called by the
// engine thread and the render workers at the same time for different
// layers), and a slot's module alone.
#include "app/mem.h"
#include "app/engine_state.h"
#include "gfx/gfx_fill.h"
#include "modules/mod_slot.h"

static void clear_frame(uint32_t** frame)
{
    if (*frame)
        gfx_clear(*frame);
}

static uint8_t layer_focused(int32_t layer)
{
    int32_t focus_value = layer == MOD_SLOT_TOOL ? MOD_FOCUS_TOOL : layer;
    return mod_key_focus == focus_value || (layer <= 1 && mod_key_focus == MOD_FOCUS_BOTH);
}

// The slot's module draws into *frame; an empty slot gives a cleared frame.
static void render_module(int32_t slot, uint32_t** frame, module_ctx* ctx)
{
    ctx->target = frame;
    ctx->focused = layer_focused(slot);
    if (mod_slot_row(slot)) {
        mod_slot_call(slot, MOD_CMD_RENDER, ctx);
    } else {
        ctx->slot = (uint8_t)slot;
        clear_frame(frame);
    }
}

void mod_layer_render(int32_t layer, uint32_t** frame)
{
    if (!frame)
        frame = &cur_frame;
    if (layer < 0 || layer > MOD_SLOT_TOOL) {
        clear_frame(frame);
        return;
    }
    module_ctx ctx{};
    ctx.speed = mod_slots[layer].speed;
    render_module(layer, frame, &ctx);
    // The tool layer has no posteffects; the master has them when switched on.
    if (layer == MOD_SLOT_TOOL || (layer == MOD_SLOT_MASTER && !master_with_fx))
        return;
    ctx.target = frame;
    ctx.plusfx_channel = -1;
    mod_pfx_call(layer, MOD_CMD_RENDER, &ctx);
    // The channel the posteffects engine names runs its chain on the same
    // frame too, once, whatever that run leaves in plusfx_channel.
    if (ctx.plusfx_channel != -1)
        mod_pfx_call(ctx.plusfx_channel, MOD_CMD_RENDER, &ctx);
}

void mod_slot_render(int32_t slot, uint32_t** frame)
{
    if (!frame)
        frame = &cur_frame;
    if (slot < 0 || slot > MOD_SLOT_MASTER) {
        clear_frame(frame);
        return;
    }
    module_ctx ctx{};
    render_module(slot, frame, &ctx);
}
