/*
 * Fills the table through which input handling reaches the other subsystems; app_input_calls
 * starts as a copy of the constant defaults, so single entries can be replaced and put back.
 */
#include "app/app_input_calls.h"

#include "app/app_windows.h"
#include "app/disp.h"
#include "gui/gui_input.h"
#include "gui/gui_kit.h"
#include "mixer/mixer.h"
#include "modules/mod_input.h"
#include "pcemu/pcemu_key.h"
#include "records/rec_event.h"
#include "records/rec_keys.h"

static void display_release(int32_t index)
{
    disp_device* d = disp_find(&display_list, index);
    if (d)
        disp_release(d);
}

// The entries are matched by position, so they must keep the order of the record's fields.
const app_input_calls_rec app_input_calls_default = {
    display_release,
    disp_recreate,
    disp_recreate_output,
    gui_input,
    gui_set_pointer,
    pcemu_key_feed,
    rec_key_down,
    rec_key_up,
    trig_walk,
    mod_input_to_mouse_target,
    fader_param_apply,
    rec_event_add,
};

app_input_calls_rec app_input_calls = app_input_calls_default;
