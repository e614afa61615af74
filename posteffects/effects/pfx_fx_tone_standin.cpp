// Stand-in for the RGB split, gradient map and overlay effects until they are
// built: their rows leave the frame as it is.
#include "posteffects/effects/pfx_fx.h"

void pfx_fx_rgb_split(module_ctx*)
{
}

void pfx_fx_grad_map(module_ctx*)
{
}

void pfx_fx_overlay(module_ctx*)
{
}
