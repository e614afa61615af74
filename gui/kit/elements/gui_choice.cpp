/*
 * Writes texts at the element's own cell and tests clicks against the text's length in cells times
 * 8 pixels. Choices, toggles and callback texts remember what they last showed, and a refresh
 * writes again when the source has changed. A click changes the source, through set or the
 * toggle's byte, and leaves the writing to that refresh; only the switch between two choices
 * writes at once.
 */
#include "gui/kit/elements/gui_choice.h"

#include <cstring>

#include "gui/kit/core/gui_cells.h"
#include "gui/kit/core/gui_draw.h"
#include "gui/kit/core/gui_element.h"
#include "gui/kit/core/gui_state.h"

// A left click on a text of len cells written at the element's cell.
static bool text_clicked(int64_t len)
{
    // Edges are inclusive: 5 cells cover x 0 to 39. An empty text gives a right edge of -1.
    return gui_input_state.left_click && gui_mouse_in(0, 0, gui_pin32(len * 8 - 1), 7);
}

static int32_t text_len(const char* text)
{
    return text ? gui_text_len(text) : 0;
}

// ---- GUI_KIND_BUTTON ----

void gui_button_run(uint8_t msg, void* item)
{
    const gui_button* b = (const gui_button*)item;
    switch (msg) {
    case GUI_MSG_DRAW:
        gui_print(0, 0, b->label);
        break;
    case GUI_MSG_INPUT:
        if (b->action && text_clicked(text_len(b->label)))
            b->action();
        break;
    }
}

// ---- GUI_KIND_CHOICE ----

static bool in_range(const gui_choice* c)
{
    return c->current >= 0 && c->current < c->count;
}

// The index is not checked here, so callers test in_range first.
static const char* current_text(const gui_choice* c)
{
    return gui_choice_entry_at(c, c->current)->text;
}

static void choice_draw(gui_choice* c)
{
    if (!c->get)
        return;
    // Stored even when out of range; then nothing is written, and clicks are ignored until get
    // names a valid entry.
    c->current = c->get();
    if (in_range(c))
        gui_print(0, 0, current_text(c));
}

static void choice_refresh(gui_choice* c)
{
    if (!c->get)
        return;
    const int32_t now = c->get();
    if (now == c->current)
        return;
    c->current = now;
    if (in_range(c))
        gui_print(0, 0, current_text(c));
}

// The next entry, wrapping, asked of set; the refresh shows it once get
// names it.
static void choice_advance(gui_choice* c)
{
    // With 3 entries, index 2 goes to 3 % 3 = 0. in_range also rules out a count of 0, which the
    // remainder could not take.
    if (c->set && in_range(c))
        c->set((c->current + 1) % c->count);
}

void gui_choice_run(uint8_t msg, void* item)
{
    gui_choice* c = (gui_choice*)item;
    switch (msg) {
    case GUI_MSG_DRAW:
        choice_draw(c);
        break;
    case GUI_MSG_REFRESH:
        choice_refresh(c);
        break;
    case GUI_MSG_INPUT:
        if (in_range(c) && text_clicked(text_len(current_text(c))))
            choice_advance(c);
        break;
    }
}

// ---- GUI_KIND_LABEL ----

void gui_label_run(uint8_t msg, void* item)
{
    if (msg == GUI_MSG_DRAW)
        gui_print(0, 0, ((const gui_label*)item)->text);
}

// ---- GUI_KIND_TEXT_FN ----

// Keeps at most GUI_TEXT_FN_SIZE - 1 characters of the text, measures and
// writes them.
static void text_fn_write(gui_text_fn* t, const char* text)
{
    // n counts characters and leaves one byte for the terminator, while length counts cells of the
    // cut text, so the input area fits what is shown. The text must not lie inside t->text, as
    // memcpy allows no overlap.
    const size_t n = strnlen(text, GUI_TEXT_FN_SIZE - 1);
    memcpy(t->text, text, n);
    t->text[n] = 0;
    t->length = gui_text_len(t->text);
    gui_print(0, 0, t->text);
}

static const char* text_fn_produce(gui_text_fn* t, uint8_t* force)
{
    *force = 0;
    // force is cleared first, so produce needs to write it only when it wants a rewrite.
    const char* text = t->produce(t->arg, force);
    return text ? text : "";
}

void gui_text_fn_run(uint8_t msg, void* item)
{
    gui_text_fn* t = (gui_text_fn*)item;
    uint8_t force;
    switch (msg) {
    case GUI_MSG_DRAW:
        if (t->produce)
            text_fn_write(t, text_fn_produce(t, &force));
        break;
    case GUI_MSG_REFRESH:
        if (t->produce) {
            // The comparison stops after 511 characters; otherwise a text of 600 would differ from
            // its cut copy and be rewritten on every refresh.
            const char* text = text_fn_produce(t, &force);
            // Compared as it would be kept.
            if (force || strncmp(text, t->text, GUI_TEXT_FN_SIZE - 1) != 0)
                text_fn_write(t, text);
        }
        break;
    case GUI_MSG_INPUT:
        // Without the -1 of text_clicked, 5 cells reach x 40 instead of 39.
        if (t->input && gui_mouse_in(0, 0, gui_pin32((int64_t)t->length * 8), 7))
            t->input(t->arg);
        break;
    }
}

// ---- GUI_KIND_TOGGLE ----

static const char* toggle_text(const gui_toggle* t)
{
    return *t->value ? t->on.text : t->off.text;
}

void gui_toggle_run(uint8_t msg, void* item)
{
    gui_toggle* t = (gui_toggle*)item;
    if (!t->value)
        return;
    switch (msg) {
    case GUI_MSG_DRAW:
        t->shown = *t->value;
        gui_print(0, 0, toggle_text(t));
        break;
    case GUI_MSG_REFRESH:
        // Compares the byte itself, not on against off: a change from 1 to 2 writes the same text
        // again. A shown of -1 equals no byte value, so the first refresh writes.
        if (*t->value != t->shown) {
            t->shown = *t->value;
            gui_print(0, 0, toggle_text(t));
        }
        break;
    case GUI_MSG_INPUT:
        // The area is that of the text for the present value, even if a refresh has yet to show
        // it.
        if (text_clicked(text_len(toggle_text(t))))
            *t->value ^= 1;
        break;
    }
}

// ---- GUI_KIND_CHOICE_SWITCH ----

// A click on the shown choice's text but its last three cells switches to
// the other choice and writes its entry at once; one on the last three
// cells advances the shown choice.
static void choice_switch_input(gui_choice_switch* sw, gui_choice* shown)
{
    if (!gui_input_state.left_click)
        return;
    const int64_t n = in_range(shown) ? text_len(current_text(shown)) : 0;
    // Three cells are 24 pixels, hence 25 instead of 1. With 10 cells, x 0 to 55 switches and 56
    // to 79 advances; a text of three cells or fewer has no switching part.
    if (gui_mouse_in(0, 0, gui_pin32(n * 8 - 25), 7)) {
        sw->which ^= 1;
        // Drawn here because choice_refresh would write nothing while the other choice's get still
        // returns its stored index.
        choice_draw(sw->which ? sw->second : sw->first);
    } else if (gui_mouse_in(0, 0, gui_pin32(n * 8 - 1), 7)) {
        choice_advance(shown);
    }
}

void gui_choice_switch_run(uint8_t msg, void* item)
{
    gui_choice_switch* sw = (gui_choice_switch*)item;
    // Both are needed even to show one, since a click may move to the other.
    if (!sw->first || !sw->second)
        return;
    gui_choice* shown = sw->which ? sw->second : sw->first;
    switch (msg) {
    case GUI_MSG_DRAW:
        choice_draw(shown);
        break;
    case GUI_MSG_REFRESH:
        choice_refresh(shown);
        break;
    case GUI_MSG_INPUT:
        choice_switch_input(sw, shown);
        break;
    }
}
