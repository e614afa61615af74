// Stand-in for the windowed GUI until it is built: the window stays blank.
#include "app/app_gui_window.h"

#include "app/app_windows.h"

uint32_t* app_gui_surface;
int32_t app_dirty_count;

int32_t app_gui_window_setup()
{
    return 0;
}

void app_dirty_rect_flush()
{
    gui_full_redraw.store(0);
}
