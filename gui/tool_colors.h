// The colors tool: a shared palette of five colours and three sets of dot
// parameters, kept for the whole run and read by the sources (the "col"
// buttons copy palette colours, tq-3d draws its dots with the dot sets).
// Its only work is its panel; it renders nothing and saves nothing.
#pragma once
#include <cstdint>

#include "modules/module.h"

#define COLORS_PALETTE_COLOURS 5
#define COLORS_DOT_SETS 3

// Five colours, each three components 0..255 in the order blue, green, red;
// all start white.
extern int32_t colors_palette[COLORS_PALETTE_COLOURS][3];

// One set of dot parameters (the fields of the "dot1_..." parameter lines,
// in their order).
struct dot_param_set {
    int32_t col;        // base colour set, 0..31 on the panel
    int32_t size;       // base size index, 0..39 on the panel
    uint8_t size_wrap;  // 0: sizes clamped to 0..39, else wrapped modulo 40
    int32_t sin;        // period (ms) of the colour wave
    int32_t amp;        // amplitude of the colour wave
    int32_t mul;        // colour phase lag (ms) per phase number
    int32_t zsub;       // size taken off per unit of depth, in 1024ths
    int32_t size_sin;   // period (ms) of the size wave
    int32_t size_amp;   // amplitude of the size wave
    int32_t size_mul;   // size phase lag (ms) per phase number
};

// Sets 1 to 3; each starts at col 0, size 8, sin and size_sin 5000, the
// rest 0.
extern dot_param_set dot_params[COLORS_DOT_SETS];

// The module entry: command 11 builds the two panels; every command hands
// back the tool's one-byte state block.
void tool_colors_proc(uint8_t cmd, module_ctx* ctx);
