// The top bar "UPBAR": frame rate, local time, beat clock and the row of
// picture buttons (fixed 25 fps, test card, recording, snapshots, the three
// overlay views "MENU", "STRUCTURE", "ABOUT", quit with its prompt).
#pragma once
#include <cstdint>

#include "gfx/picture.h"
#include "gui/kit/core/gui_window.h"

struct plat_local_time;

// The open flags of the three overlay views; at most one is set.
extern uint8_t win_menu_open;
extern uint8_t win_structure_open;
extern uint8_t win_about_open;

#define UPBAR_COL 81   // plus 20 x gui_x_shift
#define UPBAR_ROW 0
#define UPBAR_W 47
#define UPBAR_H 5
// The quit prompt's cell, right under the quit button.
#define UPBAR_PROMPT_DX 44
#define UPBAR_PROMPT_ROW 3

enum upbar_icon {
    UPBAR_ICO_MONOSCOPE,
    UPBAR_ICO_REC_ON,
    UPBAR_ICO_REC_OFF,
    UPBAR_ICO_SNAP,
    UPBAR_ICO_OFF,
    UPBAR_ICO_KORVALT,
    UPBAR_ICO_PRESET,
    UPBAR_ICO_SETUP,
    UPBAR_ICO_STRUCTURE,
    UPBAR_ICO_FPS25_OFF,
    UPBAR_ICO_FPS25_ON,
    UPBAR_ICONS,
};

// The top bar's own values and pictures.
struct upbar_state_rec {
    int32_t fps25_shown;        // the fixed-25 flag last copied into fps25_button
    int32_t rec_shown;          // the recording state last copied into rec_button
    int32_t snap_step;          // animation step of snap_button (0 idle, -1 last)
    int32_t state_snap_step;
    int32_t quit_prompt_start;  // engine time the quit prompt opened; -1 none
    int32_t quit_fade;          // 1 while the quit icon fades back
    int32_t quit_fade_step;     // 1..7
    int32_t quit_pulse;         // the last green scale of the quit icon, 0..159
    picture meter;              // 80 x 31
    picture rec_button;         // 16 x 16
    picture snap_button;        // 17 x 16
    picture state_snap_button;  // 17 x 16
    picture quit_button;        // 24 x 17
    picture fps25_button;       // 16 x 16
    picture icons[UPBAR_ICONS];
};
extern upbar_state_rec upbar_state;
extern gui_window upbar_window;

// The local time the clock shows (a seam for tests).
extern void (*win_upbar_clock)(plat_local_time* out);

// Builds, registers and shows "UPBAR" (pictures and icons first).
void win_upbar_build();
// The overlay views' buttons: open one (closing the other two) or close it.
void win_upbar_menu_toggle();
void win_upbar_structure_toggle();
void win_upbar_about_toggle();
