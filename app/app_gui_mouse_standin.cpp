// Stand-in for the GUI mouse until it is built.
#include "app/app_gui_mouse.h"

void app_gui_mouse()
{
}
