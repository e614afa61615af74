// The status text's twelve icons, drawn by code: written into the assets by
// the icon tool and loaded from the pack by the status text.
#pragma once
#include <cstdint>

#include "gfx/picture.h"

// Makes icon id (osd_icon_id) as an 8-bit picture into a zeroed or earlier
// filled record: 1 when made, 0 for an unknown id or no memory.
int32_t osd_icon_art(int32_t id, picture* out);
