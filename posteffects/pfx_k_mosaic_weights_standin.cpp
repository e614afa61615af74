// Stand-in for the posteffect kernels' weight tables until the kernels are
// built: the same weights as the picture library's bilinear table.
#include "gfx/bilinear_weights.h"
#include "posteffects/pfx_k_mosaic.h"

uint8_t pfx_k_mosaic_weights[4][256];

void pfx_k_mosaic_weights_init()
{
    uint8_t table[16][16][4];
    gfx_bilinear_weights_fill(table);
    for (int j = 0; j < 16; j++)
        for (int i = 0; i < 16; i++)
            for (int n = 0; n < 4; n++)
                pfx_k_mosaic_weights[n][i + 16 * j] = table[j][i][n];
}
