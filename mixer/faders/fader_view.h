// The fader view: a fader type reads the settings of the fader it serves from
// the first crossfader's fields of the mixer record (map number, map from the
// third layer, mix, outline, outline fade and direction, rotation and its
// position, key level, the first outline colour). Serving the second or third
// crossfader puts that fader's values there for the call and the first
// crossfader's back afterwards.
#pragma once
#include <cstdint>

#include "mixer/mixer.h"

struct fader_view {
    int32_t map;
    int32_t map_3rd;
    int32_t mix;
    int32_t outline;
    int32_t outline_fade;
    int32_t outline_fade_dir;
    int32_t rotate;
    int32_t rotate_pos;
    int32_t key_level;
    uint8_t outline_rgb[3];
};

// Saves the first crossfader's view into *saved and presents fader n's
// (1, 2 or 3; 1 changes nothing).
void fader_view_enter(int32_t n, fader_view* saved);
// Puts the saved view back.
void fader_view_leave(const fader_view* saved);
// The crossfader the view presents: the n of the last fader_view_enter, 1
// before any and after fader_view_leave.
int32_t fader_view_fader();
