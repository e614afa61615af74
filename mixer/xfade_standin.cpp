// Stand-in for the preset transitions until they are built: nothing to
// prepare, and no transition is requested.
#include "mixer/xfade.h"

void xfade_init()
{
}

void fx_scene_fade(const char*)
{
}
