/*
 * Paints the common backdrop of the overlay views in two fills, view then panel, and builds the
 * heading as one string written over them.
 */
#include "gui/windows/win_overlay_back.h"

#include <string>

#include "gui/kit/core/gui_cells.h"
#include "gui/windows/win_overlays.h"

void win_overlay_back(int32_t col, int32_t row, int32_t px, int32_t py, int32_t w, int32_t h, int32_t hx,
                      int32_t left, const char* title, int32_t right)
{
    gui_cells_fill(col, row, OVERLAY_W, OVERLAY_H, 32, 0x00);
    gui_cells_fill(col + px, row + py, w, h, 32, 0x20);
    std::string line = "#20#";
    for (int32_t i = 0; i < left; i++)
        line += "~196~";
    line += title;
    for (int32_t i = 0; i < right; i++)
        line += "~196~";
    // Row 17 is fixed and does not follow py.
    gui_text_put(col + hx, row + 17, line.c_str());
}
