// A layer's output as a source's picture.
#pragma once
#include <cstdint>

#include "gfx/picture.h"

// Resolves a source's picture choice for the source rendering in layer
// `layer` (0 to 3). -1 to -4 name layers 1 to 4: another layer's second-set
// frame becomes *out (32-bit, render size; out's other fields kept) and the
// layer is marked as read by this one (mixer_state.layer_reads); 1. The own
// layer, a layer without a frame and other negative choices give 0. A choice
// of 0 or more copies *given into *out when given_valid is non-zero (1), else 0.
int mixer_layer_as_picture(int32_t layer, int32_t choice, picture* out, const picture* given, int32_t given_valid);
