// One frame of a vexlogo instance: the logo's discs on white, flying in from
// the viewer over the first 5.12 s after the instance's reset and standing
// still from then on.
#pragma once
#include <cstdint>

#include "modules/module.h"

// The fly-in step of an elapsed time: 5 ms a step, 0 .. 1024 (0 for a time
// before the start).
int32_t vexlogo_step(int64_t elapsed);
// The level a disc of on-screen radius d is drawn at: 255 under 128, then
// falling to 0 just under 256; -1 (not drawn) from 256 on.
int32_t vexlogo_level(float d);
// Draws the scene into the render-size frame for elapsed ms since the start.
void vexlogo_draw(uint32_t* frame, int64_t elapsed);
// Command 4: the instance's frame at the engine time.
void vexlogo_render(module_ctx* ctx);
