// Steps the scene builders, the tick and the render share: the distance
// sorts of all pins from a point or a pin, each pin's six nearest
// neighbours, the faces' turning order with their spike sizes, the faces'
// centres and normals from the current positions, and the pins' direction
// angles. All work on one scene index s (0..4) of the module data.
//
// A distance sort orders the pins by (distance, pin), a value that is not a
// number last: the order a stable sort of the pin-ordered buffer gives, the
// same on every run. A sort of only the first n entries leaves those n as
// the full sort has them; the entries after them are in no order.
#pragma once
#include <cstdint>

#include "sources/pin_scenes/nw_data.h"

// A comparator over {int32, float} pairs by their float: 1 when the first
// is greater, -1 when the two differ otherwise (a value that is not a number
// on either side included), 0 when equal.
int src_depth_key_cmp(const void* a, const void* b);
// The order of the distance sorts: by key, then id; not-a-number keys last.
bool nw_sort_before(const nw_sort_entry& a, const nw_sort_entry& b);

// nw_sort_buf: every pin with its distance from (x, y, z) in scene s,
// nearest first; only the first n entries sorted (all for n >= 2048).
void nw_sort_from_point(int32_t s, float x, float y, float z, int32_t n = NW_PINS);
// The same from pin p's home in scene s.
void nw_sort_from_pin(int32_t p, int32_t s, int32_t n = NW_PINS);
// near_id and near_dist of every pin in scene s: sorted entries 1 to 6.
void nw_build_neighbours(int32_t s);
// Mode 0: a face whose corners turn positively in the x-y plane gets its
// last two swapped; other modes: a face whose normal points towards the
// origin does. Then one draw per face for its sink and length.
void nw_orient_faces(int32_t s, int32_t mode);
// Every face's centre in scene s and its unit normal from the pins' current
// positions; a face without area gets the normal (0, 0, 0).
void nw_refresh_faces(int32_t s);
// phase_a and phase_b of every pin in scene s.
void nw_pin_angles(int32_t s);
