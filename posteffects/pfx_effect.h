// The effect table: 60 rows in their default pipeline order, each with the
// display name, the key name of "pipeline" lines, the process function and
// the active test. Tests put their own rows in place of the real ones.
#pragma once
#include <cstdint>

#include "modules/module.h"
#include "posteffects/pfx_record.h"

struct pfx_effect {
    const char* name;                     // shown in the window and the info view
    const char* key;
    void (*proc)(module_ctx* ctx);        // works on *ctx->target of channel ctx->slot
    int32_t (*active)(pfx_record* rec);   // non-zero: the row runs
};

extern pfx_effect pfx_effects[PFX_EFFECTS];
