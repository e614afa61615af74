// What the posteffects windows share with the GUI kit and the posteffects
// engine: the channel shown, the running order of a channel's pipeline from
// its labels, their default layout, the ranges of the controls that follow
// the render size and the loaded lists, the windows' repaint mark and the
// combos' name bitmaps.
#pragma once
#include <cstdint>

struct pfx_record;

// The posteffects channel (0-3) the GUI shows; the kit loads its record into
// the working record around every input pass and stores it back.
extern int32_t pfx_gui_channel;

// The board of the pipeline window: labels lie at x 0..360 - their width
// and y 0..353; a label is 9 rows high.
#define PFX_BOARD_W 360
#define PFX_BOARD_Y_MAX 353
#define PFX_LABEL_H 9

// Sorts the record's order by the y of each row's label, ascending; rows of
// equal y run in table order, entries that name no row go last. Safe on
// several channels at once (it keeps nothing between calls).
void win_pfx_order_sort(int32_t channel, pfx_record* rec);
// Writes the default label positions into the working record.
void win_pfx_pipeline_layout();
// The width of row's label on the board: its display name in font 0, plus 3.
int32_t win_pfx_label_width(int32_t row);

// The upper bounds of the set panels' controls that follow the render size
// and the loaded lists. A bound whose list is empty keeps its value.
struct win_pfx_ranges_rec {
    int32_t x_max;             // render width - 1: zoom-2x x, POSITION x and pad
    int32_t y_max;             // render height - 1
    int32_t offset_map_max;    // offset maps - 1
    int32_t grad_map_max;      // fader maps - 1
    int32_t font_count;        // posteffects fonts
    int32_t overlay_pic_max;   // posteffects picture list entries - 1
};
extern win_pfx_ranges_rec win_pfx_ranges;
// Sets the bounds from the render size and the lists, then hands them to the
// set panels.
void win_pfx_update_ranges();

// Makes channel n (0-3) the GUI channel; n 4-7 is the linked form the source
// windows call with channel n - 4, which does not call them back.
void win_pfx_select_channel(int32_t n);
// Set to make the posteffects windows repaint.
extern uint8_t pfx_windows_redraw;
// The tab each channel's window shows: 0 to 2 the effect sets, then the
// pipeline and the combos.
#define PFX_TAB_PIPELINE 3
#define PFX_TAB_COMBO 4
#define PFX_TABS 5
extern int32_t pfx_tab[4];
// Draws the name of combo slot n (0-449) with font 0 in value 255 into the
// slot's 8-bit name bitmap, 7 rows high and as wide as the text; an empty
// name leaves no bitmap.
void win_combo_name_bitmap(int32_t slot);
