// The fader maps and the compositor's layer frames.
#pragma once
#include <cstdint>

#include "gfx/picture.h"

#define FADER_MAPS_MAX 64
// Entries 0-3 the first set of layers 0-3, 4-7 the second set, 8 the tool layer.
#define LAYER_FRAMES 9
#define LAYER_FRAME_SECOND 4
#define LAYER_FRAME_TOOL 8

struct fader_map_entry {
    uint8_t key;       // the list line's first character
    picture map;       // 8-bit, render size
    picture thumb;     // 8-bit, 32 x 24
    char* path;
    char* name;        // as the list names it; null for the fallback entry
};

extern fader_map_entry fader_maps[FADER_MAPS_MAX];
extern int32_t fader_map_count;
extern uint32_t* layer_frames[LAYER_FRAMES];

// Loads the fader maps and allocates the layer frames (before mixer_init).
void fader_init();
// Gives the effect overlays that keep a snapshot their frame (from mixer_init).
void overlay_snapshot_alloc();
