// The vexlogo source: a client's logo as a cloud of coloured discs that fly
// in from the viewer and settle within 5.12 s of the instance's reset. It
// has no settings: the lines it is given change nothing and it saves none.
#pragma once
#include <cstdint>

#include "modules/module.h"

#define VEXLOGO_STATE_WORDS 19
// The word holding the engine time of the instance's reset.
#define VEXLOGO_START_TIME 2

struct vexlogo_state {
    int32_t words[VEXLOGO_STATE_WORDS];
};

extern vexlogo_state vexlogo_block;

void src_vexlogo_proc(uint8_t cmd, module_ctx* ctx);
