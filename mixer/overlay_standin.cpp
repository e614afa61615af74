// Stand-in for the effect overlays until they are built: an empty table,
// and no overlay starts.
#include "mixer/overlay.h"

overlay_type overlay_types[] = {{}};

void fx_overlay(const char*)
{
}
