// The combo panel of the posteffects windows: the grid of combos, the GUI
// channel's automatic-change and cross-fade options, and saving the GUI
// channel as a new combo (a ".cmb" file and its 64 x 24 icon below
// dat/zelvane/combos/) or deleting the marked combos of the first page.
#pragma once
#include <cstdint>

#include "gui/kit/elements/gui_entry.h"

#define WIN_COMBO_NAME_LEN 13
#define WIN_COMBO_DESC_LEN 39
#define WIN_COMBO_PAGES 9
#define WIN_COMBO_ICON_W 64
#define WIN_COMBO_ICON_H 24

// The name box and the description (which no panel places).
extern char win_combo_name[WIN_COMBO_NAME_LEN + 1];
extern char win_combo_desc[WIN_COMBO_DESC_LEN + 1];
extern gui_text_edit win_combo_name_edit;
extern gui_grid win_combo_grid;

// The page the GUI channel shows (its page, 0 when out of range).
int32_t win_combo_page();
// Every cell of the grid drawn again.
void win_combo_grid_redraw();

// The grid's callbacks: cell k of the page shown.
int32_t win_combo_cell_used(int32_t k);
int32_t win_combo_cell_hit(int32_t k, int32_t x, int32_t y);
void win_combo_cell_click(int32_t k, int32_t hit, int32_t button);
void win_combo_cell_draw(int32_t k, int32_t used, int32_t x, int32_t y, int32_t hover);

// SAVE: the GUI channel as a new combo in the first free slot, its files
// written through temporaries; an empty name does nothing, a full table
// logs and keeps the name.
void win_combo_save();
// The save's line writer: the line and CR LF into the open file.
void win_combo_line_write(const char* line);
// delete: the marked combos of the first page leave the table (their files
// stay).
void win_combo_delete();
