// The background element every module panel starts with (a custom element
// at cell 0, 0): when drawn it clears the 45 x 22 cells starting one column
// right of the element; on the refreshes that follow it fills the 374 x 187
// pixels starting one pixel right of and four pixels above the element's
// pixel position with black.
#pragma once
#include <cstdint>

struct gui_custom;

void mod_panel_background_clear(int32_t col, int32_t row, gui_custom* item);
void mod_panel_background_draw(int32_t x, int32_t y, gui_custom* item);
