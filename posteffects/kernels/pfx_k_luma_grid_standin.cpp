// Stand-in until the luma grid kernel is built: draws nothing.
#include "posteffects/kernels/pfx_k_luma_grid.h"

void img_luma_grid_lines(uint32_t*, uint8_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t,
                         const uint8_t*, int32_t)
{
}
