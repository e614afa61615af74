// What the posteffects windows share with the GUI kit and the posteffects
// engine: the channel shown, the running order of a channel's pipeline from
// its labels, their default layout and the windows' repaint mark.
#pragma once
#include <cstdint>

struct pfx_record;

// The posteffects channel (0-3) the GUI shows; the kit loads its record into
// the working record around every input pass and stores it back.
extern int32_t pfx_gui_channel;

// Sorts the record's order by the y of each row's label, ascending; rows of
// equal y run in table order, entries that name no row go last.
void win_pfx_order_sort(int32_t channel, pfx_record* rec);
// Writes the default label positions into the working record.
void win_pfx_pipeline_layout();
// Sets the posteffects windows' ranges that follow the loaded lists.
void win_pfx_update_ranges();
// Set to make the posteffects windows repaint.
extern uint8_t pfx_windows_redraw;
// The tab each channel's window shows: 0 to 2 the effect sets, then the
// pipeline and the combos.
#define PFX_TAB_PIPELINE 3
#define PFX_TAB_COMBO 4
extern int32_t pfx_tab[4];
// Draws the upper-case name of combo slot n with the 8 x 8 font into the
// slot's 8-bit name bitmap.
void win_combo_name_bitmap(int32_t slot);
