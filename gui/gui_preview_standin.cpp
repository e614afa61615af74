// Stand-in until the GUI windows are built: preview at the left, no cover open.
#include "gui/gui_preview.h"

int32_t gui_preview_pos;
uint8_t topbar_cover[2];
