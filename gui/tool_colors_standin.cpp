// Stand-in for the colors tool until it is built: its palette, all white.
#include "gui/tool_colors.h"

int32_t colors_palette[COLORS_PALETTE_COLOURS][3] = {
    {255, 255, 255}, {255, 255, 255}, {255, 255, 255}, {255, 255, 255}, {255, 255, 255},
};
