// The tq-3d frame: both models, their dots and the merge pass drawn into the
// slot's layer frame from the instance state and the tables of
// sources/view3d/src_tq_3d.h.
#pragma once
#include "modules/module.h"

// Command 4 of the tq-3d source: draws the instance (ctx->instance) into
// *ctx->target for the slot ctx->slot.
void tq_3d_render(module_ctx* ctx);
