// The presets window: its settings and the operations others call whether or
// not the window is shown.
#pragma once
#include <cstdint>

struct presets_gui_rec {
    uint8_t autochange;         // presets change by themselves
    int32_t autochange_mode;    // 0 upward, 1 downward, 2 up and down, 3 random
    int32_t autochange_time;    // ms per preset
};

extern presets_gui_rec presets_gui;

// Plays a preset with the window's cross-fade settings.
void win_presets_pick(int32_t bank, int32_t entry);
