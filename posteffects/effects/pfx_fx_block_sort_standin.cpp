// Stand-in for the block swap, pixel sort and hologram effects until they are
// built: their rows leave the frame as it is.
#include "posteffects/effects/pfx_fx.h"

void pfx_fx_block_swap(module_ctx*)
{
}

void pfx_fx_pixel_sort(module_ctx*)
{
}

void pfx_fx_hologram(module_ctx*)
{
}
