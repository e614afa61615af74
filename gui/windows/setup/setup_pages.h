// The editor's pages: switching between them, the page frame with its
// section boxes, and the report console that unrolls on page 4.
#pragma once
#include <cstdint>

#include "gui/kit/elements/gui_callback.h"

// Tab bar callback: the page of the clicked tab (0..4).
void setup_page_select(int32_t tab);
// Alt+F1..F5: the same, and the tab bar shows the page (also when it is
// current already).
void setup_page_key(int32_t page);
// Pixel painter of the page frame, at the element's pixel origin.
void setup_frame_draw(int32_t x, int32_t y, gui_custom* item);
// Cell painter of the page frame: the report console, at the element's cell
// origin.
void setup_console_draw(int32_t col, int32_t row, gui_custom* item);
