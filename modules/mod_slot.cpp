#include "modules/mod_slot.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "app/app_gui_mouse.h"
#include "modules/mod_input.h"
#include "modules/mod_table.h"

mod_slot mod_slots[MOD_SLOTS] = {
    {"down", "s1", MOD_NONE, "", nullptr, 0, 0, 100, 0},
    {"up", "s2", MOD_NONE, "", nullptr, 0, 0, 100, 0},
    {"right", "s3", MOD_NONE, "", nullptr, 0, 0, 100, 0},
    {"master", "mst", MOD_NONE, "", nullptr, 0, 0, 100, 0},
    {"tool", "tl", MOD_NONE, "", nullptr, 0, 0, 100, 0},
    {"tool2", "tl", MOD_NONE, "", nullptr, 0, 0, 100, 0},
};
int32_t mod_key_focus;
int32_t mod_state_max;
uint8_t* mod_swap_scratch;

int mod_slot_valid(int32_t slot)
{
    return slot >= 0 && slot < MOD_SLOTS;
}

int mod_channel_valid(int32_t channel)
{
    return channel >= 0 && channel < MOD_CHANNELS;
}

module_desc* mod_slot_row(int32_t slot)
{
    return mod_slot_valid(slot) ? mod_row(mod_slots[slot].module) : nullptr;
}

void mod_fresh_env(mod_env* env, int32_t view)
{
    *env = mod_input;
    engine_layer_mouse(env, view);
}

void mod_copy_bytes(void* dst, const void* src, int32_t size)
{
    if (dst && src && size > 0 && dst != src)
        memcpy(dst, src, (size_t)size);
}

// A module's state copied between its block and an instance: never more than
// an instance buffer holds.
static void copy_state(void* dst, const void* src, int32_t size)
{
    mod_copy_bytes(dst, src, std::min(size, mod_state_max));
}

static void clear_requests(module_ctx* ctx)
{
    ctx->release_request = 0;
    ctx->solo_request = 0;
}

// Sends cmd to the slot's module with a fresh environment for the slot's view;
// 0 when the slot is empty. The caller's env pointer is given back afterwards.
static int send(int32_t s, uint8_t cmd, module_ctx* ctx)
{
    module_desc* row = mod_slot_row(s);
    if (!row)
        return 0;
    mod_env env;
    mod_fresh_env(&env, s + MOD_VIEW_OF_SLOT);
    mod_env* caller_env = ctx->env;
    ctx->env = &env;
    ctx->slot = (uint8_t)s;
    ctx->instance = mod_slots[s].instance;
    row->proc(cmd, ctx);
    ctx->env = caller_env;
    return 1;
}

// Command 7 to the slot's module with a context of its own, then the slot is
// empty. A release asked for again during command 7 changes nothing: the slot
// is emptied anyway.
static void release_path(int32_t s, module_ctx* ctx)
{
    ctx->release_request = 0;
    module_ctx own{};
    send(s, MOD_CMD_RELEASE, &own);
    if (own.solo_request)
        mod_slots[s].solo = 1;
    mod_slots[s].module = MOD_NONE;
    mod_slots[s].pending_name[0] = 0;
}

void mod_slot_call(int32_t slot, uint8_t cmd, module_ctx* ctx)
{
    clear_requests(ctx);
    if (!mod_slot_valid(slot) || !send(slot, cmd, ctx))
        return;
    if (ctx->release_request)
        release_path(slot, ctx);
    if (ctx->solo_request)
        mod_slots[slot].solo = 1;
}

void mod_slot_release(int32_t slot)
{
    module_ctx own{};
    if (mod_slot_valid(slot))
        release_path(slot, &own);
}

void mod_slot_reset(int32_t slot)
{
    module_desc* row = mod_slot_row(slot);
    if (!row)
        return;
    engine_layer_mouse(&mod_input, slot + MOD_VIEW_OF_SLOT);
    module_ctx ctx{};
    ctx.slot = (uint8_t)slot;
    ctx.env = &mod_input;
    ctx.tick_steps_request = 0;
    row->proc(MOD_CMD_RESET, &ctx);
    mod_slots[slot].tick_steps = ctx.tick_steps_request;
    copy_state(mod_slots[slot].instance, row->state_block, row->state_size);
}

void mod_slot_copy(uint8_t from, uint8_t to, uint8_t with_fx)
{
    // A copy onto itself would release the slot and then copy the emptied
    // slot onto it: it leaves the slot as it is instead.
    if (!mod_slot_valid(from) || !mod_slot_valid(to) || from == to)
        return;
    module_ctx ctx{};
    release_path(to, &ctx);
    module_desc* row = mod_slot_row(from);
    mod_slots[to].module = row ? mod_slots[from].module : MOD_NONE;
    if (row)
        copy_state(mod_slots[to].instance, mod_slots[from].instance, row->state_size);
    mod_slot_call(to, MOD_CMD_PLACED, &ctx);
    if (with_fx && mod_channel_valid(from) && mod_channel_valid(to)) {
        mod_copy_bytes(mod_pfx_channel[to], mod_pfx_channel[from], mod_pfx_record_size);
        ctx.copy_from = from;
        mod_pfx_call(to, MOD_CMD_PLACED, &ctx);
    }
}

static int32_t slot_module(int32_t s)
{
    return mod_slot_row(s) ? mod_slots[s].module : MOD_NONE;
}

// Exchanges what belongs to the instance; names and buffers stay with the slots.
static void exchange(mod_slot* x, mod_slot* y)
{
    if (mod_swap_scratch && x->instance && y->instance && mod_state_max > 0) {
        size_t n = (size_t)mod_state_max;
        memcpy(mod_swap_scratch, x->instance, n);
        memcpy(x->instance, y->instance, n);
        memcpy(y->instance, mod_swap_scratch, n);
    }
    std::swap(x->module, y->module);
    std::swap(x->pending_name, y->pending_name);
    std::swap(x->result, y->result);
    std::swap(x->solo, y->solo);
    std::swap(x->speed, y->speed);
    std::swap(x->tick_steps, y->tick_steps);
}

void mod_slot_swap(uint8_t a, uint8_t b, uint8_t with_fx)
{
    if (!mod_slot_valid(a) || !mod_slot_valid(b))
        return;
    module_ctx ctx{};
    ctx.swap_a = a;
    ctx.swap_b = b;
    // One module in both slots hears of the swap once.
    int differ = slot_module(a) != slot_module(b);
    mod_slot_call(a, MOD_CMD_SWAPPED, &ctx);
    if (differ)
        mod_slot_call(b, MOD_CMD_SWAPPED, &ctx);
    if (a != b)
        exchange(&mod_slots[a], &mod_slots[b]);
    if (with_fx && mod_channel_valid(a) && mod_channel_valid(b)) {
        mod_pfx_call(a, MOD_CMD_SWAPPED, &ctx);
        std::swap(mod_pfx_channel[a], mod_pfx_channel[b]);
    }
}

void mod_slot_roll(uint8_t with_master, uint8_t with_fx)
{
    uint8_t m = with_master > 1 ? 1 : with_master;
    int32_t n = 3 + m;
    module_ctx ctx{};
    ctx.roll_master = m;
    for (int32_t s = 0; s < n; s++)
        mod_slot_call(s, MOD_CMD_ROLLED, &ctx);
    // Whole records move one place up, the last one to slot 0.
    std::rotate(mod_slots, mod_slots + n - 1, mod_slots + n);
    if (with_fx) {
        for (int32_t c = 0; c < n; c++)
            mod_pfx_call(c, MOD_CMD_ROLLED, &ctx);
        std::rotate(mod_pfx_channel, mod_pfx_channel + n - 1, mod_pfx_channel + n);
    }
}

void mod_slot_state_to_module(int32_t slot)
{
    module_desc* row = mod_slot_row(slot);
    if (row)
        copy_state(row->state_block, mod_slots[slot].instance, row->state_size);
}

void mod_slot_state_from_module(int32_t slot)
{
    module_desc* row = mod_slot_row(slot);
    if (row)
        copy_state(mod_slots[slot].instance, row->state_block, row->state_size);
}
