// The generators tool: one panel gathering the invert and negate switches of
// the mixer's five generators and of the six generators of the posteffects
// channel the posteffects windows show, with the mixer's generator master
// level. It keeps nothing of its own.
#pragma once
#include <cstdint>

#include "modules/module.h"

// The module entry: command 11 builds the two panels; every command hands
// back the tool's one-byte state block.
void tool_generators_proc(uint8_t cmd, module_ctx* ctx);
// The panel's title line: "POSTEFFECTS <1..4> generators" for the channel
// the posteffects windows show.
const char* tool_generators_title();
