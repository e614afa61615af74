// Input routing: the element holding the mouse gets every event, keys
// included; otherwise key events go to the keys elements of every visible window (unless the
// keyboard is taken) and the rest to the elements of each visible window
// under the pointer, until one takes the capture.
#include "gui/gui_kit.h"
#include "gui/kit/core/gui_element.h"
#include "gui/kit/core/gui_state.h"
#include "gui/kit/core/gui_window.h"
#include "gui/win_pfx.h"
#include "modules/mod_slot.h"

// The first capture of a pass: the element at pixel origin (x, y) of w.
static void record_capture(const gui_element* e, int64_t x, int64_t y, gui_window* w)
{
    // If gui_window_input runs within a dispatch from window_input, both see the capture; the
    // inner one records first and must stand, as it names the element that took it.
    if (gui_capture.recorded)
        return;
    // The record is a copy whose col and row are pixels, not cells: window x 10 and element col 3
    // give 104, which captured_route divides back to cell 13. Its item still points at the
    // element's own record.
    gui_capture.element = gui_element{};
    gui_capture.element.kind = e->kind;
    gui_capture.element.col = gui_pin32(x);
    gui_capture.element.row = gui_pin32(y);
    gui_capture.element.enabled = e->enabled;
    gui_capture.element.item = e->item;
    gui_capture.window = w;
    gui_capture.recorded = 1;
}

// Gives the event to the elements of a window placed inside the current draw context. Each
// element's mouse and origin are worked out afresh from the values at entry, so offsets don't add
// up along the list: mouse x 100 at col 5 becomes 60. The post hook runs after a capture too,
// before the entry values are put back.
void gui_window_input(gui_window* w)
{
    if (!w->visible)
        return;
    gui_draw_context_rec saved = gui_draw_context;
    int32_t mouse_x = gui_input_state.mouse_x, mouse_y = gui_input_state.mouse_y;
    for (gui_element* e = w->elements; e; e = e->next) {
        if (!e->enabled)
            continue;
        gui_input_state.mouse_x = gui_pin32((int64_t)mouse_x - (int64_t)e->col * 8);
        gui_input_state.mouse_y = gui_pin32((int64_t)mouse_y - (int64_t)e->row * 8);
        gui_draw_context.origin_col = gui_pin32((int64_t)saved.origin_col + e->col);
        gui_draw_context.origin_row = gui_pin32((int64_t)saved.origin_row + e->row);
        gui_element_dispatch(GUI_MSG_INPUT, e);
        if (gui_capture.captured) {
            record_capture(e, (int64_t)gui_draw_context.origin_col * 8, (int64_t)gui_draw_context.origin_row * 8, w);
            break;
        }
    }
    if (w->post_hook)
        w->post_hook();
    gui_input_state.mouse_x = mouse_x;
    gui_input_state.mouse_y = mouse_y;
    gui_draw_context = saved;
}

// Doesn't look at the capture, so one key event reaches each enabled keys element of the window.
static void keys_pass(gui_window* w, void*)
{
    for (gui_element* e = w->elements; e; e = e->next)
        if (e->enabled && e->kind == GUI_KIND_KEYS)
            gui_element_dispatch(GUI_MSG_INPUT, e);
}

static void key_route()
{
    for (gui_window_node* n = gui_window_list; n; n = n->next)
        if (n->window->visible)
            gui_window_bracket(n->window, keys_pass, nullptr);
}

// Goes straight to the recorded element without testing the window's visibility or the pointer's
// place, so a drag goes on outside the window and the mouse position can turn negative. The window
// may be null. Private items are loaded before the dispatch and saved after it, so that changes
// stay with this window.
static void captured_route(int32_t mouse_x, int32_t mouse_y)
{
    gui_window* w = gui_capture.window;
    const int32_t x = gui_capture.element.col, y = gui_capture.element.row;
    if (w && w->pre_hook)
        w->pre_hook();
    gui_draw_context.origin_col = x / 8;
    gui_draw_context.origin_row = y / 8;
    gui_input_state.mouse_x = gui_pin32((int64_t)mouse_x - x);
    gui_input_state.mouse_y = gui_pin32((int64_t)mouse_y - y);
    if (w && w->private_items)
        gui_window_load_private(w);
    gui_element_dispatch(GUI_MSG_INPUT, &gui_capture.element);
    if (w && w->private_items)
        gui_window_save_private(w);
    if (w && w->post_hook)
        w->post_hook();
}

// The right and bottom edges are outside, so windows side by side share no pixel: x 2 and width 10
// cover pixels 16 to 95.
static bool under_pointer(const gui_window* w, int64_t x, int64_t y)
{
    return (int64_t)w->x * 8 <= x && x < ((int64_t)w->x + w->w) * 8 && (int64_t)w->y * 8 <= y &&
           y < ((int64_t)w->y + w->h) * 8;
}

// Returns true when an element of the window took the capture.
static bool window_input(gui_window* w, int32_t mouse_x, int32_t mouse_y)
{
    if (w->pre_hook)
        w->pre_hook();
    if (w->private_items)
        gui_window_load_private(w);
    // The mouse and draw context stay as set for the last element, which is what the post hook
    // sees; gui_input puts them back.
    for (gui_element* e = w->elements; e; e = e->next) {
        if (!e->enabled)
            continue;
        const int64_t x = ((int64_t)w->x + e->col) * 8, y = ((int64_t)w->y + e->row) * 8;
        gui_window_element_context(w, e);
        gui_input_state.mouse_x = gui_pin32(mouse_x - x);
        gui_input_state.mouse_y = gui_pin32(mouse_y - y);
        gui_element_dispatch(GUI_MSG_INPUT, e);
        if (gui_capture.captured) {
            if (w->post_hook)
                w->post_hook();
            if (w->private_items)
                gui_window_save_private(w);
            record_capture(e, x, y, w);
            return true;
        }
    }
    if (w->private_items)
        gui_window_save_private(w);
    if (w->post_hook)
        w->post_hook();
    return false;
}

static void window_route(int32_t mouse_x, int32_t mouse_y)
{
    // Cleared so that this pass can record a capture of its own; overlapping windows each get the
    // event until one captures.
    gui_capture.recorded = 0;
    for (gui_window_node* n = gui_window_list; n; n = n->next) {
        gui_window* w = n->window;
        if (w->visible && under_pointer(w, mouse_x, mouse_y) && window_input(w, mouse_x, mouse_y))
            return;
    }
}

void gui_input()
{
    gui_draw_context_rec saved = gui_draw_context;
    const int32_t mouse_x = gui_input_state.mouse_x, mouse_y = gui_input_state.mouse_y;
    mod_pfx_channel_load(pfx_gui_channel);
    const int32_t kind = gui_input_state.kind;
    // A capture outranks the keyboard routing. With the keyboard taken, key events fall through to
    // the windows under the pointer.
    if (gui_capture.captured)
        captured_route(mouse_x, mouse_y);
    else if ((kind == GUI_EVENT_KEY || kind == GUI_EVENT_APPCOMMAND) && !gui_keyboard_taken)
        key_route();
    else
        window_route(mouse_x, mouse_y);
    mod_pfx_channel_store(pfx_gui_channel);
    gui_input_state.mouse_x = mouse_x;
    gui_input_state.mouse_y = mouse_y;
    gui_draw_context = saved;
}
