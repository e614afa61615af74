// Stand-in for the flip, mirror, zoom, shift, lens and twirl, offset, 3D sphere
// and vertical 3D effects until they are built: their rows leave the frame as
// it is.
#include "posteffects/effects/pfx_fx.h"

void pfx_fx_lens_twirl(module_ctx*)
{
}

void pfx_fx_flip(module_ctx*)
{
}

void pfx_fx_mirror(module_ctx*)
{
}

void pfx_fx_mirror_smooth(module_ctx*)
{
}

void pfx_fx_zoom2x(module_ctx*)
{
}

void pfx_fx_zoom(module_ctx*)
{
}

void pfx_fx_vertical3d(module_ctx*)
{
}

void pfx_fx_offset(module_ctx*)
{
}

void pfx_fx_shift(module_ctx*)
{
}

void pfx_fx_3dsphere(module_ctx*)
{
}
