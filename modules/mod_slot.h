// The six slots that hold module instances, the four posteffects channels of
// the layer slots, and the operations that call, place, move and render them.
// Slot numbers are 0-5 and channel numbers 0-3; anything else is refused.
#pragma once
#include <cstdint>

#include "modules/module.h"

struct pfx_record;

#define MOD_SLOTS 6
#define MOD_CHANNELS 4     // slots 0-3 own a posteffects channel each
#define MOD_SLOT_MASTER 3
#define MOD_SLOT_TOOL 4    // rendered as layer 4
#define MOD_SLOT_TOOL2 5   // never ticked or rendered by the host
#define MOD_SLOT_NAME 16
#define MOD_PENDING_NAME 32

// Key focus values besides the layer slots 0-3.
#define MOD_FOCUS_BOTH 4   // slots 0 and 1 together
#define MOD_FOCUS_TOOL 8

struct mod_slot {
    char name[MOD_SLOT_NAME];          // how events and scripts address the slot
    char short_name[MOD_SLOT_NAME];
    int32_t module;                    // module index, MOD_NONE when empty
    char pending_name[MOD_PENDING_NAME];
    uint8_t* instance;                 // mod_state_max bytes
    uint8_t result;                    // of the last posteffects call of this channel
    uint8_t solo;
    uint8_t speed;                     // percent, applied to the tick time
    uint8_t tick_steps;                // the module ticks in 20 ms steps
};

extern mod_slot mod_slots[MOD_SLOTS];
extern int32_t mod_key_focus;
extern pfx_record* mod_pfx_channel[MOD_CHANNELS];
extern int32_t mod_pfx_record_size;
extern void* mod_pfx_work;          // the posteffects working record
extern int32_t mod_state_max;
extern uint8_t* mod_swap_scratch;
// The posteffects engine's entry: pfx_proc, unless a test puts its own.
extern mod_proc mod_pfx_proc;

void mod_slot_call(int32_t slot, uint8_t cmd, module_ctx* ctx);
void mod_slot_release(int32_t slot);
void mod_slot_reset(int32_t slot);
void mod_slot_copy(uint8_t from, uint8_t to, uint8_t with_fx);
void mod_slot_swap(uint8_t a, uint8_t b, uint8_t with_fx);
void mod_slot_roll(uint8_t with_master, uint8_t with_fx);
void mod_slot_state_to_module(int32_t slot);
void mod_slot_state_from_module(int32_t slot);

uint8_t mod_pfx_call(int32_t channel, uint8_t cmd, module_ctx* ctx);
void mod_pfx_channel_load(int32_t channel);
void mod_pfx_channel_store(int32_t channel);
void mod_pfx_channel_reset(int32_t channel);

// frame: the variable holding the frame to draw into; null means cur_frame.
void mod_layer_render(int32_t layer, uint32_t** frame);
void mod_slot_render(int32_t slot, uint32_t** frame);

// Host internals shared by the slot, channel and render operations.
int mod_slot_valid(int32_t slot);
int mod_channel_valid(int32_t channel);
// The table row of the module in the slot, or null when the slot is empty.
module_desc* mod_slot_row(int32_t slot);
// A private copy of the global record with the pointer fields of one view.
void mod_fresh_env(mod_env* env, int32_t view);
// Copies size bytes; nothing when a buffer is missing or size is not positive.
void mod_copy_bytes(void* dst, const void* src, int32_t size);
