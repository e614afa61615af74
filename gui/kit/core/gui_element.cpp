#include "gui/kit/core/gui_element.h"

#include "gui/kit/elements/gui_callback.h"
#include "gui/kit/elements/gui_choice.h"
#include "gui/kit/elements/gui_entry.h"
#include "gui/kit/elements/gui_knob.h"
#include "gui/kit/elements/gui_menu.h"
#include "gui/kit/elements/gui_mod_select.h"
#include "gui/kit/elements/gui_number.h"
#include "gui/kit/elements/gui_option.h"
#include "gui/kit/elements/gui_slider.h"
#include "gui/kit/elements/gui_time.h"
#include "gui/kit/elements/gui_timeline.h"

// Every kind's handler, by kind number; null where the kind does nothing.
static const gui_kind_handler gui_kind_handlers[GUI_KIND_COUNT] = {
    gui_slider_run,       // GUI_KIND_SLIDER
    gui_number_run,       // GUI_KIND_NUMBER
    gui_radio_proc,       // GUI_KIND_RADIO
    gui_button_run,       // GUI_KIND_BUTTON
    gui_choice_run,       // GUI_KIND_CHOICE
    gui_label_run,        // GUI_KIND_LABEL
    gui_text_fn_run,      // GUI_KIND_TEXT_FN
    gui_custom_run,       // GUI_KIND_CUSTOM
    gui_tabs_proc,        // GUI_KIND_PICTURE_TABS
    gui_links_proc,       // GUI_KIND_LINKS
    gui_window_item_run,  // GUI_KIND_WINDOW
    gui_picture_run,      // GUI_KIND_PICTURE
    gui_hook_run,         // GUI_KIND_HOOK
    gui_palette_proc,     // GUI_KIND_PALETTE
    gui_jog_proc,         // GUI_KIND_JOG
    gui_knob_proc,        // GUI_KIND_KNOB
    gui_toggle_run,       // GUI_KIND_TOGGLE
    gui_xy_pad_proc,      // GUI_KIND_XY_PAD
    gui_axis_select_proc, // GUI_KIND_AXIS_SELECT
    gui_cycle_proc,       // GUI_KIND_CYCLE
    gui_keys_run,         // GUI_KIND_KEYS
    gui_text_edit_proc,   // GUI_KIND_TEXT_EDIT
    gui_grid_proc,        // GUI_KIND_GRID
    gui_number_fn_run,    // GUI_KIND_NUMBER_FN
    gui_cycle_fn_proc,    // GUI_KIND_CYCLE_FN
    gui_icon_group_proc,  // GUI_KIND_ICON_GROUP
    gui_marker_proc,      // GUI_KIND_MARKER
    gui_xy_pad_fn_proc,   // GUI_KIND_XY_PAD_FN
    gui_cycle_labelfn_proc, // GUI_KIND_CYCLE_LABELFN
    gui_knob_fn_proc,     // GUI_KIND_KNOB_FN
    gui_mod_select_proc,  // GUI_KIND_MOD_SELECT
    gui_slider_fn_run,    // GUI_KIND_SLIDER_FN
    nullptr,              // GUI_KIND_UNUSED: nothing, for every message
    gui_number_fmt_run,   // GUI_KIND_NUMBER_FMT
    gui_cycle_list_proc,  // GUI_KIND_CYCLE_LIST
    gui_float_run,        // GUI_KIND_FLOAT
    gui_menu_proc,        // GUI_KIND_MENU
    gui_timeline_proc,    // GUI_KIND_TIMELINE
    gui_time_proc,        // GUI_KIND_TIME
    gui_slider_switch_run, // GUI_KIND_SLIDER_SWITCH
    gui_number_switch_run, // GUI_KIND_NUMBER_SWITCH
    gui_choice_switch_run, // GUI_KIND_CHOICE_SWITCH
};

void gui_element_dispatch(uint8_t msg, const gui_element* e)
{
    if (!e || e->kind < 0 || e->kind >= GUI_KIND_COUNT || !e->item)
        return;
    gui_kind_handler handler = gui_kind_handlers[e->kind];
    if (handler)
        handler(msg, e->item);
}
