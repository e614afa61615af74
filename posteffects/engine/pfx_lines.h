// The channel's parameter lines and its keys and MIDI encoders.
#pragma once

#include <cstdint>

#include "modules/module.h"
#include "posteffects/pfx_record.h"

// Command 5: writes the lines of the channel record ctx->instance through
// ctx->line_writer.
void posteffects_save(module_ctx* ctx);
// Command 6: reads the line ctx->line into the channel record.
void posteffects_parse_line(module_ctx* ctx);
// Command 3: applies the input event ctx->env to the channel record.
void posteffects_keys(module_ctx* ctx);
// The MIDI encoders of the channel's bank (bank n: knob_delta[8n] ..
// [8n + 7] for encoders 1 to 8) in a controller event.
void pfx_encoders(int32_t channel, pfx_record* rec, const mod_env* env);
