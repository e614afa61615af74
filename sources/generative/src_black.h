// The black source: its layer filled with one colour of three levels (black
// while all three are 0).
#pragma once
#include <cstdint>

#include "modules/module.h"
#include "sources/frame/src_levels.h"

struct black_state {
    src_levels levels;
};

extern black_state black_block;
extern const src_line_table black_lines;

void src_black_proc(uint8_t cmd, module_ctx* ctx);

// Fills frame (render size) with the instance's colour; the levels are
// clamped to 0..255 in the instance first.
void black_render(black_state* st, uint32_t* frame);
