// The colour logo as 30 x 17 tiles of 64 x 64 pixels (a 1920 x 1088 grid)
// that fade in and fly into place as a level rises. Each tile's threshold
// and displacement come from the generator seeded with 0x1337, so a level
// always gives the same picture.
#pragma once
#include <cstdint>

#define VEXLOGO_TILE 64
#define VEXLOGO_TILE_COLS 30
#define VEXLOGO_TILE_ROWS 17

// Draws the tiles of vexlogo_pic_logo at the level: 1 or less shows none,
// 511 and above every tile in place at full opacity. Reseeds the calling
// thread's generator. Nothing is drawn unless the logo is a 32-bit picture.
void vexlogo_draw_tiles(uint32_t* frame, int32_t level);
