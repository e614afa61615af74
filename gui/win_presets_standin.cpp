// Stand-in for the presets window until it is built: automatic change off,
// picked presets are not played.
#include "gui/win_presets.h"

presets_gui_rec presets_gui;

void win_presets_pick(int32_t, int32_t)
{
}
