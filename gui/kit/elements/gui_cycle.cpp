// Cyclers: "<- label ->" on one row; the arrows step the option with
// wrap-around, the wheel over the label steps it by its notches. The four
// kinds differ only in where the option and the labels live.
#include "gui/kit/core/gui_cells.h"
#include "gui/kit/core/gui_draw.h"
#include "gui/kit/core/gui_element.h"
#include "gui/kit/elements/gui_option.h"
#include "gui/kit/core/gui_state.h"

// One cycler seen through its kind: the option read and written, the label
// of an option (never null), and whether the wheel measures the first label
// instead of the current one.
struct cycler {
    void* item;
    int32_t count;
    int32_t* shown;
    int64_t (*read)(void* item);
    void (*write)(void* item, int32_t option);
    const char* (*label)(void* item, int32_t option);
    bool wheel_on_first_label;
};

static void cycler_refresh(const cycler& c)
{
    const int64_t now = c.read(c.item);
    if (now == *c.shown)
        return;
    *c.shown = gui_pin32(now);
    // An option out of range draws nothing.
    if (now >= 0 && now < c.count)
        gui_printf(0, 0, "#0a#~17~~181~#00#%s#0a#~181~~16~", c.label(c.item, (int32_t)now));
}

// The label's width in pixels.
static int64_t label_px(const cycler& c, int32_t option)
{
    return (int64_t)gui_text_len(c.label(c.item, option)) * 8;
}

static void cycler_input(const cycler& c)
{
    if (gui_input_state.left_click) {
        int32_t v = gui_wrap(c.read(c.item), c.count);
        const int64_t l = label_px(c, v);
        // The arrow areas end two pixels short of the arrows.
        if (gui_mouse_in(gui_pin32(l + 16), 0, gui_pin32(l + 29), 7)) {
            v = (v + 1) % c.count;
            c.write(c.item, v);
        }
        if (gui_mouse_in(0, 0, 13, 7)) {
            v = v == 0 ? c.count - 1 : v - 1;
            c.write(c.item, v);
        }
    }
    if (gui_input_state.wheel) {
        const int32_t v = gui_wrap(c.read(c.item), c.count);
        const int64_t l = label_px(c, c.wheel_on_first_label ? 0 : v);
        if (gui_mouse_in(16, 0, gui_pin32(l + 16), 7))
            c.write(c.item, gui_wrap((int64_t)v + gui_input_state.wheel, c.count));
    }
}

static void cycler_run(uint8_t msg, const cycler& c)
{
    if (c.count < 1)
        return;
    switch (msg) {
    case GUI_MSG_DRAW:
        *c.shown = -1;
        break;
    case GUI_MSG_REFRESH:
        cycler_refresh(c);
        break;
    case GUI_MSG_INPUT:
        cycler_input(c);
        break;
    }
}

// ---- GUI_KIND_CYCLE ----

static int64_t cycle_read(void* item)
{
    return *((gui_cycle*)item)->value;
}

static void cycle_write(void* item, int32_t option)
{
    *((gui_cycle*)item)->value = (uint8_t)option;
}

static const char* cycle_label(void* item, int32_t option)
{
    return gui_text_or_empty(gui_cycle_labels((gui_cycle*)item)[option].label);
}

void gui_cycle_proc(uint8_t msg, void* item)
{
    gui_cycle* c = (gui_cycle*)item;
    if (c->value)
        cycler_run(msg, {c, c->count, &c->shown, cycle_read, cycle_write, cycle_label, false});
}

// ---- GUI_KIND_CYCLE_FN ----

static int64_t cycle_fn_read(void* item)
{
    return ((gui_cycle_fn*)item)->get();
}

static void cycle_fn_write(void* item, int32_t option)
{
    ((gui_cycle_fn*)item)->set(option);
}

static const char* cycle_fn_label(void* item, int32_t option)
{
    return gui_text_or_empty(gui_cycle_fn_labels((gui_cycle_fn*)item)[option].label);
}

void gui_cycle_fn_proc(uint8_t msg, void* item)
{
    gui_cycle_fn* c = (gui_cycle_fn*)item;
    if (c->get && c->set)
        cycler_run(msg, {c, c->count, &c->shown, cycle_fn_read, cycle_fn_write, cycle_fn_label, true});
}

// ---- GUI_KIND_CYCLE_LABELFN ----

static int64_t cycle_labelfn_read(void* item)
{
    gui_cycle_labelfn* c = (gui_cycle_labelfn*)item;
    return c->value ? *c->value : c->get();
}

static void cycle_labelfn_write(void* item, int32_t option)
{
    gui_cycle_labelfn* c = (gui_cycle_labelfn*)item;
    if (c->value)
        *c->value = (uint8_t)option;
    else
        c->set(option);
}

static const char* cycle_labelfn_label(void* item, int32_t option)
{
    return gui_text_or_empty(((gui_cycle_labelfn*)item)->label(option));
}

void gui_cycle_labelfn_proc(uint8_t msg, void* item)
{
    gui_cycle_labelfn* c = (gui_cycle_labelfn*)item;
    if (c->label && (c->value || (c->get && c->set)))
        cycler_run(msg, {c, c->count, &c->shown, cycle_labelfn_read, cycle_labelfn_write, cycle_labelfn_label, false});
}

// ---- GUI_KIND_CYCLE_LIST ----

static int64_t cycle_list_read(void* item)
{
    return *((gui_cycle_list*)item)->value;
}

static void cycle_list_write(void* item, int32_t option)
{
    *((gui_cycle_list*)item)->value = (uint8_t)option;
}

static const char* cycle_list_label(void* item, int32_t option)
{
    const char** slot = ((gui_cycle_list*)item)->labels[option];
    return slot ? gui_text_or_empty(*slot) : "";
}

void gui_cycle_list_proc(uint8_t msg, void* item)
{
    gui_cycle_list* c = (gui_cycle_list*)item;
    const int32_t count = c->count < GUI_CYCLE_LIST_MAX ? c->count : GUI_CYCLE_LIST_MAX;
    if (c->value)
        cycler_run(msg, {c, count, &c->shown, cycle_list_read, cycle_list_write, cycle_list_label, false});
}
