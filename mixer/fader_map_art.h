// The show's own fader maps: greyscale wipe patterns drawn by code, written
// into the assets with their list by the fader map tool.
#pragma once
#include <cstddef>
#include <cstdint>

#define FADER_MAP_ART_W 320
#define FADER_MAP_ART_H 180

struct fader_map_art {
    char key;           // the list's key letter
    const char* file;   // below the fader map folder
    // Fills w x h bytes: where a map is light input B shows first.
    void (*make)(uint8_t* px, int32_t w, int32_t h);
};

// The maps in list order, then a row whose file is null.
extern const fader_map_art fader_map_arts[];
// The list file's text (CR LF line ends) into a buffer of size bytes; its
// length, or the length it needs when it does not fit.
size_t fader_map_art_list(char* out, size_t size);
