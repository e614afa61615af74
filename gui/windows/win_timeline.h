// The timeline window: transport, music and loop switches, the loop range,
// a time ruler showing every row of the timeline as its thumbnail at its
// time with three draggable markers (cursor, loop start, loop end), zoom and
// scroll sliders, a save button, and the row editor of the selected row.
// Everything it shows or changes lives in the timeline's table and state.
#pragma once
#include <cstdint>

#include "gui/kit/core/gui_window.h"
#include "gui/kit/elements/gui_timeline.h"

#define TIMELINE_WINDOW_COL 0
#define TIMELINE_WINDOW_ROW 96
#define TIMELINE_WINDOW_W 196
#define TIMELINE_WINDOW_H 16
// The ruler: 194 cells of 8 pixels, at cell (1, 4) of the window.
#define TIMELINE_RULER_PIXELS 1552

// The ruler's whole range (ms), zoom (16..1000) and scroll position
// (0..2048, in 2048ths of the duration).
extern int32_t timeline_duration;
extern int32_t timeline_scale;
extern int32_t timeline_position;

extern gui_window timeline_window;          // "TIMELINE"
extern gui_window timeline_preset_window;   // "TIMELINE PRESET", inside it
extern gui_timeline timeline_ruler;

// Builds both windows (after timeline_load), registers and shows the
// timeline window; no row selected, the loop ends at 60 s.
void timeline_window_build();
// The delete button: removes the selected row, the rows after it moving up;
// nothing while no row is selected.
void timeline_window_delete_row();
// The rows' editor steps: the previous (back) or next row, wrapping; nothing
// while the table is empty.
void timeline_window_step(int32_t back);
// Selects a row (a ruler click): the editor's fields take its time and fade
// length and the editor is shown. An index outside the table selects none.
void timeline_window_select(int32_t index);
// Has the ruler, its rows and markers drawn again.
void timeline_window_redraw();
