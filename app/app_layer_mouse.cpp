/*
 * Works out which target the GUI's preview shows and gives a caller the mouse as it stands on one
 * target. The preview mode picks the target through a table; in the four-way view the quarter
 * picks it, and the right Ctrl and Alt keys change the bottom right one. The mix query starts from
 * that choice, and the mouse query follows it when asked for target -1.
 */
#include "app/app_gui_mouse.h"
#include "app/engine_state.h"
#include "mixer/mixer.h"
#include "modules/mod_input.h"

#define PREVIEW_MODES 9
#define PREVIEW_MODE_ABOVE_TARGET 1
#define PREVIEW_LAYERS 4               // layers 0..3, targets 3..6
#define PREVIEW_FIRST_LAYER_TARGET 3

// Target of each preview mode.
static const int8_t preview_target[PREVIEW_MODES] = {0, 3, 4, 5, 6, 1, 2, PREVIEW_FOUR_WAY, 7};

int32_t engine_preview_layer()
{
    return preview_mode < PREVIEW_MODES ? preview_target[preview_mode] : PREVIEW_MODE_ABOVE_TARGET;
}

int32_t engine_preview_quarter(bool right, bool bottom)
{
    if (!bottom)
        return right ? 5 : 4;
    if (!right)
        return 3;
    // Right Ctrl wins when right Alt is held as well.
    if (mod_input.ctrl_right)
        return 2;
    return mod_input.alt_right ? 1 : 0;
}

int32_t engine_preview_mix()
{
    int32_t shown = engine_preview_layer();
    // Only the bottom right quarter can show target 1 or 2, so it decides for the whole view.
    if (shown == PREVIEW_FOUR_WAY)
        shown = engine_preview_quarter(true, true);
    return shown == 1 || shown == 2 ? shown : 0;
}

bool engine_layer_previews_on()
{
    return gui_flag_f12 != 0;
}

bool engine_layer_previewed(int32_t layer)
{
    if (layer < 0 || layer >= PREVIEW_LAYERS)
        return false;
    if (engine_layer_previews_on())
        return true;
    const int32_t shown = engine_preview_layer();
    if (shown == PREVIEW_FOUR_WAY)
        return layer <= 2;   // quarters of targets 3, 4 and 5
    return shown == PREVIEW_FIRST_LAYER_TARGET + layer;
}

int32_t engine_preview_height(int32_t w, int32_t h)
{
    if (w <= 0 || h <= 0)
        return 0;
    const float ratio = (float)w / (float)h;
    const float height = (float)PREVIEW_WIDTH / ratio;
    // The limit rounds to 2^31 as a float, so a height below it fits the cast. A 1280 x 640 frame
    // at a preview width of 640 gives 320.
    return height < (float)INT32_MAX ? (int32_t)height : INT32_MAX;
}

static int32_t shifted(int32_t v, int32_t offset, int32_t size)
{
    int64_t s = (int64_t)v + offset;
    // The upper bound comes first: with size 0 it gives -1, which the next test lifts to 0. 630 +
    // 20 in a size of 640 ends at 639.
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
    // An unknown target leaves rec untouched and reads as no button pressed.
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
