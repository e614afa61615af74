// The kaleidoscope: a small region around the centre of a picture repeated
// over the frame as mirrored cells of textured triangles, in one of two
// patterns.
//
// "v1" tiles rectangles 2h wide and 2hh high (h = size / 2, hh = 0.866 h) of
// eight right triangles sampling the triangle left-right-top above the
// picture's centre; "v2" tiles six-triangle hexagons in rows of two layouts
// sampling the rhombus around it. pos_x, pos_y (-64..64) shift the cells,
// rot (-64..64, 64 a half turn) turns them about the frame centre; the sampled
// region depends only on size and the frame size. Cells run row by row from
// the top, left to right; every other column is mirrored. The destination is
// not cleared: what no triangle covers keeps its pixels.
#pragma once
#include <cstdint>

#include "gfx/picture.h"
#include "posteffects/kernels/pfx_k_tri.h"

enum pfx_kaleido_pattern : uint8_t { PFX_KALEIDO_V1 = 0, PFX_KALEIDO_V2 = 1 };

// The size the kernels draw with: below 32 counts as 32, above 65536 as 65536
// (the effect passes anything from 32 up, also beyond H: texture points past
// the picture's edge are held to it by the filler).
#define PFX_KALEIDO_SIZE_MIN 32
#define PFX_KALEIDO_SIZE_MAX 65536

// Hands every triangle of the pattern to the sink, in drawing order; each
// face carries the texture and three corners with sx, sy, u, v and cz = 1.
void pfx_k_kaleido_faces(uint8_t pattern, picture* texture, int32_t size, int32_t pos_x, int32_t pos_y,
                         int32_t rot, pfx_tri_sink* sink);

// Draw the pattern into dest (the frame size) from texture, with the
// channel (0..3) as the filler's raster slot.
void pfx_k_kaleido_v1(uint32_t* dest, int32_t channel, picture* texture, int32_t size, int32_t pos_x,
                      int32_t pos_y, int32_t rot);
void pfx_k_kaleido_v2(uint32_t* dest, int32_t channel, picture* texture, int32_t size, int32_t pos_x,
                      int32_t pos_y, int32_t rot);
