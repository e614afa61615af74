// The tq-3d source's keys and MIDI knobs (command 3).
#pragma once
#include "modules/module.h"
#include "sources/view3d/src_tq_3d.h"

void tq3d_input(tq3d_state* st, const module_ctx* ctx);
