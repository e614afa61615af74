// Combos: stored setups of one posteffects channel, applied at once or
// cross-faded, and changed automatically.
#pragma once
#include <cstdint>

#include "modules/module.h"

// Reads every stored combo, parsing each through the working record.
void combo_load();
// Clears the channel's combo state and gives it its start values.
void combo_state_reset(int32_t channel);
// Empties the combo table: every slot and the default slot.
void combo_table_clear();

// The posteffects tick of the channel ctx->slot (record ctx->instance) by
// ctx->arg 20 ms ticks: a running cross-fade, else the drift of the shift
// position and the automatic change; then the six generators.
void combo_tick(module_ctx* ctx);
// One step of the channel's cross-fade when one runs (generators included):
// 1, or 0 when the channel is not fading.
uint8_t combo_fade_step(module_ctx* ctx);
// Runs the combo command in ctx->line (select, apply, rnd, rnd_sel, def,
// autochange and its settings) on the channel ctx->slot.
void combo_command(module_ctx* ctx);
// The automatic change from combo to combo.
void combo_autochange(module_ctx* ctx);
