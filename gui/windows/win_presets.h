// The presets window "PRESETS" (its settings and the operations others call
// are in gui/win_presets.h).
#pragma once
#include <cstdint>

#include "gui/kit/core/gui_window.h"

#define PRESETS_WINDOW_COL 129   // plus 20 x gui_x_shift
#define PRESETS_WINDOW_ROW 5
#define PRESETS_WINDOW_W 47
#define PRESETS_WINDOW_H 54
#define PRESETS_LAST_W 246       // the last preset's picture
#define PRESETS_LAST_H 8
// The MIDI note choices: notes 0..127, then "none" (stored as 255).
#define PRESETS_NOTE_CHOICES 129

extern gui_window presets_window;

// Sets the window's settings to their starting values (automatic change
// every second, cross-fade of a second, page 1), loads its pictures, writes
// "no preset" as the last preset, builds, registers and shows the window.
void win_presets_build();
// A MIDI note choice as the window shows it: "none" for 128 (and anything
// outside 0..127), else the note's name and octave ("c  3" for 60).
const char* win_presets_note_text(int32_t choice);
