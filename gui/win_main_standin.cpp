// Stand-in until the main screen is built: no windows to show, no icon, an
// empty shade rectangle.
#include "gui/win_main.h"

win_shade_rect_rec win_shade_rect;

void win_main_show()
{
}

void win_infoview_draw_icon()
{
}
