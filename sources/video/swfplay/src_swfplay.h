// The Flash movie source. It has no row in the module table; started, it
// finds no player (flashlib_create fails), logs so and refuses to load, so it
// never reads its movie list and is sent no further commands.
#pragma once
#include <cstdint>

#include "modules/module.h"

// The source's state block: 60 bytes, of which these fields are used.
struct swfplay_state {
    int32_t movie;          // loaded list entry, -1 none
    int32_t mouse_x;
    int32_t mouse_y;
    int32_t mouse_buttons;
    int32_t zoom;           // 100 to 400; 0 means 100
    int32_t zoom_applied;
    int32_t pan_x;
    int32_t pan_y;
    int32_t pan_applied_x;
    int32_t pan_applied_y;
    uint8_t bank;           // 0 to 9
    uint8_t unused[19];
};
static_assert(sizeof(swfplay_state) == 60, "the state block's size");

// Flash 4.0, the oldest player the source takes.
#define SWFPLAY_PLAYER_VERSION 0x40000

extern swfplay_state swfplay_block;

void src_swfplay_proc(uint8_t cmd, module_ctx* ctx);
