// Whole-frame fills.
#pragma once
#include <cstdint>

// Clears a render-size frame to 0; a null frame means cur_frame.
void gfx_clear(uint32_t* frame);
