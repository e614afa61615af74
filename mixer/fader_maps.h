// The fader start-up: fader maps, the compositor's layer frames, the luma-key
// tables of the shared users and the colour-key set (layers as pictures:
// mixer/fader_layer.h).
#pragma once
#include <cstdint>

#include "gfx/picture.h"

#define FADER_MAPS_MAX 64
#define FADER_LIST_LINE 128          // list lines: at most 127 characters
#define FADER_MAP_FOLDER "zelvane\\fadermaps\\"
#define FADER_MAP_FALLBACK "missing-fader"
// Entries 0-3 the first set of layers 0-3, 4-7 the second set, 8 the tool layer.
#define LAYER_FRAMES 9
#define LAYER_FRAME_SECOND 4
#define LAYER_FRAME_TOOL 8
#define COLORKEY_SET_BYTES 262144    // one byte per colour of six bits a channel

struct fader_map_entry {
    uint8_t key;       // the list line's first character
    picture map;       // 8-bit, render size (a 32-bit file stays 32-bit)
    picture thumb;     // 8-bit, 32 x 24
    char* path;        // as loaded, or "missing-fader"
    char* name;        // as the list names it; null for the fallback entry
};

extern fader_map_entry fader_maps[FADER_MAPS_MAX];
extern int32_t fader_map_count;
extern uint32_t* layer_frames[LAYER_FRAMES];
extern uint8_t* colorkey_set;

// Loads the fader maps, allocates the layer frames and the colour-key set and
// builds luma-key slots 0-3 at level 0 (after the picture library, before
// mixer_init). A list that cannot be read, or that gives no map, leaves the
// one fallback entry: key 'q', a black map, no name.
void fader_init();
// The map for a map number, clamped to the loaded maps (null before
// fader_init).
const fader_map_entry* fader_map_get(int32_t n);
// The fader list's lines in order: comments (';' or '#') and empty lines
// skipped, each other line trimmed and lower-cased and split at its first
// blank into a key (the line's first character) and a name (up to the next
// blank). Lines without a name are skipped. take() answers 1 when it used the
// entry; reading stops once FADER_MAPS_MAX entries were used.
void fader_list_read(const char* text, int32_t length, int (*take)(uint8_t key, const char* name, void* user),
                     void* user);

// Gives the effect overlays that keep a snapshot their frame (from mixer_init).
void overlay_snapshot_alloc();
