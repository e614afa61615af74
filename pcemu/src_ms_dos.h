// The "ms-dos" source: a slot showing the emulated PC's text screen. Each
// render runs one slice of the machine and draws its 80 x 25 cells.
#pragma once
#include <cstdint>

#include "modules/module.h"

void src_ms_dos_proc(uint8_t cmd, module_ctx* ctx);
// One slice, then the memory and the text screen drawn into the frame
// (frame_width x frame_height).
void src_ms_dos_render(uint32_t* frame);
