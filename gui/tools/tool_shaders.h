// The shaders tool: the operator's panel for the GLSL pass (current shader,
// reload, on/off, mix point, mix type and level, modulation, the shader's
// four parameters), and a layer that shows the pass's result of the frame
// before. Without the GL path it refuses to load.
#pragma once
#include <cstdint>

#include "modules/module.h"

// Characters of a shader name the cycle shows; shorter names are padded
// with blanks.
#define SHADERS_NAME_CELLS 32

// The module entry: command 0 allocates the frame buffer (or refuses
// without GL), 3 takes hotkeys and the pointer, 4 draws the last frame
// the pass handed over (black when none), 11 builds the two panels; every
// command hands back the tool's one-byte state block.
void tool_shaders_proc(uint8_t cmd, module_ctx* ctx);
// The shader cycle's label of a list entry: its name cut or padded to 32
// characters, written as plain text. Showing an entry that is not current
// makes it current, with its parameters.
const char* tool_shaders_name_label(int32_t index);
