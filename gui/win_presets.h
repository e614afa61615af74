// The presets window: its settings and the operations others call whether or
// not the window is shown.
#pragma once
#include <cstdint>

#include "gfx/picture.h"
#include "gui/kit/elements/gui_callback.h"
#include "gui/kit/elements/gui_entry.h"

// The scene cross-fades a preset change may post, by fade_type.
#define PRESETS_FADE_WORDS "cross|adds|blow|stripe_shift|block_move|motion|adds_blur"
#define PRESETS_FADE_MOTION 5

// Zero until the window is built; the mixer's MIDI controls change the
// automatic change and the cross-fade fields whether or not it is.
struct presets_gui_rec {
    uint8_t timeline_mode;      // a preset played from the grid is also added to the timeline
    uint8_t autochange;         // presets change by themselves
    int32_t autochange_mode;    // 0 upward, 1 downward, 2 up and down, 3 random
    int32_t autochange_time;    // ms per preset
    uint8_t xfade;              // a played preset posts a scene cross-fade
    uint8_t fade_type;          // index into PRESETS_FADE_WORDS
    int32_t xfade_time;         // ms
    int32_t fade_param;         // third value of the scene fade
    int32_t shown_bank;         // the bank the grid shows
    const char* last_path;      // the last played preset's path (its bank's own text), null none
    uint8_t last_bank;
    uint8_t last_entry;
    picture last_picture;       // 8-bit: the last played preset's path as text
};

extern presets_gui_rec presets_gui;
// The grid of the shown bank and the picture element of the last preset:
// what the operations below ask to be drawn again.
extern gui_grid presets_grid;
extern gui_picture_item presets_last_item;

// Plays a used preset as a click on the grid does: its script becomes the
// pending insert (half the fade time later for "motion"), its path the last
// preset (written into last_picture), and with the cross-fade on an
// "fx_scene_fade" event is posted now. A free entry changes nothing.
void win_presets_pick(int32_t bank, int32_t entry);
// Has the presets grid draw every cell again (a state was saved as a preset).
void win_presets_reset_hover();
// The "update" button: asks for the last played preset's state file to be
// saved again (state_snap_request with its path); nothing before a preset
// was played.
void win_presets_update();
// The "replace" button: the timeline's selected row takes the last played preset.
void win_presets_replace();
