// Stand-in for the effect overlays until they are built: an empty table, no
// overlay starts, none is drawn.
#include "mixer/overlay.h"

overlay_type overlay_types[] = {{}};

void fx_overlay(const char*)
{
}

void overlay_frame_snapshots()
{
}

void overlay_frame_step()
{
}
