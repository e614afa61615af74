// Stand-in for the colour, tone and frame-memory effects until they are built:
// their rows leave the frame as it is.
#include "posteffects/effects/pfx_fx.h"

void pfx_fx_screenshot(module_ctx*)
{
}

void pfx_fx_merge_in(module_ctx*)
{
}

void pfx_fx_feedback_out(module_ctx*)
{
}

void pfx_fx_gray(module_ctx*)
{
}

void pfx_fx_nega(module_ctx*)
{
}

void pfx_fx_strobo(module_ctx*)
{
}

void pfx_fx_merge_swap(module_ctx*)
{
}

void pfx_fx_threshold(module_ctx*)
{
}

void pfx_fx_posterize(module_ctx*)
{
}

void pfx_fx_dither(module_ctx*)
{
}

void pfx_fx_modulo(module_ctx*)
{
}

void pfx_fx_difference(module_ctx*)
{
}

void pfx_fx_hue(module_ctx*)
{
}

void pfx_fx_levels(module_ctx*)
{
}

void pfx_fx_feedback_in(module_ctx*)
{
}

void pfx_fx_merge_out(module_ctx*)
{
}
