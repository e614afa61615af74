// The kernels' process-wide tables, built once by the posteffects start-up
// and only read afterwards.
#pragma once
#include <cstdint>

#include "gfx/picture.h"

#define PFX_EMBOSS_LIGHT_SIDE 256
#define PFX_EMBOSS_LIGHT_FLAT 128   // the grey of the flat light

// The mosaic shading weights, one table per corner of a 16 x 16 cell (0
// top-left, 1 top-right, 2 bottom-left, 3 bottom-right); entry 16 x y + x is
// the weight out of 255 of that corner for the position (x, y). The same
// values as the picture library's bilinear weights.
extern uint8_t pfx_mosaic_weights[4][256];
// The emboss light: always 256 x 256 8-bit once loaded; a flat mid-grey
// picture when the file is missing or of another shape.
extern picture pfx_emboss_light;
// 65536 bytes, [a x 256 + b] = max(a - b, 0); null when it could not be allocated.
extern uint8_t* pfx_diff_table;

void pfx_k_mosaic_weights_init();
void pfx_k_emboss_light_load();
void pfx_k_difference_table_init();
