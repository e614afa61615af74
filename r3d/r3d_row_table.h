// The 3D renderer's row table: the pixel index of each row start.
#pragma once

void r3d_init_row_table();
