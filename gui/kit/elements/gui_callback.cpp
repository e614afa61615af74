/*
 * Answers messages by calling the function pointers of the item record or, for an embedded window,
 * by running that window's own pass. Positions come from gui_draw_context, which has to be set for
 * the element beforehand. For custom and picture items a draw loads the pixel counter, and the
 * refreshes that follow paint and count it down.
 */
#include "gui/kit/elements/gui_callback.h"

#include "gui/gui_kit.h"
#include "gui/kit/core/gui_blit.h"
#include "gui/kit/core/gui_element.h"
#include "gui/kit/core/gui_state.h"

static int32_t pixel_x()
{
    // Column 13 gives 104; the product is taken in 64 bits and pinned.
    return gui_pin32((int64_t)gui_draw_context.origin_col * 8);
}

static int32_t pixel_y()
{
    return gui_pin32((int64_t)gui_draw_context.origin_row * 8);
}

void gui_custom_run(uint8_t msg, void* item)
{
    gui_custom* c = (gui_custom*)item;
    switch (msg) {
    case GUI_MSG_DRAW:
        // Cleared before draw_cells, so that callback can ask for cell repaints on later
        // refreshes; a repaint value it sets is overwritten below.
        c->repaint_cells = 0;
        if (c->draw_cells)
            c->draw_cells(gui_draw_context.origin_col, gui_draw_context.origin_row, c);
        c->repaint = gui_repaint_count;
        break;
    case GUI_MSG_REFRESH:
        if (c->repaint != 0) {
            if (c->draw_pixels)
                c->draw_pixels(pixel_x(), pixel_y(), c);
            c->repaint = gui_count_down(c->repaint);
        }
        if (c->repaint_cells != 0) {
            if (c->draw_cells)
                c->draw_cells(gui_draw_context.origin_col, gui_draw_context.origin_row, c);
            c->repaint_cells = gui_count_down(c->repaint_cells);
        }
        break;
    case GUI_MSG_INPUT:
        if (c->input)
            c->input(pixel_x(), pixel_y(), c);
        break;
    }
}

// Nesting of embedded windows now running, shared by all of them; the early return comes before
// the increment and so keeps it balanced.
static int32_t embed_depth;

void gui_window_item_run(uint8_t msg, void* item)
{
    gui_window* w = ((gui_window_item*)item)->window;
    if (!w || embed_depth >= GUI_EMBED_DEPTH_MAX)
        return;
    embed_depth++;
    // Rewritten on every message, so one window can be embedded at several places.
    w->x = gui_draw_context.origin_col;
    w->y = gui_draw_context.origin_row;
    w->w = gui_draw_context.width;
    w->h = gui_draw_context.height;
    if (w->pre_hook)
        w->pre_hook();
    if (w->private_items)
        gui_window_load_private(w);
    switch (msg) {
    case GUI_MSG_DRAW:
        gui_window_show(w);
        break;
    case GUI_MSG_REFRESH:
        gui_window_refresh(w);
        break;
    case GUI_MSG_INPUT:
        gui_window_input(w);
        break;
    case GUI_MSG_ERASE:
        gui_window_hide(w);
        break;
    }
    if (w->private_items)
        gui_window_save_private(w);
    if (w->post_hook)
        w->post_hook();
    embed_depth--;
}

void gui_picture_run(uint8_t msg, void* item)
{
    gui_picture_item* p = (gui_picture_item*)item;
    switch (msg) {
    case GUI_MSG_DRAW:
        p->repaint = gui_repaint_count;
        break;
    case GUI_MSG_REFRESH:
        // Runs ahead of the counter test, so the callback can change the picture or the counter
        // and have it drawn in the same refresh.
        if (p->refresh)
            p->refresh(p);
        if (p->repaint != 0) {
            gui_blit_cell(0, 0, p->picture);
            p->repaint = gui_count_down(p->repaint);
        }
        break;
    case GUI_MSG_INPUT:
        if (p->input)
            p->input(p);
        break;
    }
}

void gui_hook_run(uint8_t msg, void* item)
{
    const gui_hook* h = (const gui_hook*)item;
    // With mask 5 the input message, value 2, passes because 5 shifted right by 2 has bit 0 set,
    // and fn gets 4.
    if (msg <= GUI_MSG_ERASE && (h->mask >> msg & 1) && h->fn)
        h->fn(1 << msg);
}

void gui_keys_run(uint8_t msg, void* item)
{
    const gui_keys* k = (const gui_keys*)item;
    switch (msg) {
    case GUI_MSG_DRAW:
        if (k->take_keyboard)
            gui_keyboard_taken = 1;
        break;
    case GUI_MSG_INPUT:
        if (k->fn)
            k->fn();
        break;
    case GUI_MSG_ERASE:
        // One flag, not a count: the first erase of such an element releases the keyboard.
        if (k->take_keyboard)
            gui_keyboard_taken = 0;
        break;
    }
}
