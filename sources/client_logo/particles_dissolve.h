// The intro's dissolve squares, painted white into the working frame. All of
// them are the same opaque white and nothing is drawn between them, so the
// frame ends the same whichever square painted a pixel last: the squares'
// spans are gathered into a mask of the frame's pixels and each covered run
// of a row is painted once (at 5 s the squares cover about twelve times the
// pixels they whiten).
#pragma once
#include <cstdint>

#include "sources/client_logo/particles_shapes.h"

// Squares 0 to count - 1 of particles_dissolve, each at (pos.x, pos.y) with
// size (pos.z + 10) x s, variant k % 2 and turn phase1, exactly the tiles
// particles_draw_tile_on would fill, in two steps so that the frame can be
// painted band by band: the squares' spans gathered into the mask, then
// rows top to bottom of the w x h frame painted from it (and their bits
// cleared) into band, a buffer of those rows alone (row top first), bands
// top down. Call under particles_lock.
void particles_dissolve_gather(const particles_frame& f, int32_t count, float s);
void particles_dissolve_paint(uint32_t* band, int32_t w, int32_t h, int32_t top, int32_t bottom);
