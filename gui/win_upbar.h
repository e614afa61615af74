// The top bar's open flags of the three overlay views ("MENU", "STRUCTURE",
// "ABOUT"); at most one is set.
#pragma once
#include <cstdint>

extern uint8_t win_menu_open;
extern uint8_t win_structure_open;
extern uint8_t win_about_open;
