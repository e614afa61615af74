// The clip player's panel records: one per panel place, and the layers'
// previews that the render makes while a panel shows the layer.
#pragma once
#include <atomic>
#include <cstdint>

#include "gfx/picture.h"

#define AVIPLAY_GRID_CELLS 30
#define AVIPLAY_PREVIEWS 4

struct aviplay_panel {
    int32_t blink[4];          // draws left to light step back, step forward, loop start, loop end
    picture buttons_pic;       // the 10 transport buttons, four looks stacked
    picture icons_pic;         // timeline marker glyphs
    picture time_pic;          // 80 x 8, 8-bit: the play time
    picture banks_pic;         // the 10 bank-unit buttons, four looks stacked
    picture info_pic;          // clip info icons, white transparent
    picture corrupt_pic;       // thumbnail of a corrupt clip
    int32_t grid_bank;         // bank the grid was built for, -1 rebuild
    int32_t grid[AVIPLAY_GRID_CELLS];   // clip of each cell, -1 empty
    int32_t selected;          // cell of the playing clip, -1 none
    picture selected_pic;      // 36 x 27 live picture of that cell
    int32_t selected_since;    // engine time of the last change of selected
};

extern aviplay_panel aviplay_panels[2];
extern picture aviplay_previews[AVIPLAY_PREVIEWS];
extern std::atomic<int32_t> aviplay_preview_fresh[AVIPLAY_PREVIEWS];
