// The posteffects channel windows: the channel shown and each channel's tab.
#include "gui/win_pfx.h"

int32_t pfx_gui_channel;
uint8_t pfx_windows_redraw;
int32_t pfx_tab[4];
