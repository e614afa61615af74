// Stand-in for the GUI kit's start-up, paint and input until they are built:
// the shared state, the cell screen and the pattern sheet are set up, each
// pass paints the cells due, and no window exists to take input.
#include "gui/gui_kit.h"
#include "gui/kit/gui_cells.h"
#include "gui/kit/gui_draw.h"
#include "gui/kit/gui_state.h"

void gui_setup_init(uint8_t)
{
    gui_state_init();
    gui_cells_init(gui_width, gui_height);
    gui_pattern_sheet_build();
    gui_ready.store(1);
}

void gui_paint(uint32_t* pixels, int32_t, int32_t pitch)
{
    gui_surface.pixels = pixels;
    gui_surface.pitch = pitch;
    gui_cells_repaint(pixels, pitch);
}

void gui_input()
{
}
