// Element item sizes and private copies: how much of each kind's item
// record holds per-window state, and the copies a private window keeps of
// that part for each of its elements.
#include <cstddef>
#include <cstring>

#include "app/mem.h"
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

namespace {

// The covered part of a kind's record: its head, and for kinds whose rows
// hold per-window state the size of one row, n rows counted by the
// record's first field. A record without rows is all head; a record whose
// rows are shared gives its head only.
struct item_extent {
    size_t head;
    size_t row;
};

constexpr item_extent whole(size_t size)
{
    return {size, 0};
}

const item_extent gui_item_extents[GUI_KIND_COUNT] = {
    whole(sizeof(gui_slider)),                                     // GUI_KIND_SLIDER
    whole(sizeof(gui_number)),                                     // GUI_KIND_NUMBER
    whole(sizeof(gui_radio)),                                      // GUI_KIND_RADIO: head
    whole(sizeof(gui_button)),                                     // GUI_KIND_BUTTON
    whole(sizeof(gui_choice)),                                     // GUI_KIND_CHOICE: head
    whole(sizeof(gui_label)),                                      // GUI_KIND_LABEL
    whole(sizeof(gui_text_fn)),                                    // GUI_KIND_TEXT_FN
    whole(sizeof(gui_custom)),                                     // GUI_KIND_CUSTOM
    {offsetof(gui_tabs_of<1>, tabs), sizeof(gui_tab)},             // GUI_KIND_PICTURE_TABS
    whole(sizeof(gui_links)),                                      // GUI_KIND_LINKS: head
    whole(sizeof(gui_window_item)),                                // GUI_KIND_WINDOW
    whole(sizeof(gui_picture_item)),                               // GUI_KIND_PICTURE
    whole(sizeof(gui_hook)),                                       // GUI_KIND_HOOK
    whole(sizeof(gui_palette)),                                    // GUI_KIND_PALETTE
    whole(sizeof(gui_jog)),                                        // GUI_KIND_JOG
    whole(sizeof(gui_knob)),                                       // GUI_KIND_KNOB
    whole(sizeof(gui_toggle)),                                     // GUI_KIND_TOGGLE
    whole(sizeof(gui_xy_pad)),                                     // GUI_KIND_XY_PAD
    whole(sizeof(gui_axis_select)),                                // GUI_KIND_AXIS_SELECT
    whole(sizeof(gui_cycle)),                                      // GUI_KIND_CYCLE: head
    whole(sizeof(gui_keys)),                                       // GUI_KIND_KEYS
    whole(sizeof(gui_text_edit)),                                  // GUI_KIND_TEXT_EDIT
    whole(sizeof(gui_grid)),                                       // GUI_KIND_GRID
    whole(sizeof(gui_number_fn)),                                  // GUI_KIND_NUMBER_FN
    whole(sizeof(gui_cycle_fn)),                                   // GUI_KIND_CYCLE_FN: head
    {offsetof(gui_icon_group_of<1>, icons), sizeof(gui_icon)},     // GUI_KIND_ICON_GROUP
    whole(sizeof(gui_marker)),                                     // GUI_KIND_MARKER
    whole(sizeof(gui_xy_pad_fn)),                                  // GUI_KIND_XY_PAD_FN
    whole(sizeof(gui_cycle_labelfn)),                              // GUI_KIND_CYCLE_LABELFN
    whole(sizeof(gui_knob_fn)),                                    // GUI_KIND_KNOB_FN
    whole(sizeof(gui_mod_select)),                                 // GUI_KIND_MOD_SELECT
    whole(sizeof(gui_slider_fn)),                                  // GUI_KIND_SLIDER_FN
    whole(0),                                                      // GUI_KIND_UNUSED
    whole(sizeof(gui_number_fmt)),                                 // GUI_KIND_NUMBER_FMT
    whole(sizeof(gui_cycle_list)),                                 // GUI_KIND_CYCLE_LIST
    whole(sizeof(gui_float)),                                      // GUI_KIND_FLOAT
    whole(sizeof(gui_menu)),                                       // GUI_KIND_MENU: head
    whole(sizeof(gui_timeline)),                                   // GUI_KIND_TIMELINE
    whole(sizeof(gui_time)),                                       // GUI_KIND_TIME
    whole(sizeof(gui_slider_switch)),                              // GUI_KIND_SLIDER_SWITCH
    whole(sizeof(gui_number_switch)),                              // GUI_KIND_NUMBER_SWITCH
    whole(sizeof(gui_choice_switch)),                              // GUI_KIND_CHOICE_SWITCH
};

}  // namespace

int32_t gui_item_size(const gui_element* e)
{
    if (!e || e->kind < 0 || e->kind >= GUI_KIND_COUNT)
        return 0;
    const item_extent& x = gui_item_extents[e->kind];
    if (!x.row)
        return (int32_t)x.head;
    if (!e->item)
        return 0;
    // The row count is the record's first field; a negative count is 0.
    int32_t n;
    memcpy(&n, e->item, sizeof n);
    const int64_t size = (int64_t)x.head + (int64_t)(n > 0 ? n : 0) * (int64_t)x.row;
    return size <= INT32_MAX ? (int32_t)size : 0;
}

void gui_window_make_private(gui_window* w)
{
    w->private_items = 1;
    for (gui_element* e = w->elements; e; e = e->next) {
        e->private_size = gui_item_size(e);
        if (e->private_size <= 0 || !e->item || !mem_alloc(&e->private_copy, (size_t)e->private_size, 1))
            continue;
        memcpy(e->private_copy, e->item, (size_t)e->private_size);
    }
}
