// The posteffects engine's entry: answers the module protocol per channel
// (`slot` is the channel 0..3, `instance` its pfx_record). Whatever the
// command, it hands back the working record as the state block, its size,
// and the working record's screenshot_held as the result.
#pragma once
#include <cstdint>

#include "modules/module.h"
#include "posteffects/pfx_record.h"

void pfx_proc(uint8_t cmd, module_ctx* ctx);

// The working record: the module's state block, the parameter block of the
// posteffects window.
extern pfx_record pfx_work;

// Command 1: the working record gets the defaults; the channel's combo state
// and its offset map, feedback and merge frames start afresh. The parameter
// lines "init" and "reset" and the reset key do the same.
void pfx_defaults(int32_t channel);
// Command 0: builds every buffer and table of the engine.
void posteffects_init(module_ctx* ctx);
// Command 4: runs the channel's active effects in its pipeline order over
// *ctx->target. Holds the channel's lock: a channel also runs as another
// layer's plus-fx channel, possibly on another worker.
void posteffects_run_pipeline(module_ctx* ctx);

// For the info view: the number of active rows over the channel's order (a
// row listed twice counts twice), and the display names of the first four,
// each followed by "\n", in out (the names that fit).
int32_t pfx_count_active(int32_t channel);
void pfx_list_active(int32_t channel, char* out, int32_t out_size);
// The same with the names of the first `most` active rows (the structure view
// shows six).
void pfx_list_active_first(int32_t channel, int32_t most, char* out, int32_t out_size);
