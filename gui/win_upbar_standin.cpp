// Stand-in until the top bar is built: no overlay view open.
#include "gui/win_upbar.h"

uint8_t win_menu_open;
uint8_t win_structure_open;
uint8_t win_about_open;
