// The vectorize kernel's triangulation work areas.
#pragma once
#include <cstdint>

// Stores the bounds and allocates the work areas for the given number of
// points; called once at start-up.
void pfx_k_vectorize_setup(int32_t points, int32_t x0, int32_t y0, int32_t x1, int32_t y1);
// Frees the work areas (at shutdown).
void pfx_k_vectorize_free();
