// Stand-in for the effect overlays until they are built: an empty table.
#include "mixer/overlay.h"

overlay_type overlay_types[] = {{}};
