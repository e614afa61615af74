// Stand-in until the GUI kit is built: no element takes the keyboard.
#include "gui/gui_input.h"

uint8_t gui_keyboard_taken;
