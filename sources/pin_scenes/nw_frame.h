// The needlewood source's frame: the tick that animates the instance's
// scene (command 2) and the depth-sorted render into the slot's frame
// (command 4).
#pragma once
#include <cstdint>

#include "modules/module.h"
#include "sources/pin_scenes/nw_data.h"

// Moves the current scene by dt elapsed milliseconds.
void nw_tick(nw_state* st, uint8_t dt);
// Draws the frame of the context's instance into its target.
void nw_render(module_ctx* ctx);
