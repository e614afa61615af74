// Stand-in for the presets window until it is built: the settings start at
// zero (automatic change and cross-fade off, no last-preset picture) and a
// pick plays the preset as the mixer does; there is no grid to draw again.
#include "gui/win_presets.h"

#include "mixer/preset.h"

presets_gui_rec presets_gui;

void win_presets_pick(int32_t bank, int32_t entry)
{
    preset_play(bank, entry);
}

void win_presets_reset_hover()
{
}
