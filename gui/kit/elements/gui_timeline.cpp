// The timeline ruler's drawing, hover, click and drag. Times and pixel
// positions are worked out in 64 bits: the view's start (position times
// duration) passes 32 bits on time lines longer than about 17 minutes.
#include "gui/kit/elements/gui_timeline.h"

#include <cstring>

#include "gfx/font.h"
#include "gui/kit/core/gui_blit.h"
#include "gui/kit/core/gui_draw.h"
#include "gui/kit/core/gui_element.h"
#include "gui/kit/core/gui_state.h"

namespace {

const uint8_t kWhite[3] = {255, 255, 255};
const uint8_t kBlack[3] = {0, 0, 0};
const uint8_t kDarkGrey[3] = {32, 32, 32};
const uint8_t kAmber[3] = {255, 192, 0};

// The ruler's geometry of this pass: its size in pixels, D pixels a minute,
// the visible span V and the start S in ms.
struct ruler {
    int64_t w, h, d, v, s;
};

bool ruler_ready(const gui_timeline* t)
{
    return t->duration && t->scale && t->position && t->count && t->get && t->move;
}

int64_t pixels_per_minute(int32_t scale)
{
    const int64_t d = (int64_t)scale * 16384 / 1000;
    return d < 1 ? 1 : d;
}

int64_t span_of(int32_t width, int64_t d)
{
    return (int64_t)width * 480000 / d;
}

int64_t start_of(int32_t position, int32_t duration)
{
    return (int64_t)position * duration / 2048;
}

ruler ruler_of(const gui_timeline* t)
{
    ruler r;
    r.w = (int64_t)t->width * 8;
    r.h = (int64_t)t->height * 8;
    r.d = pixels_per_minute(*t->scale);
    r.v = span_of(t->width, r.d);
    r.s = start_of(*t->position, *t->duration);
    return r;
}

bool in_view(const ruler& r, int64_t time)
{
    return time >= r.s && time < r.s + r.v;
}

// The x of a time in view, relative to the ruler.
int64_t x_of(const ruler& r, int64_t time)
{
    return (time - r.s) * r.w / r.v;
}

// The label of a time, its box's left edge at the tick x (relative to the
// ruler), drawn only when the box ends left of the ruler's right edge and
// the label picture has pixels.
void label(gui_timeline* t, const ruler& r, int64_t x0, int64_t yb, int64_t x, int64_t time, bool minute)
{
    picture* pic = &t->label_pic;
    if (x + GUI_TIMELINE_LABEL_W >= r.w || !pic->pixels || pic->kind != PIC_8BIT)
        return;
    memset(pic->pixels, 0, (size_t)pic->width * (size_t)pic->height);
    font_printf(pic, 255, 3, 1, FONT_6X6_PROP, "%02lld:%02lld:%02lld.%03lld", (long long)(time / 3600000),
                (long long)(time % 3600000 / 60000), (long long)(time % 60000 / 1000), (long long)(time % 1000));
    const int32_t px = gui_pin32(x0 + x), py = gui_pin32(yb - 6);
    if (minute)
        gui_blit8_tint(px, py, -1, -1, pic, 0, 0, kAmber);
    else
        gui_blit8_grey(px, py, -1, -1, pic, 0, 0);
}

void tick(int64_t x, int64_t y0, int64_t y1, gfx_rgb colour)
{
    gui_line(gui_pin32(x), gui_pin32(y0), gui_pin32(x), gui_pin32(y1), colour);
}

void draw_minutes(gui_timeline* t, const ruler& r, int64_t x0, int64_t yb)
{
    const int32_t scale = *t->scale;
    int64_t m = r.s / 60000 * 60000;
    int64_t xm = (60000 - r.s % 60000) * r.d / 60000 - r.d;
    do {
        for (int64_t i = 1; i <= 59; i++) {
            const int64_t x = xm + r.d * i / 60, time = m + i * 1000;
            if (x < 0 || x >= r.w)
                continue;
            if (i == 30) {
                label(t, r, x0, yb, x, time, false);
                tick(x0 + x, yb - 1, yb - 16, kWhite);
            } else if (i % 10 == 0) {
                if (scale > 20)
                    label(t, r, x0, yb, x, time, false);
                tick(x0 + x, yb - 4, yb - 12, kWhite);
            } else {
                if (scale > 200)
                    label(t, r, x0, yb, x, time, false);
                tick(x0 + x, yb - 8, yb - 12, kWhite);
            }
        }
        if (xm >= 0 && xm < r.w) {
            label(t, r, x0, yb, xm, m, true);
            tick(x0 + xm, yb - 1, yb - 16, kAmber);
        }
        xm += r.d;
        m += 60000;
    } while (xm < r.w + r.d);
}

void draw_markers(gui_timeline* t, const ruler& r, int64_t x0, int64_t y0)
{
    const int32_t n = t->count();
    for (int32_t i = 0; i < n; i++) {
        gui_timeline_marker m{};
        t->get(i, &m);
        if (!in_view(r, m.time) || !m.picture)
            continue;
        const int32_t x = gui_pin32(x0 + x_of(r, m.time)), y = gui_pin32(y0 + 16);
        gui_blit(x, y, -1, -1, m.picture, 0, 0);
        if (t->draw_marker)
            t->draw_marker(&m, x, y);
        if (m.id == t->selected) {
            gui_rect(x, y, 40, 40, kWhite);
            gui_rect(gui_pin32((int64_t)x + 1), gui_pin32((int64_t)y + 1), 38, 38, kBlack);
        }
    }
}

// The marker's hover rectangle relative to the ruler (its picture, one row
// more below): true when the pointer is on it, as input sees it or
// (refresh) as the last event left it.
bool marker_under_pointer(const ruler& r, const gui_timeline_marker& m, bool in_input)
{
    const int64_t x = x_of(r, m.time);
    int32_t (*in)(int32_t, int32_t, int32_t, int32_t) = in_input ? gui_mouse_in : gui_pointer_in;
    return in(gui_pin32(x), 16, gui_pin32(x + m.picture->width - 1), gui_pin32((int64_t)m.picture->height + 16)) != 0;
}

bool dragging(const gui_timeline* t)
{
    return gui_capture.captured && gui_capture.element.kind == GUI_KIND_TIMELINE && gui_capture.element.item == t;
}

// A pointer that went straight out of the window sent the ruler no event:
// a framed marker it is no longer on loses its frame, as a hover scan that
// found nothing would have it. A dragged marker keeps its frame.
void take_leaving(gui_timeline* t, const ruler& r)
{
    if (t->selected == -1 || dragging(t))
        return;
    const int32_t n = t->count();
    for (int32_t i = 0; i < n; i++) {
        gui_timeline_marker m{};
        t->get(i, &m);
        if (m.id != t->selected)
            continue;
        if (!in_view(r, m.time) || !m.picture || marker_under_pointer(r, m, false))
            return;
        t->selected = -1;
        t->stamp = gui_repaint_count;
        return;
    }
}

void ruler_refresh(gui_timeline* t)
{
    take_leaving(t, ruler_of(t));
    if (*t->scale != t->last_scale || *t->position != t->last_position) {
        t->stamp = gui_repaint_count;
        t->last_scale = *t->scale;
        t->last_position = *t->position;
    }
    if (!t->stamp)
        return;
    const ruler r = ruler_of(t);
    const int64_t x0 = (int64_t)gui_draw_context.origin_col * 8, y0 = (int64_t)gui_draw_context.origin_row * 8;
    gui_fill_rect(gui_pin32(x0 - 5), gui_pin32(y0), gui_pin32(r.w + 10), gui_pin32(r.h), kBlack);
    gui_timeline_draw(gui_pin32(x0), gui_pin32(y0), t);
    t->stamp = gui_count_down(t->stamp);
}

// Hover scan: the first marker in view under the pointer is selected, and
// clicked on a press.
void ruler_hover(gui_timeline* t, const ruler& r)
{
    const int32_t n = t->count();
    if (n <= 0)
        return;
    const int32_t old = t->selected;
    bool clicked = false;
    t->selected = -1;
    for (int32_t i = 0; i < n; i++) {
        gui_timeline_marker m{};
        t->get(i, &m);
        if (!in_view(r, m.time) || !m.picture)
            continue;
        if (marker_under_pointer(r, m, true) && m.id != t->selected) {
            t->selected = m.id;
            t->drag_x = gui_pin32(x_of(r, m.time));
            t->drag_time = m.time;
            if (gui_input_state.left_click && t->click) {
                t->click(&m);
                clicked = true;
            }
            break;
        }
    }
    if (t->selected != old || clicked)
        t->stamp = gui_repaint_count;
}

void ruler_input(gui_timeline* t)
{
    const gui_input_state_rec& in = gui_input_state;
    const ruler r = ruler_of(t);
    if (!gui_capture.captured) {
        ruler_hover(t, r);
        if (t->selected != -1 && in.left_click) {
            gui_capture.captured = 1;
            t->grab_x = in.mouse_x;
        }
        return;
    }
    if (!in.left) {
        gui_capture.captured = 0;
        return;
    }
    int64_t dx;
    if (in.mouse_x < 0) {
        dx = -(int64_t)t->drag_x;
    } else if (in.mouse_x >= r.w) {
        dx = r.w - t->drag_x - 8;
    } else {
        dx = (int64_t)in.mouse_x - t->grab_x;
        if (dx < -(int64_t)t->drag_x)
            dx = -(int64_t)t->drag_x;
    }
    t->move(t->selected, gui_pin32(dx * 60000 / r.d + t->drag_time));
    t->stamp = gui_repaint_count;
}

}  // namespace

void gui_timeline_draw(int32_t x, int32_t y, gui_timeline* t)
{
    if (!ruler_ready(t))
        return;
    const ruler r = ruler_of(t);
    const int64_t x0 = x, y0 = y, yb = y0 + r.h;
    gui_line_dotted(x, y, gui_pin32(x0 + r.w - 1), y, 2, kDarkGrey);
    gui_line(x, gui_pin32(yb - 8), gui_pin32(x0 + r.w - 1), gui_pin32(yb - 8), kWhite);
    draw_minutes(t, r, x0, yb);
    draw_markers(t, r, x0, y0);
}

int32_t win_timeline_scale_time(gui_timeline* t)
{
    return t->scale ? gui_pin32(span_of(t->width, pixels_per_minute(*t->scale))) : 0;
}

int32_t win_timeline_scale_pos(gui_timeline* t)
{
    return t->position && t->duration ? gui_pin32(start_of(*t->position, *t->duration)) : 0;
}

void gui_timeline_proc(uint8_t msg, void* item)
{
    gui_timeline* t = (gui_timeline*)item;
    switch (msg) {
    case GUI_MSG_INIT:
        t->label_pic.pixels = nullptr;
        gfx_pic_create8(&t->label_pic, GUI_TIMELINE_LABEL_W, GUI_TIMELINE_LABEL_H);
        t->selected = -1;
        return;
    case GUI_MSG_ERASE:
    case GUI_MSG_FREE:   // also here, so a freed window leaves nothing behind
        gui_pic_release(&t->label_pic);
        return;
    }
    if (!ruler_ready(t))
        return;
    switch (msg) {
    case GUI_MSG_DRAW:
        t->stamp = gui_repaint_count;
        break;
    case GUI_MSG_REFRESH:
        ruler_refresh(t);
        break;
    case GUI_MSG_INPUT:
        ruler_input(t);
        break;
    }
}
