// Painting cells at once, outside the paint pass: a window whose own pixel
// drawing changes its shape clears the old drawing by painting the cells
// beneath it again before it draws anew.
#pragma once
#include <cstdint>

// Paints the cells of the rectangle onto the GUI surface now, as they were
// last painted (background and glyph), and reports them as changed. Cells
// outside the screen or the surface are left out; their pending repaints
// stay due.
void gui_cells_paint_now(int32_t col, int32_t row, int32_t width, int32_t height);
