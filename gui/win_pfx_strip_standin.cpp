// Stand-in until the posteffects channel windows are built: the set panels
// get no common strip.
#include "gui/win_pfx_sets.h"

void win_pfx_strip_place(gui_window*)
{
}
