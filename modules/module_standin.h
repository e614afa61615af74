// Stand-in entry for the rows of the module table whose module is not built yet.
#pragma once
#include <cstdint>

#include "modules/module.h"

void mod_standin_proc(uint8_t cmd, module_ctx* ctx);
