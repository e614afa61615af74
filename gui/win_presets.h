// The presets window: its settings and the operations others call whether or
// not the window is shown.
#pragma once
#include <cstdint>

#include "gfx/picture.h"

// The scene cross-fades a preset change may post, by fade_type.
#define PRESETS_FADE_WORDS "cross|adds|blow|stripe_shift|block_move|motion|adds_blur"
#define PRESETS_FADE_MOTION 5

struct presets_gui_rec {
    uint8_t autochange;         // presets change by themselves
    int32_t autochange_mode;    // 0 upward, 1 downward, 2 up and down, 3 random
    int32_t autochange_time;    // ms per preset
    uint8_t xfade;              // a played preset posts a scene cross-fade
    uint8_t fade_type;          // index into PRESETS_FADE_WORDS
    int32_t xfade_time;         // ms
    int32_t fade_param;         // third value of the scene fade
    int32_t shown_bank;         // the bank the grid shows
    const char* last_path;      // the last played preset's path (its bank's own text)
    uint8_t last_bank;
    uint8_t last_entry;
    picture last_picture;       // 8-bit: the last played preset's path as text
    int32_t last_repaint;       // repaint counter of the last-preset picture
};

extern presets_gui_rec presets_gui;

// Plays a preset with the window's cross-fade settings.
void win_presets_pick(int32_t bank, int32_t entry);
// Has the presets grid draw every cell again (a state was saved as a preset).
void win_presets_reset_hover();
