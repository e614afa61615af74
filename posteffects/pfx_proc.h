// The posteffects engine's entry: answers the module protocol per channel
// (`slot` is the channel, `instance` its pfx_record).
#pragma once
#include <cstdint>

#include "modules/module.h"

void pfx_proc(uint8_t cmd, module_ctx* ctx);
