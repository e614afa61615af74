/*
 * Defines one global pointer, null at start like any zero-initialized global.
 */
#include "r3d/r3d_aux.h"

void* r3d_aux_buffer;
