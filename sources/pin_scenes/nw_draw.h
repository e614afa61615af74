// The drawing of the needlewood render's list entries. Every call runs under
// the render lock and reads the view and screen fields the render left in
// the module data; slot is the frame's span-table slot for the triangle
// fills. None allocates.
#pragma once
#include <cstdint>

#include "app/engine_trunc.h"
#include "sources/pin_scenes/nw_data.h"

#define NW_CHAIN 16
// The links' places in the draw list before the sort.
#define NW_LINK_PLACE (NW_PINS + NW_FACES)

// A level or opacity truncated and taken modulo 256 (what a drawing takes
// as a byte); 0 for values that are not numbers or out of range.
inline int32_t nw_wrap_level(double v)
{
    return engine_trunc32(v) & 255;
}

// One flat triangle at three screen points in a grey or colour (the span
// slot's filler).
void nw_tri(uint32_t* frame, int32_t slot, const int32_t xs[3], const int32_t ys[3], const uint8_t rgb[3]);

// Pin mesh, scenes 0 to 3: near-black triangles to the first three
// neighbours before everything else (mesh_on), and a pin's fills and lines
// in the main pass, flash being the crash flash level 0..255.
void nw_draw_mesh_prepass(uint32_t* frame, int32_t slot, int32_t pin, const nw_state* st);
void nw_draw_pin(uint32_t* frame, int32_t slot, int32_t pin, int32_t flash, const nw_state* st);

// Scene 4: the chain of 16 pins a start pin walks through the neighbour
// table, and its curve.
void nw_chain_walk(int32_t pin, int32_t chain[NW_CHAIN]);
void nw_draw_chain(uint32_t* frame, const int32_t chain[NW_CHAIN], const nw_state* st);
// The curve's parameter step for the chain's mean depth, and the number of
// sample points a step gives over its 13 pieces.
float nw_chain_step(float mean_depth);
int32_t nw_chain_samples(float step);

// Face spikes: the dotted root (pre-pass) and the wedge with its head.
void nw_draw_spike_root(uint32_t* frame, int32_t face, const nw_state* st);
void nw_draw_spike(uint32_t* frame, int32_t slot, int32_t face, const nw_state* st);

// Links: their view positions and list entries (frames with links_on), the
// knock-out test against the pins (scene 1), and one ball.
void nw_project_links(nw_state* st);
void nw_link_hit_test();
void nw_draw_link(uint32_t* frame, int32_t link, const nw_state* st);
// A link's world radius at engine time now; a hit link 500 ms or more after
// its hit becomes gone (radius 0).
int32_t nw_link_radius(nw_link* l, int32_t now);

// Scene 3: the dotted grid and the spectrum rings behind the pins.
void nw_draw_backdrop(uint32_t* frame, const nw_state* st, const float* spectrum);
// The grid's cell size for the camera's depth, and the stage of the corner
// rings (1 in the first 3 s, then 2, 3, ...; 0 or less when the clock was
// set back 3 s or more before the scene's start).
float nw_backdrop_cell(float cam_z);
int32_t nw_backdrop_stage(int32_t now, int32_t scene_start);
