#include "platform/plat_window.h"

// Stand-in until the SDL window layer lands: there are no windows yet.
void plat_window_set_title(plat_window*, const char*)
{
}
