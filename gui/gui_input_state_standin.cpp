// Stand-in until the GUI kit is built: the input event record only.
#include "gui/gui_input.h"

gui_input_state_rec gui_input_state;
