// Stand-in until the GUI kit is built: there is no pointer to place.
#include "gui/gui_input.h"

void gui_set_pointer(int32_t, int32_t)
{
}
