#include "gfx/bilinear_weights.h"

uint8_t gfx_bilinear_weights[16][16][4];

void gfx_bilinear_weights_fill(uint8_t table[16][16][4])
{
    // 255 x (1 - fy/16) x (1 - fx/16) and its three companions, cut toward
    // zero; in integers the products are exact.
    for (int fy = 0; fy < 16; fy++) {
        for (int fx = 0; fx < 16; fx++) {
            uint8_t* w = table[fy][fx];
            w[0] = (uint8_t)(255 * (16 - fy) * (16 - fx) / 256);
            w[1] = (uint8_t)(255 * (16 - fy) * fx / 256);
            w[2] = (uint8_t)(255 * fy * (16 - fx) / 256);
            w[3] = (uint8_t)(255 * fy * fx / 256);
        }
    }
}

void gfx_bilinear_weights_init()
{
    gfx_bilinear_weights_fill(gfx_bilinear_weights);
}
