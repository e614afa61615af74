// Circle outlines and filled discs on render-size 32-bit frames. The centre
// may lie anywhere; what falls outside is skipped.
#pragma once
#include <cstdint>

#include "gfx/picture.h"

// Anti-aliased outline; every pixel is tested against the clip window.
void gfx_circle_aa(uint32_t* frame, int32_t cx, int32_t cy, int32_t radius, gfx_rgb colour, int32_t opacity);
// Filled disc of anti-aliased chords (drawn with gfx_line_aa).
void gfx_disc(uint32_t* frame, int32_t cx, int32_t cy, int32_t radius, gfx_rgb colour, uint8_t opacity);
// Solid one-pixel outline (alpha 0), clip window tested.
void gfx_circle_solid(uint32_t* frame, int32_t cx, int32_t cy, int32_t radius, gfx_rgb colour);
// Disc of source mixed into frame through coltab at level 0..255 (clamped to
// that range), alpha 255; source has the frame's size.
void gfx_disc_blend_frame(uint32_t* frame, int32_t cx, int32_t cy, int32_t radius, const uint32_t* source,
                          int32_t level);
