#include "gui/kit/elements/gui_number.h"

#include <cmath>
#include <cstdio>

#include "app/engine_trunc.h"
#include "gui/kit/core/gui_cells.h"
#include "gui/kit/core/gui_draw.h"
#include "gui/kit/core/gui_element.h"
#include "gui/kit/core/gui_state.h"
#include "gui/kit/core/gui_window.h"
#include "modules/mod_input.h"

// The three digit cells and one pixel column more.
#define DIGITS_HIT_X1 24

// Integers are clamped down to max first, then up to min.
static int32_t clamp_int(int64_t v, int32_t min, int32_t max)
{
    if (v > max)
        v = max;
    if (v < min)
        v = min;
    return (int32_t)v;
}

// The wheel's notches of this event, four each with left Ctrl.
static int64_t int_wheel()
{
    return (int64_t)gui_input_state.wheel * (mod_input.ctrl_left ? 4 : 1);
}

// The drag of an integer over the hit area 0..hit_x1 x 0..7: while the
// number holds the mouse each event moves the value by the pixels the mouse
// went up; the button up ends it. Over the hit area the wheel steps the
// value, else a held button starts a drag. A number that was dragging stops
// after its drag step unless it goes on.
static void int_drag(int32_t* value, int32_t min, int32_t max, int32_t* drag_y, int32_t hit_x1, bool goes_on)
{
    const gui_input_state_rec& in = gui_input_state;
    if (gui_capture.captured) {
        if (!in.left) {
            gui_capture.captured = 0;
            *drag_y = -1;
        } else {
            *value = clamp_int((int64_t)*value + *drag_y - in.mouse_y, min, max);
            *drag_y = in.mouse_y;
        }
        if (!goes_on)
            return;
    }
    if (!gui_mouse_in(0, 0, hit_x1, 7))
        return;
    if (in.wheel) {
        *value = clamp_int((int64_t)*value + int_wheel(), min, max);
    } else if (in.left) {
        gui_capture.captured = 1;
        *drag_y = in.mouse_y;
    }
}

// ---- GUI_KIND_NUMBER ----

static void number_write(gui_number* n)
{
    gui_printf(0, 0, "%03d%s", *n->value, gui_text_or_empty(n->label));
    n->shown = *n->value;
}

static void number_refresh(gui_number* n)
{
    if (*n->value == n->shown)
        return;
    gui_printf(0, 0, "%03d", *n->value);
    n->shown = *n->value;
}

static void number_input(gui_number* n)
{
    int_drag(n->value, n->min, n->max, &n->drag_y, DIGITS_HIT_X1, false);
}

void gui_number_run(uint8_t msg, void* item)
{
    gui_number* n = (gui_number*)item;
    if (!n->value)
        return;
    switch (msg) {
    case GUI_MSG_DRAW:
        number_write(n);
        break;
    case GUI_MSG_REFRESH:
        number_refresh(n);
        break;
    case GUI_MSG_INPUT:
        number_input(n);
        break;
    }
}

// ---- GUI_KIND_NUMBER_FN ----

void gui_number_fn_run(uint8_t msg, void* item)
{
    gui_number_fn* n = (gui_number_fn*)item;
    if (!n->get)
        return;
    switch (msg) {
    case GUI_MSG_DRAW: {
        const int32_t v = n->get();
        gui_printf(0, 0, "%03d%s", v, gui_text_or_empty(n->label));
        n->shown = v;
        break;
    }
    case GUI_MSG_REFRESH: {
        const int32_t v = n->get();
        if (v != n->shown) {
            gui_printf(0, 0, "%03d", v);
            n->shown = v;
        }
        break;
    }
    case GUI_MSG_INPUT:
        // The wheel only, the value clamped only here.
        if (n->set && gui_input_state.wheel && gui_mouse_in(0, 0, DIGITS_HIT_X1, 7))
            n->set(clamp_int((int64_t)n->get() + int_wheel(), n->min, n->max));
        break;
    }
}

// ---- GUI_KIND_NUMBER_FMT ----

// True when the format converts at most two int arguments and nothing else:
// conversions d i o u x X c with flags, a width and a precision of at most
// three digits, and "%%".
static bool format_takes_two_ints(const char* f)
{
    int32_t conversions = 0;
    for (const char* p = f; *p; p++) {
        if (*p != '%')
            continue;
        p++;
        if (*p == '%')
            continue;
        while (*p == '-' || *p == '+' || *p == ' ' || *p == '#' || *p == '0')
            p++;
        for (int32_t i = 0; i < 3 && *p >= '0' && *p <= '9'; i++)
            p++;
        if (*p == '.') {
            p++;
            for (int32_t i = 0; i < 3 && *p >= '0' && *p <= '9'; i++)
                p++;
        }
        switch (*p) {
        case 'd':
        case 'i':
        case 'o':
        case 'u':
        case 'x':
        case 'X':
        case 'c':
            break;
        default:
            return false;
        }
        if (++conversions > 2)
            return false;
    }
    return true;
}

static void number_fmt_write(gui_number_fmt* n)
{
    const char* format = gui_text_or_empty(n->format);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    if (format_takes_two_ints(format))
        gui_printf(0, 0, format, *n->value, *n->value);
    else
        gui_print(0, 0, format);
#pragma GCC diagnostic pop
    n->shown = *n->value;
}

void gui_number_fmt_run(uint8_t msg, void* item)
{
    gui_number_fmt* n = (gui_number_fmt*)item;
    if (!n->value)
        return;
    switch (msg) {
    case GUI_MSG_DRAW:
        number_fmt_write(n);
        break;
    case GUI_MSG_REFRESH:
        if (*n->value != n->shown)
            number_fmt_write(n);
        break;
    case GUI_MSG_INPUT:
        int_drag(n->value, n->min, n->max, &n->drag_y, gui_pin32((int64_t)n->width * 8), true);
        break;
    }
}

// ---- GUI_KIND_NUMBER_SWITCH ----

void gui_number_switch_run(uint8_t msg, void* item)
{
    gui_number_switch* sw = (gui_number_switch*)item;
    if (!sw->first || !sw->second || !sw->select || !sw->first->value || !sw->second->value ||
        msg > GUI_MSG_ERASE)
        return;
    gui_number* shown = *sw->select ? sw->second : sw->first;
    // A selector changed elsewhere shows the other number.
    if (*sw->select != sw->shown_select) {
        sw->shown_select = *sw->select;
        number_write(shown);
    }
    switch (msg) {
    case GUI_MSG_DRAW:
        number_write(shown);
        sw->shown_select = *sw->select;
        break;
    case GUI_MSG_REFRESH:
        number_refresh(shown);
        break;
    case GUI_MSG_INPUT: {
        const int64_t label_len = gui_text_len(gui_text_or_empty(shown->label));
        const bool label_click = gui_input_state.left_click &&
                                 gui_mouse_in(DIGITS_HIT_X1, 0, gui_pin32(8 * label_len + 23), 7);
        number_input(shown);
        if (label_click) {
            *sw->select ^= 1;
            number_write(*sw->select ? sw->second : sw->first);
        }
        break;
    }
    }
}

// ---- GUI_KIND_FLOAT ----

static int32_t int_text_len(float v)
{
    char text[16];
    return snprintf(text, sizeof text, "%d", engine_trunc32(v));
}

// The integer part's width (the longer of min's and max's, a sign counted)
// and the fraction digits of the step: one for each tenth-power above it,
// starting from 0.1, at most GUI_FLOAT_FRAC_MAX.
static void float_measure(gui_float* f)
{
    const int32_t a = int_text_len(f->min), b = int_text_len(f->max);
    f->int_digits = a > b ? a : b;
    int32_t d = 0;
    for (float x = 0.1f; x > f->step && d < GUI_FLOAT_FRAC_MAX; x /= 10)
        d++;
    f->frac_digits = d;
}

// The integer part with its sign in int_digits characters ('-' also for
// values between -1 and 0), then the point and frac_digits digits of the
// fraction, then the label. NaN and values beyond the 32-bit range show the
// most negative integer and a zero fraction.
static void float_write(gui_float* f)
{
    const float v = *f->value;
    const int32_t whole = engine_trunc32(v);
    const int32_t width = f->int_digits < 0 ? 0 : f->int_digits > 11 ? 11 : f->int_digits;
    const int32_t digits = f->frac_digits < 0 ? 0 : f->frac_digits > GUI_FLOAT_FRAC_MAX ? GUI_FLOAT_FRAC_MAX
                                                                                        : f->frac_digits;
    char int_part[16];
    snprintf(int_part, sizeof int_part, "%+0*d", width, whole);
    if (v < 0)
        int_part[0] = '-';
    float fraction = fabsf(v - (float)whole);
    if (!(fraction < 1.0f))
        fraction = 0.0f;
    char frac_part[16];
    snprintf(frac_part, sizeof frac_part, "%.8f", (double)fraction);   // "0." and eight digits
    frac_part[2 + digits] = 0;
    gui_printf(0, 0, "%s%s%s", int_part, frac_part + 1, gui_text_or_empty(f->label));
    f->shown = v;
}

static void float_input(gui_float* f)
{
    const int32_t wheel = gui_input_state.wheel;
    if (!wheel)
        return;
    const int32_t w = f->int_digits, d = f->frac_digits;
    const float ctrl = mod_input.ctrl_left ? 10.0f : 1.0f;
    float v = *f->value;
    if (gui_mouse_in(0, 0, gui_pin32((int64_t)w * 8 - 1), 7))
        v += (float)wheel * ctrl;
    else if (gui_mouse_in(gui_pin32((int64_t)w * 8), 0, gui_pin32(((int64_t)w + d + 1) * 8), 7))
        v += (float)wheel * f->step * ctrl;
    else
        return;
    if (v > f->max)
        v = f->max;
    if (v < f->min)
        v = f->min;
    *f->value = v;
}

void gui_float_run(uint8_t msg, void* item)
{
    gui_float* f = (gui_float*)item;
    if (!f->value)
        return;
    switch (msg) {
    case GUI_MSG_DRAW:
        float_measure(f);
        float_write(f);
        break;
    case GUI_MSG_REFRESH:
        // NaN differs from everything, itself included.
        if (*f->value != f->shown)
            float_write(f);
        break;
    case GUI_MSG_INPUT:
        float_input(f);
        break;
    }
}
