// Stand-in for the median, raster, histo_dist, gapper, anaglyph and fader_snap
// effects until they are built: their rows leave the frame as it is.
#include "posteffects/effects/pfx_fx.h"

void pfx_fx_median(module_ctx*)
{
}

void pfx_fx_raster(module_ctx*)
{
}

void pfx_fx_histo_dist(module_ctx*)
{
}

void pfx_fx_gapper(module_ctx*)
{
}

void pfx_fx_anaglyph(module_ctx*)
{
}

void pfx_fx_fader_snap(module_ctx*)
{
}
