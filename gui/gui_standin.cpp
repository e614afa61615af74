// Stand-in for the GUI kit until it is built: a GUI that draws nothing.
#include "gui/gui_kit.h"

std::atomic<uint8_t> gui_ready{0};
int32_t gui_width = 0;
int32_t gui_height = 0;
int32_t gui_full_repaint = 0;
int32_t gui_repaint_count = 2;

void gui_setup_init(uint8_t)
{
    gui_ready.store(1);
}

void gui_paint(uint32_t*, int32_t, int32_t)
{
}

void gui_input()
{
}
