// A walk of the logo model drawn as a twisting ribbon: a window slides
// along the walk's curve, which fans out along its length; each sample gives
// two edge points turned a little either way about the window's first
// sample. The ribbon runs between two colours of the colour picture, and
// the logo picture takes it over from its far end 1.2 to 2.7 s after the
// instance started.
#pragma once
#include <cstdint>

#include "r3d/model3d.h"
#include "sources/client_logo/vexlogo_walk.h"

// The most edge pairs a ribbon holds.
#define VEXLOGO_RIBBON_PAIRS 8192

struct vexlogo_edge_pair {
    float a[3], b[3];
};

// The edge pairs of the window (start (segments - window) x position,
// length window) over the polygon's curve, at most room of them: a sample
// beyond that logs "off %d cnt" and is dropped. The number of pairs.
int32_t vexlogo_ribbon_pairs(const vexlogo_polygon* poly, float position, float window, vexlogo_edge_pair* pairs,
                             int32_t room);

// The two colours (red, green, blue) of walk walk_number: runs of 9 pixels
// of vexlogo_pic_colors, pair r = walk_number mod 11 at pixels 9r and
// 9r + 8, their bytes taken in storage order. Both black unless the picture
// is 32-bit with at least 99 pixels.
void vexlogo_ribbon_colours(int32_t walk_number, uint8_t first[3], uint8_t last[3]);

// The quads below the returned number are colour-filled, the rest show the
// logo: all K before 1200 ms, none from 2700 ms. K when the logo is not a
// 32-bit picture of the render width and at least its height.
int32_t vexlogo_ribbon_limit(int32_t quads, float elapsed);

// Draws the walk's ribbon; slot is the span-table slot of the fillers, spare
// is not used. Takes vexlogo_lock to read vexlogo_elapsed.
void vexlogo_draw_walk_ribbon(uint32_t* frame, int32_t walk_number, int32_t slot, const model3d_object* object,
                              const int32_t* walk, int32_t length, int32_t spare, float spread, float position,
                              float window);
