// The mixer windows: "MIXER ALL" (the first two fader windows and the master
// window side by side), "MIXER FADER3" (built, never placed) and the "INFO
// LINE" with the third crossfader, the key focus and the touchpad target.
// Every control writes the mixer's record in place.
#pragma once
#include <cstdint>

#include "gui/kit/core/gui_window.h"
#include "gui/kit/elements/gui_callback.h"

#define MIXER_ALL_COL 0
#define MIXER_ALL_ROW 62
#define MIXER_ALL_W 80
#define MIXER_ALL_H 34
#define INFO_LINE_ROW 95
#define INFO_LINE_W 256
#define FADER_GUI_TYPES 26
#define FADER_THUMB_W 32
#define FADER_THUMB_H 24

extern gui_window mixer_all_window;      // "MIXER ALL"
extern gui_window mixer_fader_windows[3];   // "MIXER FADER1" .. "MIXER FADER3"
extern gui_window mixer_master_window;   // "MIXER MASTER"
extern gui_window info_line_window;      // "INFO LINE"

// A fader type as the fader windows show it: its name in the mixer's type
// table, a display name of 10 cells and its place in the 4 x 4 grid (-1
// none), in the order of the mixer's table.
struct fader_gui_type_row {
    const char* name;
    const char* display;
    int32_t slot;
};
extern const fader_gui_type_row fader_gui_type[FADER_GUI_TYPES];

// The highest number of the fader-map numbers (maps loaded - 1 at build
// time, 0 without maps).
extern int32_t fader_map_number_max;

// Builds the five mixer windows, registers and shows "MIXER ALL".
void win_mixer_build();
// Builds "INFO LINE", registers and shows it; without the MIDI touchpad its
// "PADfocus:" label and target are hidden.
void win_info_line_build();

// The builder's steps: the three fader windows, and the master window,
// with their items (made anew each time).
void win_mixer_faders_make();
void win_mixer_master_make();

// The fader windows' operations, fader 0..2.
int32_t win_fader_type_get(int32_t fader);
void win_fader_type_pick(int32_t fader, int32_t slot);
const char* win_fader_type_text(int32_t fader);
void win_fader_map_wheel(int32_t fader);
void win_fader_map_thumb(int32_t fader);
void win_fader_invert();
// The picture element of a fader's map thumbnail.
gui_picture_item* win_fader_thumb_item(int32_t fader);

// The master window's operations.
int32_t win_blur_type_get();
void win_blur_type_pick(int32_t index);
int32_t win_tdist_type_get();
void win_tdist_type_pick(int32_t index);
int32_t win_tdist_on_get();
void win_tdist_on_set(int32_t flag);

// The info line's texts and the key focus click.
const char* win_key_focus_text(void*, uint8_t*);
const char* win_pad_focus_text(void*, uint8_t*);
void win_key_focus_click(void*);
