// What the main screen's windows give the GUI kit's display paint.
#pragma once
#include <cstdint>

// Shows the main screen's windows (on a full repaint).
void win_main_show();
// Draws the info view's state icon.
void win_infoview_draw_icon();

// The cells shaded over the output while an overlay view is open.
struct win_shade_rect_rec {
    int32_t col;
    int32_t row;
    int32_t width;
    int32_t height;
};
extern win_shade_rect_rec win_shade_rect;
