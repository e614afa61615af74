// Stand-in for the row lane kernels until they are built: the lane shift as
// its callers use it, byte by byte.
#include "app/engine_state.h"
#include "posteffects/kernels/pfx_k_row.h"

void img_row_shift_lane(const uint8_t* src, uint8_t* dst, int32_t n)
{
    const int32_t w = frame_width;
    if (w <= 0)
        return;
    int32_t m = n % w;
    if (m < 0)
        m += w;
    const int32_t r = w - m;
    if (r > m) {
        for (int32_t i = 0; i < r; i++)
            dst[(size_t)i * 4] = src[(size_t)(i + m) * 4];
        for (int32_t i = r; i < w; i++)
            dst[(size_t)i * 4] = 0;
    } else {
        for (int32_t i = 0; i < r; i++)
            dst[(size_t)i * 4] = 0;
        for (int32_t i = 0; i < m; i++)
            dst[(size_t)(r + i) * 4] = src[(size_t)i * 4];
    }
}
