#include "gui/kit/elements/gui_slider.h"

#include <cstring>

#include "app/engine_state.h"
#include "gui/kit/core/gui_blit.h"
#include "gui/kit/core/gui_cells.h"
#include "gui/kit/core/gui_draw.h"
#include "gui/kit/core/gui_element.h"
#include "gui/kit/core/gui_state.h"
#include "modules/mod_input.h"

// ---- shared by both kinds ----

static uint8_t mode_of(uint8_t flags)
{
    return flags & GUI_SLIDER_MODE_MASK;
}

// The bar picture, made from an empty record: 8-bit for the filled modes,
// 32-bit for the drawn mode, none for the hidden one.
static void bar_make(picture* bar, uint8_t flags, uint8_t width, uint8_t height)
{
    bar->pixels = nullptr;
    const int32_t w = width * 8, h = height * 8;
    switch (mode_of(flags)) {
    case GUI_SLIDER_VERTICAL:
    case GUI_SLIDER_HORIZONTAL:
        gfx_pic_create8(bar, w, h);
        break;
    case GUI_SLIDER_DRAWN:
        gfx_pic_create32(bar, w, h);
        break;
    }
}

static void label_write(uint8_t flags, const char* label, uint8_t height, int32_t label_len)
{
    if (!label || !label[0])
        return;
    switch (mode_of(flags)) {
    case GUI_SLIDER_VERTICAL:
    case GUI_SLIDER_DRAWN:
        gui_print(0, height, label);
        break;
    case GUI_SLIDER_HORIZONTAL:
        gui_print(-label_len, 0, label);
        break;
    }
}

// How far (v - min) / (max - min) of size reaches, truncated, within 0..size.
static int64_t filled(int64_t v, int32_t min, int32_t max, int64_t size)
{
    const int64_t range = (int64_t)max - min;
    if (range <= 0)
        return 0;
    const int64_t f = (v - min) * size / range;
    return f < 0 ? 0 : f > size ? size : f;
}

// Paints a filled mode's 8-bit bar for the value v: vertical bars fill from
// the bottom, horizontal ones from the left. The picture's own size rules.
static void bar_fill(picture* bar, uint8_t flags, int32_t v, int32_t min, int32_t max)
{
    if (!bar->pixels || bar->kind != PIC_8BIT || bar->width <= 0 || bar->height <= 0)
        return;
    uint8_t* px = pic_px8(bar);
    const size_t w = (size_t)bar->width, h = (size_t)bar->height;
    if (mode_of(flags) == GUI_SLIDER_VERTICAL) {
        const size_t empty_rows = h - (size_t)filled(v, min, max, (int64_t)h);
        memset(px, GUI_SLIDER_EMPTY, empty_rows * w);
        memset(px + empty_rows * w, GUI_SLIDER_FULL, (h - empty_rows) * w);
    } else {
        const size_t full = (size_t)filled(v, min, max, (int64_t)w);
        for (size_t r = 0; r < h; r++) {
            memset(px + r * w, GUI_SLIDER_FULL, full);
            memset(px + r * w + full, GUI_SLIDER_EMPTY, w - full);
        }
    }
}

// What an input event does to a slider's value: first a drag sets it, then
// the wheel steps it (and the result is clamped).
struct slider_change {
    bool drag;
    int32_t value;
    bool wheel;
    int64_t step;
};

// The value at pixel p of a bar of n pixels (the first pixel the low end):
// the drag's rule, never outside min..max when min < max.
static int32_t value_at(int64_t p, int64_t n, int32_t min, int32_t max)
{
    const int64_t span = n - 1 > 0 ? n - 1 : 1;
    return (int32_t)(min + ((int64_t)max - min) * p / span);
}

// The event over a slider that is not read-only: a press on the bar takes
// the mouse and sets the value from where it is along the bar, the wheel
// steps it (by 1 with left Alt or on a bar longer than the range, else by
// the range over the bar's length, four times that with left Ctrl); a drag
// leaving the bar stops at the end it left by. False when the event reached
// neither the bar nor a running drag.
static bool slider_track(uint8_t flags, uint8_t width, uint8_t height, int32_t min, int32_t max,
                         slider_change* change)
{
    *change = slider_change{};
    const gui_input_state_rec& in = gui_input_state;
    const uint8_t mode = mode_of(flags);
    if (mode == GUI_SLIDER_HIDDEN)
        return true;
    const int64_t w = width * 8, h = height * 8, x = in.mouse_x, y = in.mouse_y;
    const bool horizontal = mode == GUI_SLIDER_HORIZONTAL;
    const int64_t length = horizontal ? w : h;
    const int64_t along = horizontal ? x : h - 1 - y;   // 0 at the low end
    const int64_t range = (int64_t)max - min + 1;
    if (x >= 0 && x < w && y >= 0 && y < h) {
        if (in.left) {
            change->drag = true;
            change->value = value_at(along, length, min, max);
            gui_capture.captured = 1;
        }
        if (in.wheel) {
            change->wheel = true;
            if (mod_input.alt_left || range < length)
                change->step = in.wheel;
            else
                change->step = (int64_t)in.wheel * (range / length) * (mod_input.ctrl_left ? 4 : 1);
        }
        return true;
    }
    if (!gui_capture.captured)
        return false;
    const int64_t pos = horizontal ? x : y;   // from the bar's left or top edge
    change->drag = true;
    if (pos < 0)
        change->value = horizontal ? min : max;
    else if (pos >= length)
        change->value = horizontal ? max : min;
    else
        change->value = value_at(along, length, min, max);
    return true;
}

// The bar of either kind after a change to v, and on the refreshes its
// repaint counter asks for: filled or drawn by the callback, then copied.
template <class S>
static void bar_refresh(S* s, int32_t v)
{
    if (v != s->shown)
        s->repaint = gui_repaint_count;
    if (s->repaint == 0)
        return;
    if (mode_of(s->flags) == GUI_SLIDER_DRAWN) {
        if (s->draw)
            s->draw(s);
    } else {
        bar_fill(&s->bar, s->flags, v, s->min, s->max);
    }
    if (mode_of(s->flags) != GUI_SLIDER_HIDDEN)
        gui_blit_cell(0, 0, &s->bar);
    s->shown = v;
    s->repaint = gui_count_down(s->repaint);
}

// The button up while the slider holds the mouse: the drag ends.
static bool drag_ended()
{
    if (!gui_capture.captured || gui_input_state.left)
        return false;
    gui_capture.captured = 0;
    return true;
}

static int32_t clamp_step(int64_t v, int32_t min, int32_t max)
{
    if (v < min)
        v = min;
    if (v > max)
        v = max;
    return (int32_t)v;
}

// ---- GUI_KIND_SLIDER ----

static void slider_init(gui_slider* s)
{
    s->label_len = s->label ? gui_text_len(s->label) : 0;
    bar_make(&s->bar, s->flags, s->width, s->height);
}

void gui_slider_draw(gui_slider* s)
{
    if (s->value)
        s->shown = *s->value;
    s->glide_active = 0;
    label_write(s->flags, s->label, s->height, s->label_len);
    s->repaint = gui_repaint_count;
}

// The glide's value at the engine time; it ends on its target once
// glide_time units of 2 ms have passed (at once for a time of 0 or less).
static void glide_step(gui_slider* s)
{
    int64_t elapsed = ((int64_t)engine_time_ms - s->glide_start) / 2;
    if (elapsed < 0)
        elapsed = 0;
    if (s->glide_time <= 0 || elapsed > s->glide_time) {
        *s->value = s->glide_target;
        s->glide_active = 0;
        return;
    }
    *s->value = (int32_t)(s->glide_from + ((int64_t)s->glide_target - s->glide_from) * elapsed / s->glide_time);
}

void gui_slider_refresh(gui_slider* s)
{
    if (!s->value)
        return;
    if (s->glide_active)
        glide_step(s);
    bar_refresh(s, *s->value);
}

// A left click on the label: left of a horizontal bar, under the others.
static bool label_clicked(const gui_slider* s)
{
    if (!gui_input_state.left_click)
        return false;
    const int32_t len8 = gui_pin32((int64_t)s->label_len * 8), h = s->height * 8;
    switch (mode_of(s->flags)) {
    case GUI_SLIDER_HORIZONTAL:
        return gui_mouse_in(-len8, 0, -1, 7);
    case GUI_SLIDER_VERTICAL:
    case GUI_SLIDER_DRAWN:
        return gui_mouse_in(0, h, len8 - 1, h + 7);
    }
    return false;
}

int32_t gui_slider_input(gui_slider* s, bool label_switching)
{
    if (s->flags & GUI_SLIDER_READ_ONLY || !s->value || drag_ended())
        return 0;
    const bool clicked = label_switching && label_clicked(s);
    slider_change c;
    if (slider_track(s->flags, s->width, s->height, s->min, s->max, &c)) {
        if (c.drag)
            *s->value = c.value;
        if (c.wheel)
            *s->value = clamp_step((int64_t)*s->value + c.step, s->min, s->max);
        return 0;
    }
    return clicked;
}

static void slider_free(gui_slider* s)
{
    gui_pic_release(&s->bar);
}

void gui_slider_run(uint8_t msg, void* item)
{
    gui_slider* s = (gui_slider*)item;
    switch (msg) {
    case GUI_MSG_DRAW:
        gui_slider_draw(s);
        break;
    case GUI_MSG_REFRESH:
        gui_slider_refresh(s);
        break;
    case GUI_MSG_INPUT:
        gui_slider_input(s, false);
        break;
    case GUI_MSG_INIT:
        slider_init(s);
        break;
    case GUI_MSG_FREE:
        slider_free(s);
        break;
    }
}

// ---- GUI_KIND_SLIDER_FN ----

static void slider_fn_draw(gui_slider_fn* s)
{
    if (s->get)
        s->shown = s->get();
    const int32_t label_len = s->label ? gui_text_len(s->label) : 0;
    label_write(s->flags, s->label, s->height, label_len);
    s->repaint = gui_repaint_count;
}

void gui_slider_fn_refresh(gui_slider_fn* s)
{
    if (s->get)
        bar_refresh(s, s->get());
}

void gui_slider_fn_input(gui_slider_fn* s)
{
    if (s->flags & GUI_SLIDER_READ_ONLY || !s->get || !s->set || drag_ended())
        return;
    slider_change c;
    if (!slider_track(s->flags, s->width, s->height, s->min, s->max, &c))
        return;
    if (c.drag)
        s->set(c.value);
    if (c.wheel)
        s->set(clamp_step((int64_t)s->get() + c.step, s->min, s->max));
}

void gui_slider_fn_run(uint8_t msg, void* item)
{
    gui_slider_fn* s = (gui_slider_fn*)item;
    switch (msg) {
    case GUI_MSG_DRAW:
        slider_fn_draw(s);
        break;
    case GUI_MSG_REFRESH:
        gui_slider_fn_refresh(s);
        break;
    case GUI_MSG_INPUT:
        gui_slider_fn_input(s);
        break;
    case GUI_MSG_INIT:
        if (s->get)
            s->shown = s->get();
        bar_make(&s->bar, s->flags, s->width, s->height);
        break;
    case GUI_MSG_FREE:
        gui_pic_release(&s->bar);
        break;
    }
}

// ---- GUI_KIND_SLIDER_SWITCH ----

void gui_slider_switch_run(uint8_t msg, void* item)
{
    gui_slider_switch* sw = (gui_slider_switch*)item;
    if (!sw->first || !sw->second || !sw->select)
        return;
    if (msg == GUI_MSG_INIT) {
        slider_init(sw->first);
        slider_init(sw->second);
        return;
    }
    if (msg == GUI_MSG_FREE) {
        slider_free(sw->first);
        slider_free(sw->second);
        return;
    }
    if (msg > GUI_MSG_ERASE)
        return;
    gui_slider* shown = *sw->select ? sw->second : sw->first;
    // A selector changed elsewhere shows the other slider.
    if (*sw->select != sw->shown_select) {
        sw->shown_select = *sw->select;
        gui_slider_draw(shown);
    }
    switch (msg) {
    case GUI_MSG_DRAW:
        gui_slider_draw(shown);
        sw->shown_select = *sw->select;
        break;
    case GUI_MSG_REFRESH:
        gui_slider_refresh(shown);
        break;
    case GUI_MSG_INPUT:
        if (gui_slider_input(shown, true) == 1) {
            *sw->select ^= 1;
            gui_slider_draw(*sw->select ? sw->second : sw->first);
        }
        break;
    }
}
