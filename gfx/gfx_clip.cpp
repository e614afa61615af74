/*
 * Defines the clip window's left and top edges as shared globals.
 */
#include "gfx/gfx_clip.h"

int32_t gfx_clip_x0;
int32_t gfx_clip_y0;
