// The output stage of a frame, on the output frame.
#pragma once

#include "gfx/picture.h"

// The info picture: nothing loads one, so it has no pixels unless a caller
// puts a 32-bit picture there.
extern picture output_badge_picture;

// The info picture, added at (560, 20) while the info overlay is on.
void output_badge();
// Output shift, output mask, master level and scanline blanking; also the
// end of a solo frame.
void output_finish();
