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

// Candidates (neighbour-search probes) one call tests at most: a few
// milliseconds on one core. Ordinary pictures take well under it (a
// 1920 x 1080 clip about 0.7 million at the clip player's settings); a
// picture where most searches run to their last distance before they find
// a like colour would take up to 7 million and more.
#define PAINT_PROBE_ALLOWANCE ((int64_t)2000000)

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
// A call tests at most probe_max candidates (PAINT_PROBE_ALLOWANCE when
// negative): the search that would test one more fails there, and no
// stroke after it is drawn. Returns the candidates tested.
int64_t img_paint_strokes(uint32_t* target, int32_t slot, const uint32_t* source, int32_t steps, int32_t walk_steps,
                          int32_t shader, int32_t alfa, int32_t fill, int32_t pixel_start_dist, int32_t pixel_dist,
                          int32_t angle_start, int32_t angle_start_rand, int32_t arc_length, int32_t pixel_similiar,
                          int32_t dist_fade, img_stroke_fn fn, int64_t probe_max = -1);
