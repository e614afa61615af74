// The master blur types, chosen by name (or by hotkey through the mixer keys).
#pragma once
#include <cstdint>

#define MIXER_BLUR_TYPES 6

struct mixer_blur_type {
    void (*proc)(int32_t amount);   // null ends the table
    const char* name;
    uint8_t hotkey;                 // an upper-case letter
};

// MIXER_BLUR_TYPES rows, then a row whose proc is null.
extern const mixer_blur_type mixer_blur_types[MIXER_BLUR_TYPES + 1];
