// The brush-stroke painter: repaints a frame as strokes that start at random
// pixels of a source frame and run toward nearby pixels of similar colour.
#pragma once
#include <cstdint>

#include "sources/video/vecvideo/vecvideo.h"

// Stroke types.
enum gpf_shader {
    GPF_SHADER_LINE = 0,
    GPF_SHADER_TRIANGLE = 1,
    GPF_SHADER_RECT = 2,
    GPF_SHADER_CIRCLE = 3,
    GPF_SHADER_WALK = 4,   // other values run the searches and draw nothing
};

// Draws `steps` strokes on target (render size) in colours of source (only
// read), random numbers from crt_rand. Each stroke searches distances
// pixel_start_dist..pixel_dist around its start for a pixel whose B, G, R are
// each within pixel_similiar of the start pixel's, sweeping arc_length
// degrees from angle_start plus a random 0..angle_start_rand - 1 degrees.
// Lines and walk segments are opaque; outlines use the opacity mixed from
// alfa and dist_fade; filled triangles go through r3d_tri_flat with the span
// slot. Walk segments and filled triangles are handed to fn when one is
// given. angle_start_rand and walk_steps below 1 count as 1; lines and
// triangles that fail their colour check are picked again, at most 10 x
// steps times in a call, after which a failed stroke counts undrawn.
void img_paint_strokes(uint32_t* target, int32_t slot, const uint32_t* source, int32_t steps, int32_t walk_steps,
                       int32_t shader, int32_t alfa, int32_t fill, int32_t pixel_start_dist, int32_t pixel_dist,
                       int32_t angle_start, int32_t angle_start_rand, int32_t arc_length, int32_t pixel_similiar,
                       int32_t dist_fade, img_stroke_fn fn);
