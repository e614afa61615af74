// The row table: the pixel index at which each row of a render-size frame
// starts, so drawing code finds row y without a multiplication.
#pragma once
#include <cstdint>

#include "app/engine_state.h"

// Entry y = y x the render width at the time of the last fill; one entry for
// every row of the tallest accepted frame.
extern int32_t r3d_row_table[FRAME_SIZE_MAX];
// The render width the table was last filled for (0 before the first fill).
extern int32_t r3d_row_table_width;

// Fills every entry from the current render width.
void r3d_init_row_table();

// Start of row y of a frame w pixels wide: from the table when it was filled
// for that width, else by multiplication (a caller drawing into a buffer of
// another size changes the render size for the time of its drawing).
inline int32_t r3d_row_start(int32_t y, int32_t w)
{
    return w == r3d_row_table_width && (uint32_t)y < FRAME_SIZE_MAX ? r3d_row_table[y] : y * w;
}
