#include "app/app_gui_mouse.h"
#include "app/engine_state.h"
#include "mixer/mixer.h"

#define PREVIEW_MODES 9
#define PREVIEW_MODE_ABOVE_TARGET 1

// Target of each preview mode.
static const int8_t preview_target[PREVIEW_MODES] = {0, 3, 4, 5, 6, 1, 2, PREVIEW_FOUR_WAY, 7};

int32_t engine_preview_layer()
{
    return preview_mode < PREVIEW_MODES ? preview_target[preview_mode] : PREVIEW_MODE_ABOVE_TARGET;
}

static int32_t shifted(int32_t v, int32_t offset, int32_t size)
{
    int64_t s = (int64_t)v + offset;
    if (s > size - 1)
        s = size - 1;
    if (s < 0)
        s = 0;
    return (int32_t)s;
}

int32_t engine_layer_mouse(mod_env* rec, int32_t target)
{
    if (target == -1)
        target = engine_preview_layer();
    if (target < 0 || target >= MOD_VIEWS)
        return 0;
    const gen_state& gen = mixer_state.mouse_gen;
    rec->x = rec->view_x[target];
    rec->y = rec->view_y[target];
    if (gen.out_a != 0 || gen.out_b != 0) {
        rec->x = shifted(rec->x, gen.out_a, frame_width);
        rec->y = shifted(rec->y, gen.out_b, frame_height);
    }
    rec->wheel = rec->view_wheel[target];
    rec->left = (uint8_t)rec->view_left[target];
    rec->right = rec->view_right[target];
    rec->middle = rec->view_middle[target];
    return rec->view_left[target];
}
