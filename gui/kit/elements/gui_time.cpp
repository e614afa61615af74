// The time element's drawing and wheel edit.
#include "gui/kit/elements/gui_time.h"

#include "gui/kit/core/gui_draw.h"
#include "gui/kit/core/gui_element.h"
#include "gui/kit/core/gui_state.h"
#include "modules/mod_input.h"

// The value held within the bounds that are set.
static int64_t time_bounded(const gui_time* t, int64_t v)
{
    // A bound of -1 is unset and skipped. The maximum is applied last, so it wins if the two
    // bounds conflict.
    if (t->min != -1 && v < t->min)
        v = t->min;
    if (t->max != -1 && v > t->max)
        v = t->max;
    return v;
}

static void time_refresh(gui_time* t)
{
    if (*t->value == t->shown)
        return;
    // The bounded value is written back, so a value the owner set out of range is corrected here,
    // before it is drawn and reported.
    const int32_t v = (int32_t)time_bounded(t, *t->value);
    *t->value = v;
    t->shown = v;
    // 3723004 ms splits into 1 h, 2 min, 3 s and 4 ms.
    t->hours = v / 3600000;
    t->minutes = v % 3600000 / 60000;
    t->seconds = v % 60000 / 1000;
    t->millis = v % 1000;
    const char* label = gui_text_or_empty(t->label);
    if (t->short_form)
        gui_printf(0, 0, "^+#0a#%02d#00#.#0a#%03d#00#%s", t->seconds, t->millis, label);
    else
        gui_printf(0, 0, "^+#0a#%02d#00#:#0a#%02d#00#:#0a#%02d#00#.#0a#%03d#00#%s", t->hours, t->minutes,
                   t->seconds, t->millis, label);
    if (t->changed)
        t->changed();
}

// A part below 0 borrows from the next larger one unless all the larger
// ones are at most 0 (then it stays at 0); above its top it carries.
static void time_carry(int64_t& part, int64_t top, int64_t& next, bool larger_positive)
{
    // The part lands on the edge of its range and the remainder is dropped: 950 ms plus a step of
    // 100 gives 0 ms and one more second, not 50 ms.
    if (part < 0) {
        if (larger_positive) {
            part = top;
            next--;
        } else {
            part = 0;
        }
    } else if (part > top) {
        part = 0;
        next++;
    }
}

// Only the value and its parts change here; the next refresh sees the value differ from shown,
// draws it and calls changed.
static void time_input(gui_time* t)
{
    const gui_input_state_rec& in = gui_input_state;
    if (!in.wheel || !gui_mouse_in(0, 0, 95, 7))
        return;
    const int64_t dir = in.wheel > 0 ? 1 : -1;
    const int64_t ms_step = mod_input.ctrl_left ? 100 : mod_input.alt_left ? 10 : 1;
    int64_t h = t->hours, m = t->minutes, s = t->seconds, ms = t->millis;
    const int32_t x = in.mouse_x;
    if (t->short_form) {
        if (x <= 15)
            s += dir;
        else if (x >= 24 && x <= 47)
            ms += dir * ms_step;
    } else {
        if (x <= 15)
            h += dir;
        else if (x >= 24 && x <= 39)
            m += dir;
        else if (x >= 48 && x <= 63)
            s += dir;
        else if (x >= 72)
            ms += dir * ms_step;
    }
    // Smallest part first, since each carry can push the next part out of range: 00:01:00.000 less
    // 1 ms makes the seconds -1, then 59 with the minutes at 0, giving 00:00:59.999.
    time_carry(ms, 999, s, s > 0 || m > 0 || h > 0);
    time_carry(s, 59, m, m > 0 || h > 0);
    time_carry(m, 59, h, h > 0);
    // With hours capped at 99 the sum below stays under 360000000, which fits 32 bits.
    h = h < 0 ? 0 : h > 99 ? 99 : h;
    t->hours = (int32_t)h;
    t->minutes = (int32_t)m;
    t->seconds = (int32_t)s;
    t->millis = (int32_t)ms;
    *t->value = (int32_t)time_bounded(t, h * 3600000 + m * 60000 + s * 1000 + ms);
}

void gui_time_proc(uint8_t msg, void* item)
{
    gui_time* t = (gui_time*)item;
    if (!t->value)
        return;
    switch (msg) {
    case GUI_MSG_DRAW:
        t->shown = -1;
        break;
    case GUI_MSG_REFRESH:
        time_refresh(t);
        break;
    case GUI_MSG_INPUT:
        time_input(t);
        break;
    }
}
