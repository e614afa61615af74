// Stand-in until the block-average kernels are built: no tables.
#include "posteffects/kernels/pfx_k_block_div.h"

void pfx_k_block_div_tables()
{
}
