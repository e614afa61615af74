// fader_snap's hand-over: the render worker keeps each channel's grey
// snapshot in pfx_snap_maps; the engine thread's tick puts it into the
// mixer's selected fader map.
#pragma once
#include <cstdint>

// On the engine thread: a snapshot channel c has ready goes into the fader
// map that "fader_map" selects (an 8-bit map of the frame size only), with
// its thumbnail while the GUI is shown, and the channel may take the next.
void pfx_fader_snap_take(int32_t c);
// Forgets snapshots not yet taken (start-up, before the maps are renewed).
void pfx_fader_snap_drop();
