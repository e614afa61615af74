// Stand-in until the GUI mouse is built: copies the view's pointer state,
// without the mixer's mouse generator.
#include "app/app_gui_mouse.h"
#include "app/engine_state.h"

int32_t engine_layer_mouse(mod_env* rec, int32_t view)
{
    static const int8_t preview_view[9] = {0, 3, 4, 5, 6, 1, 2, -1, 7};
    if (view == -1)
        view = preview_mode < 9 ? preview_view[preview_mode] : 1;
    if (view < 0 || view >= MOD_VIEWS)
        return 0;
    rec->x = rec->view_x[view];
    rec->y = rec->view_y[view];
    rec->wheel = rec->view_wheel[view];
    rec->left = (uint8_t)rec->view_left[view];
    rec->right = rec->view_right[view];
    rec->middle = rec->view_middle[view];
    return rec->view_left[view];
}
