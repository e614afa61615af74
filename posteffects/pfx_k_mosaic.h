// The mosaic kernels' bilinear weight tables.
#pragma once
#include <cstdint>

// One table per neighbour of a sample (0 top-left, 1 top-right, 2 bottom-left,
// 3 bottom-right); entry i + 16 x j is the weight, out of 255, for a point at
// i / 16 across and j / 16 down.
extern uint8_t pfx_k_mosaic_weights[4][256];

// Fills the tables; run once when the posteffects start.
void pfx_k_mosaic_weights_init();
