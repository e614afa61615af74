// Stand-in for the blur, emboss, cell and vector effects until they are built:
// their rows leave the frame as it is.
#include "posteffects/effects/pfx_fx.h"

void pfx_fx_mosaic(module_ctx*)
{
}

void pfx_fx_mosaic816(module_ctx*)
{
}

void pfx_fx_vectorize(module_ctx*)
{
}

void pfx_fx_blur(module_ctx*)
{
}

void pfx_fx_gausian(module_ctx*)
{
}

void pfx_fx_emboss(module_ctx*)
{
}

void pfx_fx_font(module_ctx*)
{
}

void pfx_fx_luma_pixel(module_ctx*)
{
}

void pfx_fx_luma_blur(module_ctx*)
{
}

void pfx_fx_emboss_blur(module_ctx*)
{
}

void pfx_fx_pixelate_interpol(module_ctx*)
{
}

void pfx_fx_countour(module_ctx*)
{
}
