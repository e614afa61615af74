// A tool panel as a source area shows it: embedded at cell (1, 1) of a
// window of the area's size (the panel background reaches one pixel right
// of and four above its origin), then drawn by two display passes.
#pragma once
#include "tests/gui/gui_fixture.h"

inline void tool_panel_area(GuiFixture& f, gui_window* panel, int32_t col = 1)
{
    gui_window* outer = f.window("AREA", col, 1, 47, 24);
    static gui_window_item items[4];
    static int next;
    gui_window_item& item = items[next++ % 4];
    item.window = panel;
    gui_window_add(outer, 0, 0, &item, GUI_KIND_WINDOW);
    gui_window_show(outer);
    f.display_pass();
    f.display_pass();
}
