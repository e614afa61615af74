// The drawing of the needlewood render's list entries. Every call runs under
// the render lock and reads the view and screen fields the render left in
// the module data; slot is the frame's span-table slot for the triangle
// fills. None allocates.
#pragma once
#include <cstdint>

#include "sources/pin_scenes/nw_data.h"

#define NW_CHAIN 16

// Pin mesh, scenes 0 to 3: near-black triangles to the first three
// neighbours before everything else (mesh_on), and a pin's fills and lines
// in the main pass, flash being the crash flash level 0..255.
void nw_draw_mesh_prepass(uint32_t* frame, int32_t slot, int32_t pin, const nw_state* st);
void nw_draw_pin(uint32_t* frame, int32_t slot, int32_t pin, int32_t flash, const nw_state* st);

// Scene 4: the chain of 16 pins a start pin walks through the neighbour
// table, and its curve.
void nw_chain_walk(int32_t pin, int32_t chain[NW_CHAIN]);
void nw_draw_chain(uint32_t* frame, const int32_t chain[NW_CHAIN], const nw_state* st);

// Face spikes: the dotted root (pre-pass) and the wedge with its head.
void nw_draw_spike_root(uint32_t* frame, int32_t face, const nw_state* st);
void nw_draw_spike(uint32_t* frame, int32_t slot, int32_t face, const nw_state* st);

// Links: their view positions and list entries (frames with links_on), the
// knock-out test against the pins (scene 1), and one ball.
void nw_project_links(nw_state* st);
void nw_link_hit_test();
void nw_draw_link(uint32_t* frame, int32_t link, const nw_state* st);

// Scene 3: the dotted grid and the spectrum rings behind the pins.
void nw_draw_backdrop(uint32_t* frame, const nw_state* st, const float* spectrum);
