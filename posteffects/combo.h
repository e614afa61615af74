// Combos: stored setups of one posteffects channel, kept in one table of 450
// slots and a default entry, applied to a channel at once or cross-faded, and
// changed automatically.
//
// Everything here runs on the engine thread (start-up, the posteffects tick,
// the command executor and the combo window's input); nothing takes a lock.
#pragma once
#include <cstdint>

#include "gfx/picture.h"
#include "modules/module.h"
#include "posteffects/pfx_record.h"

#define COMBO_SLOTS 450
#define COMBO_DEFAULT 450            // the entry of the default record
#define COMBO_NAME_MAX 64
#define COMBO_DESC_MAX 67
#define COMBO_TEXT_CUT 63            // name and description keep 63 characters
#define COMBO_ICON_CUT 127           // the icon's file name keeps 127
#define COMBO_FIRST_PAGE 50          // slots the commands' numbers reach

struct combo_entry {
    uint8_t used;                    // 1: the slot holds a combo
    char name[COMBO_NAME_MAX];       // upper case
    char desc[COMBO_DESC_MAX];       // as read (lower case)
    picture name_bitmap;             // 8-bit, drawn by the combo window
    picture icon;                    // the file's size; the window saves 64 x 24
    pfx_record* record;              // owned; null in a free slot
};

// Slots 0..449 and the default entry (only its record is used).
extern combo_entry combo_table[COMBO_SLOTS + 1];
// Used slots among 0..449, kept by combo_set_used.
extern int32_t combo_count;

enum combo_autochange_mode : int32_t {
    COMBO_UPWARD = 0,
    COMBO_DOWNWARD = 1,
    COMBO_PINGPONG = 2,
    COMBO_RAND = 3,
};

// One channel's selection, automatic change and cross-fade. Times are ticks
// of 20 ms.
struct combo_state {
    uint8_t marked[COMBO_SLOTS];     // marked for deletion in the combo window
    uint8_t selected[COMBO_SLOTS];   // the set "rnd_sel" and the change use
    uint8_t autochange;
    int32_t autochange_mode;         // combo_autochange_mode
    int32_t autochange_time;         // 1..255 seconds a step
    int32_t last_step;               // step last acted on, -1 none
    uint8_t autochange_fade;         // applying cross-fades ("xfade")
    uint8_t fading;
    int32_t fade_target;             // slot 0..449 or COMBO_DEFAULT
    int32_t fade_length;             // 1..255 units of 10 ticks
    int32_t fade_counter;            // ticks since the fade began
    int32_t fade_pos;                // 0..255
    uint8_t fade_manual;             // the window moves fade_pos ("man")
    uint8_t autochange_fade_delux;   // switches fade in and out ("delux")
    uint8_t page;                    // combo window page 0..8
    pfx_record fade_from;            // the channel record the fade began with
    int32_t autochange_clock;
    int32_t target_x;                // shift position at the fade's end
    int32_t target_y;
};

extern combo_state combo_states[PFX_CHANNELS];

// ---- table (posteffects/combos/combo_table.cpp) ---------------------------

// Marks a slot used or free and counts the used slots again.
void combo_set_used(int32_t slot, uint8_t used);
// Frees a slot's combo: every cross-fade going to it ends where it stands,
// then its record, name bitmap and icon are released and the slot is free.
// One released record is kept back for combo_record_take.
void combo_release(int32_t slot);
// A zero-filled record for a slot: the block the last release kept back,
// else a new one (null after "ALLOC_MEM ERROR"). The slot owns it from then.
pfx_record* combo_record_take();
// Releases every slot, the default record and the kept-back block.
void combo_table_clear();
// The channel's combo state at its start values: all 0 but autochange_time
// 1, last_step -1 and fade_length 5.
void combo_state_reset(int32_t channel);

// ---- loading (posteffects/combos/combo_load.cpp) --------------------------

// Reads every "zelvane\combos\*.cmb" listed below "dat/" through channel 0's
// parameter lines into the first free or the requested slot, then gives
// channel 0 the defaults and keeps them as the default record.
void combo_load();

// ---- commands (posteffects/combos/combo_command.cpp) ----------------------

// Puts combo slot (or COMBO_DEFAULT) on the channel: a cross-fade when the
// channel's autochange_fade is on, else a copy; then the channel's record is
// loaded into the working record. A free slot does nothing.
void combo_apply(int32_t channel, int32_t slot);
// The combo command in ctx->line on channel ctx->slot: "select", "apply"
// (a number, "rnd", "rnd_sel", "def"), "autochange", "autochange_time",
// "autochange_mode", "autochange_fade", "autochange_fade_delux".
void combo_command(module_ctx* ctx);

// ---- the tick (posteffects/combos/combo_tick.cpp, combo_fade.cpp) ---------

// The posteffects tick of channel ctx->slot (record ctx->instance) by ctx->arg
// ticks: a running cross-fade, else the drift of the shift position and the
// automatic change; then the six generators.
void combo_tick(module_ctx* ctx);
// One step of the channel's cross-fade (generators included).
void combo_fade_step(module_ctx* ctx);
// One pass of the cross-fade from fade_from toward the target into d, at the
// channel's fade_counter, which it does not change.
void combos_crossfade(int32_t channel, pfx_record* d);
// The fade's length in ticks: fade_length (held to 1..255) x 10.
int32_t combo_fade_ticks(const combo_state* s);
// Ends the channel's cross-fade where it stands: no final copy.
void combo_fade_stop(int32_t channel);
