/*
 * Fills the table four rows per pass, so FRAME_SIZE_MAX must be a multiple of four, then records
 * the width that r3d_row_start checks.
 */
#include "r3d/r3d_row_table.h"

int32_t r3d_row_table[FRAME_SIZE_MAX];
int32_t r3d_row_table_width;

void r3d_init_row_table()
{
    int32_t w = frame_width;
    for (int32_t y = 0; y < FRAME_SIZE_MAX; y += 4) {
        int32_t row = y * w;
        r3d_row_table[y] = row;
        r3d_row_table[y + 1] = row + w;
        r3d_row_table[y + 2] = row + 2 * w;
        r3d_row_table[y + 3] = row + 3 * w;
    }
    r3d_row_table_width = w;
}
