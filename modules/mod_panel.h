// The background element every module panel starts with (a custom element
// at cell 0, 0): when drawn it clears the 45 x 22 cells starting one column
// right of the element; on the refreshes that follow it fills the 374 x 187
// pixels starting one pixel right of and four pixels above the element's
// pixel position with black.
#pragma once
#include <cstdint>

struct gui_custom;
struct gui_placement;
struct gui_window;

void mod_panel_background_clear(int32_t col, int32_t row, gui_custom* item);
void mod_panel_background_draw(int32_t x, int32_t y, gui_custom* item);

// Builds a tool's two panels from one placement table (a row of kind -1 ends
// it): each titled, at cell (0, 0) with size 0 x 0 (the source windows place
// it), laid out and with its items made private.
void mod_panel_build_pair(gui_window panels[2], const char* title, const gui_placement* rows);
