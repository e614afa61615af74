// The merge pass of tq-3d: lines and dot sprites between the vertices of the
// two models that carry the same vertex number, taken from the lists of
// points each model's culling listed this frame.
#pragma once
#include <cstdint>

#include "r3d/model3d.h"
#include "sources/view3d/tq3d_face.h"

struct tq_3d_merge_args {
    uint8_t lines;            // merge_on
    uint8_t dots;             // merge_dots
    uint8_t dir;              // 0 thins the first model's list, else the second's
    int32_t skip;             // entries stepped over after each test (> 0)
    int32_t line_step;        // -1 solid, n >= 1 every n-th point, else no line
    int32_t line_opacity;     // low byte counts
    int32_t dots_opacity;
    const uint8_t* colour;    // red, green, blue
    tq_3d_dot_set dot;        // the merge dots' set
    int32_t slot;             // whose allowance the lines and dots take from
};

// Nothing when neither lines nor dots are on, or the first list is empty.
void tq_3d_merge(uint32_t* frame, const model3d_object* first, const model3d_object* second,
                 const tq_3d_merge_args* args, int32_t now);
