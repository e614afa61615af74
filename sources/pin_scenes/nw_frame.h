// The needlewood source's frame: the tick that animates the instance's
// scene (command 2) and the depth-sorted render into the slot's frame
// (command 4).
#pragma once
#include <cstdint>

#include "modules/module.h"
#include "sources/pin_scenes/nw_data.h"

// Moves the current scene by dt elapsed milliseconds.
void nw_tick(nw_state* st, uint8_t dt);
// Draws the frame of the context's instance into its target; the slot is
// the span-table slot of its fills, and slots 0 to 3 mark layer 2 as read in
// the growth scene.
void nw_render(module_ctx* ctx);
// Two draw-list entries by key, far first: -1 when a is farther, 1 when b
// is, 0 when equal; a key that is not a number is the farthest. The render
// breaks ties by list place.
int nw_depth_desc_cmp(const void* a, const void* b);
// The entries the passes may visit: the pins, the faces when faces_on, the
// links when links_on, and in the growth scene the overlay entry after them.
int32_t nw_list_count(const nw_state* st);
// The crash flash level of the frame at engine time now: 255 at the "crash"
// line fading to 0 over 300 ms, when crash_on is cleared; 0 without a flash.
int32_t nw_crash_level(nw_state* st, int32_t now);
// The first entry of the sorted list the passes visit: 0, or in the growth
// scene count less 3 per millisecond of scene time (held to 0..count).
int32_t nw_list_start(int32_t scene, int32_t count, int32_t now, int32_t scene_start);
