// Stand-in for the module panels' shared background until the source frame
// builds it: it draws nothing.
#include "modules/mod_panel.h"

void mod_panel_background_clear(int32_t, int32_t, gui_custom*)
{
}

void mod_panel_background_draw(int32_t, int32_t, gui_custom*)
{
}
