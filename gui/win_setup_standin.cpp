// Stand-in until the setup window is built: no window.
#include "gui/win_setup.h"

void setup_window_build()
{
}
