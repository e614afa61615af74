// The background element of every module panel.
#include "modules/mod_panel.h"

#include "gui/kit/core/gui_cells.h"
#include "gui/kit/core/gui_draw.h"

// For an element at column 10, row 5, the clear covers columns 11 to 55 and rows 5 to 26.
#define MOD_PANEL_COLS 45
#define MOD_PANEL_ROWS 22
#define MOD_PANEL_BOX_W 374
#define MOD_PANEL_BOX_H 187

void mod_panel_background_clear(int32_t col, int32_t row, gui_custom*)
{
    gui_cells_clear(col + 1, row, MOD_PANEL_COLS, MOD_PANEL_ROWS);
}

void mod_panel_background_draw(int32_t x, int32_t y, gui_custom*)
{
    static const uint8_t black[3] = {0, 0, 0};
    // At x 100, y 50 the black box spans 101 to 474 across and 46 to 232 down.
    gui_fill_rect(x + 1, y - 4, MOD_PANEL_BOX_W, MOD_PANEL_BOX_H, black);
}
