// Stand-in until the effect-set panels are built: the panels stay empty and
// have no bounds to set.
#include "gui/win_pfx_sets.h"

void win_pfx_sets_place(int32_t, gui_window*)
{
}

void win_pfx_sets_apply_ranges()
{
}
