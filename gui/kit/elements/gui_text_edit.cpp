// The text entry: "label" then the field: a left end glyph (208, or 203 when
// the text goes on to the left), width cells of text or free glyphs 207, and
// glyph 209.
#include <cstring>

#include "app/mem.h"
#include "gui/kit/core/gui_cells.h"
#include "gui/kit/core/gui_draw.h"
#include "gui/kit/core/gui_element.h"
#include "gui/kit/elements/gui_entry.h"
#include "gui/kit/core/gui_state.h"

uint8_t gui_edit_done;

int32_t gui_text_edit_editing(const gui_text_edit* t)
{
    return gui_capture.captured && gui_capture.element.kind == GUI_KIND_TEXT_EDIT && gui_capture.element.item == t;
}

int32_t gui_keyboard_held()
{
    if (gui_capture.captured && gui_capture.element.kind == GUI_KIND_TEXT_EDIT)
        return 1;
    return gui_keyboard_taken && !gui_edit_done;
}

void gui_text_edit_end()
{
    gui_capture.captured = 0;
    gui_cursor_off();
    gui_edit_done = 1;
}

static int32_t max_len(const gui_text_edit* t)
{
    return t->max_len > 0 ? t->max_len : 0;
}

// The text's characters, never more than max_len.
static int32_t text_chars(const gui_text_edit* t)
{
    return (int32_t)strnlen(t->text, (size_t)max_len(t));
}

// The cell after the last visible character.
static int32_t cursor_col(const gui_text_edit* t)
{
    const int32_t n = text_chars(t);
    return gui_pin32((int64_t)t->label_cells + 1 + (n < t->width ? n : t->width));
}

// A bounded writer into a text buffer.
struct field_text {
    char s[GUI_TEXT_MAX];
    size_t n = 0;
    void put(const char* text)
    {
        while (*text && n + 1 < sizeof s)
            s[n++] = *text++;
        s[n] = 0;
    }
    // Characters shown as themselves: the markup signs doubled.
    void put_literal(const char* text, size_t count)
    {
        for (size_t i = 0; i < count && text[i]; i++) {
            const char ch[3] = {text[i], text[i], 0};
            put(text[i] == '#' || text[i] == '~' || text[i] == '^' ? ch : ch + 1);
        }
    }
};

static void text_edit_write(gui_text_edit* t)
{
    const char c = (char)('0' + 2 * (t->flags & 1));
    const char end_colour[] = {'#', c, 'c', '#', 0};
    const char text_colour[] = {'#', c, '0', '#', 0};
    const int32_t n = text_chars(t);
    field_text f;
    f.put(end_colour);
    f.put(n > t->width ? "~203~" : "~208~");
    f.put(text_colour);
    if (n < t->width) {
        f.put_literal(t->text, (size_t)n);
        f.put(end_colour);
        for (int32_t i = n; i < t->width; i++)
            f.put("~207~");
    } else {
        const int32_t shown = t->width > 0 ? t->width : 0;
        f.put_literal(t->text + (n - shown), (size_t)shown);
    }
    f.put(end_colour);
    f.put("~209~");
    gui_print(t->label_cells, 0, f.s);
}

static void text_edit_draw(gui_text_edit* t)
{
    const char* label = gui_text_or_empty(t->label);
    const int32_t cells = gui_text_len(label);
    t->label_cells = (uint8_t)(cells < 255 ? cells : 255);
    gui_print(0, 0, label);
    if (!t->undo)
        mem_alloc(&t->undo, (size_t)max_len(t) + 1, 1);
    t->dirty = 1;
}

static void text_edit_refresh(gui_text_edit* t)
{
    if (t->dirty) {
        text_edit_write(t);
        if (gui_text_edit_editing(t))
            gui_cursor_at(cursor_col(t), 0);
        t->dirty = 0;
    }
    if (gui_edit_done) {
        gui_keyboard_taken = 0;
        gui_edit_done = 0;
        if (t->on_done)
            t->on_done();
    }
}

// The label, the field and the two cells after it.
static bool mouse_on_entry(const gui_text_edit* t)
{
    const int64_t right = ((int64_t)gui_text_len(gui_text_or_empty(t->label)) + t->width) * 8 + 31;
    return gui_mouse_in(0, 0, gui_pin32(right), 7);
}

// A click on the label, the field or the two cells after it.
static void text_edit_start(gui_text_edit* t)
{
    if (!t->undo || !gui_input_state.left_click || !mouse_on_entry(t))
        return;
    const int32_t n = text_chars(t);
    memcpy(t->undo, t->text, (size_t)n);
    t->undo[n] = 0;
    gui_cursor_at(cursor_col(t), 0);
    gui_cursor_on();
    gui_capture.captured = 1;
    gui_keyboard_taken = 1;
}

// Typing keys of the main block (scan codes from the digit row to the space
// bar; the numeric pad does not type).
static bool typed_key(uint8_t ch, uint8_t scan)
{
    return scan >= 2 && scan <= 58 && ch >= 32 && ch <= 127;
}

static void text_edit_key(gui_text_edit* t)
{
    const uint8_t ch = gui_input_state.character;
    int32_t n = text_chars(t);
    if (typed_key(ch, gui_input_state.scan) && n < max_len(t)) {
        // Signs of the markup and of formats are dropped.
        if (ch == '#' || ch == '^' || ch == '%' || ch == '~')
            return;
        t->text[n] = (char)ch;
        t->text[n + 1] = 0;
        t->dirty = 1;
        return;
    }
    switch (ch) {
    case 8:
        if (n > 0) {
            t->text[n - 1] = 0;
            t->dirty = 1;
        }
        break;
    case 13:
        gui_text_edit_end();
        break;
    case 27:
        n = (int32_t)strnlen(t->undo, (size_t)max_len(t));
        memcpy(t->text, t->undo, (size_t)n);
        t->text[n] = 0;
        t->dirty = 1;
        gui_text_edit_end();
        break;
    }
}

void gui_text_edit_proc(uint8_t msg, void* item)
{
    gui_text_edit* t = (gui_text_edit*)item;
    if (!t->text)
        return;
    switch (msg) {
    case GUI_MSG_DRAW:
        text_edit_draw(t);
        break;
    case GUI_MSG_REFRESH:
        text_edit_refresh(t);
        break;
    case GUI_MSG_INPUT:
        // Every event while editing comes here (the capture): characters
        // type, and a click anywhere off the entry ends the edit with the
        // text as typed (the click goes no further).
        if (!gui_capture.captured)
            text_edit_start(t);
        else if (gui_input_state.kind == GUI_EVENT_CHAR)
            text_edit_key(t);
        else if (gui_input_state.kind == GUI_EVENT_MOUSE && (gui_input_state.left_click || gui_input_state.right_click) &&
                 !mouse_on_entry(t))
            gui_text_edit_end();
        break;
    case GUI_MSG_ERASE:
        // Hidden while editing: the edit ends and the keyboard goes back.
        if (gui_text_edit_editing(t))
            gui_text_edit_end();
        if (gui_edit_done)
            gui_keyboard_taken = 0;
        break;
    }
}
