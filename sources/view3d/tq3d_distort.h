// The spectrum distortion of tq-3d: every vertex of a model's first object
// picks a spectrum bin (by its height, its height moving with time, or its
// vertex number) and moves with the bin's level above a gate.
#pragma once
#include <cstdint>

#include "r3d/model3d.h"

#define TQ3D_SPECTRUM_BINS 1024

// Axis bits of the component (distorted axes) and direction (+1 when set,
// else -1) masks.
#define TQ3D_AXIS_X 4
#define TQ3D_AXIS_Y 2
#define TQ3D_AXIS_Z 1

struct tq_3d_distort_args {
    int32_t level;       // per model
    int32_t type;        // 0..3; another type writes nothing
    int32_t style;       // 0..4; another style acts as 0
    uint8_t component;
    uint8_t dir;
    int32_t bins;        // E, 1..1024
    int32_t amp;         // A, 1..256
    int32_t gate;        // W, 0..256 (256ths of the spectrum's range)
};

struct tq3d_state;

// Writes dst's records from src's (src may be dst) over the smaller of the
// two counts, from the first TQ3D_SPECTRUM_BINS levels of spectrum at engine
// time now.
void tq_3d_distort_object(const model3d_object* src, model3d_object* dst, const tq_3d_distort_args* args,
                          const float* spectrum, int32_t now);

// The distortion of list entry `model` for render slot `slot` with the
// settings of model slot 0 (the first model) or 1 (the second): from the
// work copy itself (in_place 1) or from the model slot's loaded copy, into
// the work copy, at the engine time on the engine's spectrum. Nothing for an
// entry without a mesh.
void tq_3d_fft_distort(const tq3d_state* st, int32_t model_slot, int32_t model, int32_t slot, int32_t in_place);
