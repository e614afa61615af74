/*
 * Turns clicks on a source name and its switch into one modulation code byte, and paints both back
 * from it. The two element kinds keep their own decoding and hit tests but share one painter. The
 * draw message prints nothing: it reads the byte into index and on, then spoils the shown pair so
 * that the next refresh paints. Input changes index, on and the byte, and leaves the painting to
 * that same refresh. A draw message therefore has to come before the others for the selection to
 * match the byte.
 */
#include "gui/kit/elements/gui_mod_select.h"

#include "control/midi_touchpad.h"
#include "gui/kit/core/gui_cells.h"
#include "gui/kit/core/gui_draw.h"
#include "gui/kit/core/gui_element.h"
#include "gui/kit/core/gui_state.h"
#include "posteffects/pfx_buffers.h"

// These codes share the byte with generators 1 to 6 and pairs 12, 34 and 56, so they must differ
// from all of them: mod_draw finds the row by code alone.
#define TOUCHPAD_X 76   // 'L'
#define TOUCHPAD_Y 77   // 'M'
#define TOUCHPAD_XY 75  // 'K'

struct mod_row {
    const char* name;
    uint8_t code;
};

// Order matters: row_allowed decides by position (0-5, 6-7, 8-10, 11), and each of the first six
// codes is its row plus one.
static const mod_row mod_rows[GUI_MOD_ROWS] = {
    {"gn1", 1},  {"gn2", 2},          {"gn3", 3},          {"gn4", 4},  {"gn5", 5},  {"gn6", 6},
    {"tpx", TOUCHPAD_X}, {"tpy", TOUCHPAD_Y}, {"g12", 12}, {"g34", 34}, {"g56", 56}, {"txy", TOUCHPAD_XY},
};

// "name~166~" then the switch.
static void selector_draw(const char* name, int32_t on)
{
    // mod_input's hit areas rely on this layout with a three-cell name: name at pixels 0-23, one
    // glyph at 24-31, switch at 32-47.
    gui_printf(0, 0, "#03#%s~166~%s", name, on == 1 ? "#01#~162~~163~" : "#05#~160~~161~");
}

// Draws when the byte or the row changed since the last drawing; a row
// outside the table (no name) draws nothing.
static void selector_refresh(uint8_t value, int32_t index, const char* name, int32_t on, int32_t* shown_value,
                             int32_t* shown_index)
{
    // on is not compared; a switch click shows up through the byte instead. A shown value of -1
    // never equals a uint8_t, so it forces a drawing.
    if (value == *shown_value && index == *shown_index)
        return;
    if (name)
        selector_draw(name, on);
    *shown_value = value;
    *shown_index = index;
}

// ---- GUI_KIND_MOD_SELECT ----

static bool is_pair(int32_t gen)
{
    return gen == 12 || gen == 34 || gen == 56;
}

// With gen_a 2, gen_b 3 and pfx_gens_all zero, rows 1 and 2 are allowed, plus 6 and 7 when a
// touchpad is configured. With gen_a 12, rows 8 to 10 are all allowed, and row 11 too with a
// touchpad.
static bool row_allowed(const gui_mod_select* m, int32_t row)
{
    const bool plain = m->gen_a < 10 && m->gen_b < 10;
    const bool pad = midi_touchpad.configured != 0;
    if (row < 6)
        return (pfx_gens_all && plain) || row + 1 == m->gen_a || row + 1 == m->gen_b;
    if (row < 8)
        return pad && plain;
    if (row < 11)
        return is_pair(m->gen_a);
    const bool axes = m->gen_a == 12 || m->gen_a == 34 || m->gen_b == 12 || m->gen_b == 34;
    return pad && axes;
}

// The next allowed row; the search goes once round the table at most, so a
// single allowed row (or none) keeps the selection.
static void mod_advance(gui_mod_select* m)
{
    for (int32_t step = 0; step < GUI_MOD_ROWS; step++) {
        m->index = (m->index + 1) % GUI_MOD_ROWS;
        if (row_allowed(m, m->index))
            return;
    }
}

// While the switch is off, cycling the name keeps the byte at 0 and only index moves.
static uint8_t mod_code(const gui_mod_select* m)
{
    return m->on == 1 ? mod_rows[m->index].code : 0;
}

static void mod_draw(gui_mod_select* m)
{
    const int32_t v = *m->value;
    m->on = v != 0;
    // A zero byte names no source, so the row falls back to gen_a: 34 gives index 9 with the
    // switch off. A code missing from the table leaves index as it was.
    const int32_t code = v != 0 ? v : m->gen_a;
    for (int32_t i = 0; i < GUI_MOD_ROWS; i++)
        if (mod_rows[i].code == code) {
            m->index = i;
            break;
        }
    m->shown_value = m->shown_index = -1;
}

static void mod_input(gui_mod_select* m)
{
    if (!gui_input_state.left_click)
        return;
    // mod_advance and mod_code index the table directly, so index must be within it first.
    m->index = gui_wrap(m->index, GUI_MOD_ROWS);
    if (gui_mouse_in(0, 0, 23, 7)) {
        mod_advance(m);
        *m->value = mod_code(m);
    }
    if (gui_mouse_in(32, 0, 47, 7)) {
        m->on = m->on == 1 ? 0 : 1;
        *m->value = mod_code(m);
    }
}

void gui_mod_select_proc(uint8_t msg, void* item)
{
    gui_mod_select* m = (gui_mod_select*)item;
    if (!m->value)
        return;
    switch (msg) {
    case GUI_MSG_DRAW:
        mod_draw(m);
        break;
    case GUI_MSG_REFRESH: {
        const bool row = m->index >= 0 && m->index < GUI_MOD_ROWS;
        selector_refresh(*m->value, m->index, row ? mod_rows[m->index].name : nullptr, m->on,
                         &m->shown_value, &m->shown_index);
        break;
    }
    case GUI_MSG_INPUT:
        mod_input(m);
        break;
    }
}

// ---- GUI_KIND_AXIS_SELECT ----

#define AXIS_ROWS 4

static const char* axis_name(const gui_axis_select* a, int32_t row)
{
    switch (row) {
    case 0: return gui_text_or_empty(a->name_a);
    case 1: return gui_text_or_empty(a->name_b);
    case 2: return "#03#tpx";
    default: return "#03#tpy";
    }
}

static uint8_t axis_code(const gui_axis_select* a)
{
    if (a->on != 1)
        return 0;
    switch (a->index) {
    case 0: return (uint8_t)a->code_a;
    case 1: return (uint8_t)a->code_b;
    case 2: return TOUCHPAD_X;
    default: return TOUCHPAD_Y;
    }
}

static void axis_draw(gui_axis_select* a)
{
    const int32_t v = *a->value;
    if (v == 0) {
        a->index = 0;
        a->on = 0;
    } else {
        a->on = 1;
        // code_a is tested first and wins when both codes are equal; an unknown nonzero code keeps
        // the old index.
        if (v == a->code_a)
            a->index = 0;
        else if (v == a->code_b)
            a->index = 1;
        else if (v == TOUCHPAD_X)
            a->index = 2;
        else if (v == TOUCHPAD_Y)
            a->index = 3;
    }
    a->shown_value = a->shown_index = -1;
}

static void axis_input(gui_axis_select* a)
{
    if (!gui_input_state.left_click)
        return;
    a->index = gui_wrap(a->index, AXIS_ROWS);
    const char* name = (a->index & 1) ? a->name_b : a->name_a;
    // Hit areas follow the name's length: 3 cells give l = 24, so the name takes 0-23 and the
    // switch 32-47.
    const int64_t l = (int64_t)gui_text_len(gui_text_or_empty(name)) * 8;
    if (gui_mouse_in(0, 0, gui_pin32(l - 1), 7)) {
        // Without a touchpad the modulus of 2 also leads out of the axis rows: index 2 goes to 1,
        // index 3 to 0.
        a->index = (a->index + 1) % (midi_touchpad.configured ? AXIS_ROWS : 2);
        *a->value = axis_code(a);
    }
    if (gui_mouse_in(gui_pin32(l + 8), 0, gui_pin32(l + 23), 7)) {
        a->on = a->on == 1 ? 0 : 1;
        *a->value = axis_code(a);
    }
}

void gui_axis_select_proc(uint8_t msg, void* item)
{
    gui_axis_select* a = (gui_axis_select*)item;
    if (!a->value)
        return;
    switch (msg) {
    case GUI_MSG_DRAW:
        axis_draw(a);
        break;
    case GUI_MSG_REFRESH: {
        const bool row = a->index >= 0 && a->index < AXIS_ROWS;
        selector_refresh(*a->value, a->index, row ? axis_name(a, a->index) : nullptr, a->on,
                         &a->shown_value, &a->shown_index);
        break;
    }
    case GUI_MSG_INPUT:
        axis_input(a);
        break;
    }
}
