// Stand-in for the rotate 90, tile, 3D plane, stretch and kaleidoscope effects
// until they are built: their rows leave the frame as it is.
#include "posteffects/effects/pfx_fx.h"

void pfx_fx_rotate_90(module_ctx*)
{
}

void pfx_fx_tile(module_ctx*)
{
}

void pfx_fx_3dplane(module_ctx*)
{
}

void pfx_fx_stretch(module_ctx*)
{
}

void pfx_fx_kaleido(module_ctx*)
{
}
