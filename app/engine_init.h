// Engine initialisation: the configuration turned into the engine's settings,
// and the subsystems every module relies on, in their fixed order.
#pragma once

void engine_init();
// Its display step: the two display roles, gui_shown, gui_only and
// gui_windowed from the display keys.
void engine_display_roles();

// The output modes "output_mode" names, by index or by text.
extern const char engine_output_modes[];
