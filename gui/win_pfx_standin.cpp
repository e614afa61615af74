// Stand-in until the posteffects windows are built: channel 0.
#include "gui/win_pfx.h"

int32_t pfx_gui_channel;
