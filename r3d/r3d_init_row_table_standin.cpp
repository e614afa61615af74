// Stand-in until the row table is built.
#include "r3d/r3d_row_table.h"

void r3d_init_row_table() {}
