// The b20 effects. Effect c draws channel c: it starts its animation when
// trigger is non-zero, advances n steps, draws into the frame (render size)
// and returns the channel's new running flag. Effects 7 and 12 also read
// the channel's size.
#pragma once
#include <cstdint>

#include "sources/b20/b20_data.h"

int32_t src_b20_fx_trail(src_b20_state* st, uint32_t* frame, int32_t trigger, int32_t n);        // 1
int32_t src_b20_fx_stars(src_b20_state* st, uint32_t* frame, int32_t trigger, int32_t n);        // 2
int32_t src_b20_fx_burst(src_b20_state* st, uint32_t* frame, int32_t trigger, int32_t n);        // 3
int32_t src_b20_fx_spiral(src_b20_state* st, uint32_t* frame, int32_t trigger, int32_t n);       // 5
int32_t src_b20_fx_rings(src_b20_state* st, uint32_t* frame, int32_t trigger, int32_t n);        // 6
int32_t src_b20_fx_rays(src_b20_state* st, uint32_t* frame, int32_t trigger, int32_t n,
                        int32_t size);                                                           // 7
int32_t src_b20_fx_circles(src_b20_state* st, uint32_t* frame, int32_t trigger, int32_t n);      // 8
int32_t src_b20_fx_beads(src_b20_state* st, uint32_t* frame, int32_t trigger, int32_t n);        // 9
int32_t src_b20_fx_branches(src_b20_state* st, uint32_t* frame, int32_t trigger, int32_t n);     // 10
int32_t src_b20_fx_tumble(src_b20_state* st, uint32_t* frame, int32_t trigger, int32_t n,
                          int32_t size);                                                         // 12
int32_t src_b20_fx_crosshairs(src_b20_state* st, uint32_t* frame, int32_t trigger, int32_t n);   // 13

// Builds effect 10's tree from (x, y) into the segment table.
void src_b20_branch(src_b20_state* st, int32_t x, int32_t y, float angle, float length, int32_t depth);

// The module-wide counters of effects 9, 8, 7, 6, 5 and 3 back to zero (the
// test seam src_b20_forget calls it).
void src_b20_fx_forget();
