// What follows the host's copies, exchanges and rolls of channel records:
// the per-channel buffers go along.
#pragma once
#include <cstdint>

#include "modules/module.h"

// Command 8: record ctx->copy_from was copied into channel ctx->slot; the
// kept frames the copy uses follow it, and every map is rebuilt.
void pfx_channel_copied(module_ctx* ctx);
// Command 10: channels a and b exchange all their buffers.
void pfx_channels_exchange(int32_t a, int32_t b);
// Command 15: the channel's maps are rebuilt; the call for channel 0 moves
// the kept frames along with the rolled records.
void pfx_channel_rolled(module_ctx* ctx);
