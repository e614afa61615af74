// Vertex steps of a tq-3d model pass that need no spectrum: the blend of two
// key models of a sequence and the time-driven morphs (twist and pulse).
// Each works on the first objects of the copies, over the smaller vertex
// count; source and destination may be one object.
#pragma once
#include <cstdint>

#include "r3d/model3d.h"

enum {
    TQ3D_MORPH_TWIST = 0,
    TQ3D_MORPH_PULSE = 1,
};

// dst = a + (b - a) x t / duration for x, y and z (a duration below 1 gives a).
void tq_3d_blend(const model3d_object* a, const model3d_object* b, model3d_object* dst, int32_t t,
                 int32_t duration);

// Copies x, y and z.
void tq_3d_copy_points(const model3d_object* src, model3d_object* dst);

// The morph of a type at engine time now since start with its speed (period
// in ms) and level: the twist turns about the Y axis by an angle growing with
// height, the pulse scales. A speed below 2, and for the twist a model of no
// height, copy the source; another type writes nothing.
void tq_3d_morph(const model3d_object* src, model3d_object* dst, int32_t type, int32_t level, int32_t speed,
                 int32_t start, int32_t now);
