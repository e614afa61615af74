/*
 * Builds windows as linked lists of elements and runs them by setting gui_draw_context to an
 * element's absolute cell and then dispatching a message to it. A window is initialised, given its
 * elements and then registered; registering is what lets gui_refresh_all, gui_element_hide and
 * gui_element_show reach it. Those three work inside gui_window_bracket, while gui_window_show and
 * gui_window_refresh send their messages without hooks or private copies. Passes put the draw
 * context back, since one can start from within an element of another window.
 */
#include "gui/kit/core/gui_window.h"

#include <cstdlib>
#include <cstring>

#include "app/mem.h"
#include "gui/kit/elements/gui_callback.h"
#include "gui/kit/core/gui_cells.h"
#include "gui/kit/core/gui_element.h"
#include "gui/kit/elements/gui_entry.h"
#include "gui/kit/core/gui_state.h"

gui_window_node* gui_window_list;
gui_capture_rec gui_capture;
uint8_t gui_keyboard_taken;

// Has to run before the first gui_window_add, as it empties the element list. The hooks and
// private_items keep the values they had.
int32_t gui_window_init(gui_window* w, const char* name, int32_t x, int32_t y, int32_t width, int32_t height)
{
    size_t len = strlen(name);
    if (mem_alloc(&w->name, len + 1, 0))
        memcpy(w->name, name, len + 1);
    w->x = x;
    w->y = y;
    w->w = width;
    w->h = height;
    w->visible = 0;
    w->elements = nullptr;
    return 0;
}

gui_element* gui_window_add(gui_window* w, int32_t col, int32_t row, void* item, int32_t kind)
{
    gui_element* e;
    if (!mem_alloc(&e, sizeof *e, 0))
        return nullptr;
    e->kind = kind;
    e->col = col;
    e->row = row;
    e->enabled = 1;
    e->item = item;
    // Starting at the address of the head makes an empty list no special case. Appending keeps the
    // order of adding, in which the passes run the elements.
    gui_element** end = &w->elements;
    while (*end)
        end = &(*end)->next;
    *end = e;
    return e;
}

void gui_window_add_placements(gui_window* w, const gui_placement* rows, int32_t dcol, int32_t drow)
{
    // A row at column 3 with dcol 20 lands at column 23. When an element cannot be allocated, the
    // rows after it are still tried.
    for (const gui_placement* p = rows; p->kind != -1; p++)
        gui_window_add(w, p->col + dcol, p->row + drow, p->item, p->kind);
}

// Returns w even when no node could be allocated; the window then stays off the list. A window
// registered twice has two nodes and is refreshed twice per gui_refresh_all.
gui_window* gui_window_register(gui_window* w)
{
    gui_window_node* node;
    if (!mem_alloc(&node, sizeof *node, 0))
        return w;
    node->window = w;
    gui_window_node** end = &gui_window_list;
    while (*end)
        end = &(*end)->next;
    *end = node;
    return w;
}

void gui_window_list_clear()
{
    while (gui_window_list) {
        gui_window_node* next = gui_window_list->next;
        free(gui_window_list);
        gui_window_list = next;
    }
}

void gui_window_set_hooks(gui_window* w, gui_hook_fn pre_hook, gui_hook_fn post_hook)
{
    w->pre_hook = pre_hook;
    w->post_hook = post_hook;
}

void gui_window_save_private(gui_window* w)
{
    for (gui_element* e = w->elements; e; e = e->next)
        if (e->private_copy && e->item && e->private_size > 0)
            memcpy(e->private_copy, e->item, (size_t)e->private_size);
}

void gui_window_load_private(gui_window* w)
{
    for (gui_element* e = w->elements; e; e = e->next)
        if (e->private_copy && e->item && e->private_size > 0)
            memcpy(e->item, e->private_copy, (size_t)e->private_size);
}

void gui_window_element_context(const gui_window* w, const gui_element* e)
{
    // Added in 64 bits and then pinned, so a far-off position cannot overflow.
    gui_draw_context.origin_col = gui_pin32((int64_t)w->x + e->col);
    gui_draw_context.origin_row = gui_pin32((int64_t)w->y + e->row);
    gui_draw_context.width = w->w;
    gui_draw_context.height = w->h;
}

// Leaves the context on this element; the callers here save and restore it around their passes.
void gui_window_run_element(gui_window* w, gui_element* e, uint8_t msg)
{
    gui_window_element_context(w, e);
    gui_element_dispatch(msg, e);
}

// Each enabled element of the window with the message, context restored.
static void run_enabled(gui_window* w, uint8_t msg)
{
    gui_draw_context_rec saved = gui_draw_context;
    for (gui_element* e = w->elements; e; e = e->next)
        if (e->enabled)
            gui_window_run_element(w, e, msg);
    gui_draw_context = saved;
}

void gui_window_bracket(gui_window* w, void (*pass)(gui_window* w, void* data), void* data)
{
    if (w->pre_hook)
        w->pre_hook();
    // The load follows the pre-hook and overwrites what that hook wrote to the private part of a
    // record; the save comes before the post-hook, whose changes miss the copies.
    if (w->private_items)
        gui_window_load_private(w);
    pass(w, data);
    if (w->private_items)
        gui_window_save_private(w);
    if (w->post_hook)
        w->post_hook();
}

void gui_window_show(gui_window* w)
{
    w->visible = 1;
    run_enabled(w, GUI_MSG_DRAW);
}

// The first shown element of the window, or of a visible window it embeds,
// that the test picks.
static const gui_element* find_shown(const gui_window* w, bool (*pick)(const gui_element* e), int32_t depth)
{
    // Ends the search when windows embed each other in a circle.
    if (depth > GUI_EMBED_DEPTH_MAX)
        return nullptr;
    for (const gui_element* e = w->elements; e; e = e->next) {
        // The tests and the cast below read through the item, so a null one is passed over first.
        if (!e->enabled || !e->item)
            continue;
        if (pick(e))
            return e;
        const gui_window* inner = e->kind == GUI_KIND_WINDOW ? ((const gui_window_item*)e->item)->window : nullptr;
        const gui_element* found = inner && inner->visible ? find_shown(inner, pick, depth + 1) : nullptr;
        if (found)
            return found;
    }
    return nullptr;
}

static bool keys_taking_keyboard(const gui_element* e)
{
    return e->kind == GUI_KIND_KEYS && ((const gui_keys*)e->item)->take_keyboard;
}

static bool editing_entry(const gui_element* e)
{
    return e->kind == GUI_KIND_TEXT_EDIT && gui_text_edit_editing((const gui_text_edit*)e->item);
}

static bool text_entry(const gui_element* e)
{
    return e->kind == GUI_KIND_TEXT_EDIT;
}

void gui_window_hide(gui_window* w)
{
    // Hiding sends no erase message, so the elements that took the keyboard
    // cannot give it back themselves: a keys element, an entry editing (its
    // edit ends) or an entry whose ended edit waits for a refresh.
    if (w->visible) {
        bool give_back = find_shown(w, keys_taking_keyboard, 0) != nullptr;
        if (find_shown(w, editing_entry, 0)) {
            gui_text_edit_end();
            give_back = true;
        }
        if (gui_edit_done && find_shown(w, text_entry, 0))
            give_back = true;
        // Left alone when nothing in this window held the keyboard, as an element of another
        // window may hold it.
        if (give_back)
            gui_keyboard_taken = 0;
    }
    w->visible = 0;
    if (w->x <= 20 && w->y == 0)
        gui_cells_clear(w->x, 0, w->w, w->h);
}

void gui_window_refresh(gui_window* w)
{
    run_enabled(w, GUI_MSG_REFRESH);
}

static void refresh_pass(gui_window* w, void*)
{
    for (gui_element* e = w->elements; e; e = e->next)
        if (e->enabled)
            gui_window_run_element(w, e, GUI_MSG_REFRESH);
}

void gui_refresh_all()
{
    gui_draw_context_rec saved = gui_draw_context;
    // The next node is read after the window has run, so no callback may empty the list during the
    // pass.
    for (gui_window_node* n = gui_window_list; n; n = n->next)
        if (n->window->visible)
            gui_window_bracket(n->window, refresh_pass, nullptr);
    gui_draw_context = saved;
}

static bool registered(const gui_window* w)
{
    for (gui_window_node* n = gui_window_list; n; n = n->next)
        if (n->window == w)
            return true;
    return false;
}

// The element holding the item and the state it is switched to.
struct element_switch {
    const void* item;
    uint8_t enabled;
};

static void switch_pass(gui_window* w, void* data)
{
    const element_switch* sw = (const element_switch*)data;
    for (gui_element* e = w->elements; e; e = e->next) {
        // Matched by the item's address. The first match ends the pass, so a second element with
        // the same item is not switched.
        if (e->item != sw->item)
            continue;
        if (e->enabled != sw->enabled) {
            // The flag still has its old value while the handler runs.
            gui_window_run_element(w, e, sw->enabled ? GUI_MSG_DRAW : GUI_MSG_ERASE);
            e->enabled = sw->enabled;
        }
        return;
    }
}

static void switch_element(gui_window* w, const void* item, uint8_t enabled)
{
    // Visibility is not asked: an element of a registered but hidden window gets its message too.
    // The hooks run even when no element holds the item.
    if (!registered(w))
        return;
    gui_draw_context_rec saved = gui_draw_context;
    element_switch sw{item, enabled};
    gui_window_bracket(w, switch_pass, &sw);
    gui_draw_context = saved;
}

void gui_element_hide(gui_window* w, const void* item)
{
    switch_element(w, item, 0);
}

void gui_element_show(gui_window* w, const void* item)
{
    switch_element(w, item, 1);
}

static void send_all(gui_window* w, uint8_t msg)
{
    // The draw context is not set here, so init and free handlers cannot take their position from
    // it.
    for (gui_element* e = w->elements; e; e = e->next)
        gui_element_dispatch(msg, e);
}

void gui_window_layout(gui_window* w)
{
    send_all(w, GUI_MSG_INIT);
}

void gui_window_free(gui_window* w)
{
    send_all(w, GUI_MSG_FREE);
}
