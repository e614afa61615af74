// The xy pad (a rectangle with a five-pixel dotted cross at the point;
// dragging places the point, the right button restores the defaults) and
// the jog (a spring-back control whose output is the pointer's distance
// from its middle while held, with a strip chart of another value).
#include <cmath>
#include <cstring>

#include "gui/kit/core/gui_blit.h"
#include "gui/kit/core/gui_draw.h"
#include "gui/kit/core/gui_element.h"
#include "gui/kit/core/gui_state.h"
#include "gui/kit/elements/gui_knob.h"

#define PAD_BACK 64
#define PAD_MARK 255

namespace {

// What both pad kinds keep, as references into their records: the values
// (the owner's variables, or the record's own fields that get fills and
// set applies) and the callbacks bound to the record (null where unset).
struct pad_view {
    int32_t w, h, x_min, x_max, y_min, y_max, x_default, y_default;
    int32_t& x;
    int32_t& y;
    int32_t& shown_x;
    int32_t& shown_y;
    int32_t& stamp;
    picture& pic;
    void (*background)(void* item);
    void (*get)(void* item);
    void (*set)(void* item);
    void* item;
};

// The pixel standing for v over lo..hi along n pixels, rounded half up, in
// single precision; -1 when it is no pixel (also a range of 0).
int32_t pad_pixel(int32_t v, int32_t lo, int32_t hi, int32_t n)
{
    if (hi == lo)
        return -1;
    const float p = std::floor((float)((int64_t)v - lo) * (float)((int64_t)n - 1) / (float)((int64_t)hi - lo) + 0.5f);
    return p >= 0.0f && p < (float)n ? (int32_t)p : -1;
}

void pad_paint(const pad_view& p, int32_t x, int32_t y)
{
    picture& pic = p.pic;
    if (!pic.pixels || pic.kind != PIC_8BIT)
        return;
    memset(pic.pixels, PAD_BACK, (size_t)pic.width * (size_t)pic.height);
    if (p.background)
        p.background(p.item);
    const int32_t w = pic.width, h = pic.height;
    const int32_t px = pad_pixel(x, p.x_min, p.x_max, w), py = pad_pixel(y, p.y_min, p.y_max, h);
    if (px < 0 || py < 0)
        return;
    uint8_t* row = pic_px8(&pic) + (size_t)py * w;
    row[px] = PAD_MARK;
    if (px + 2 < w)
        row[px + 2] = PAD_MARK;
    if (px >= 2)
        row[px - 2] = PAD_MARK;
    if (py >= 2)
        row[px - 2 * w] = PAD_MARK;
    if (py + 2 < h)
        row[px + 2 * w] = PAD_MARK;
}

void pad_refresh(const pad_view& p)
{
    const int32_t x = p.x, y = p.y;
    if (x != p.shown_x || y != p.shown_y)
        p.stamp = gui_repaint_count;
    if (!p.stamp)
        return;
    pad_paint(p, x, y);
    if (p.pic.pixels)
        gui_blit_cell(0, 0, &p.pic);
    p.shown_x = x;
    p.shown_y = y;
    p.stamp = gui_count_down(p.stamp);
}

// The value at pixel m of n over lo..hi (integer arithmetic).
int32_t pad_value(int32_t m, int32_t lo, int32_t hi, int32_t n)
{
    return (int32_t)(((int64_t)hi - lo) * m / (n - 1) + lo);
}

// An input pass over a pad: a drag places the point and the right button
// restores the defaults (after the drag, when both are held), each applied
// at once. A pad narrower or lower than 2 pixels takes no input.
void pad_input(const pad_view& p)
{
    const gui_input_state_rec& in = gui_input_state;
    if (p.w < 2 || p.h < 2)
        return;
    if (!gui_mouse_in(0, 0, p.w - 1, p.h - 1)) {
        if (gui_capture.captured && !in.left)
            gui_capture.captured = 0;
        return;
    }
    if (in.left) {
        gui_capture.captured = 1;
        p.x = pad_value(in.mouse_x, p.x_min, p.x_max, p.w);
        p.y = pad_value(in.mouse_y, p.y_min, p.y_max, p.h);
        if (p.set)
            p.set(p.item);
    } else {
        gui_capture.captured = 0;
    }
    if (in.right) {
        p.x = p.x_default;
        p.y = p.y_default;
        if (p.set)
            p.set(p.item);
    }
}

void pad_run(uint8_t msg, const pad_view& p)
{
    switch (msg) {
    case GUI_MSG_INIT:
        p.pic.pixels = nullptr;
        gfx_pic_create8(&p.pic, p.w, p.h);
        break;
    case GUI_MSG_DRAW:
        if (p.get)
            p.get(p.item);
        p.shown_x = p.x;
        p.shown_y = p.y;
        p.stamp = gui_repaint_count;
        break;
    case GUI_MSG_REFRESH:
        if (p.get)
            p.get(p.item);
        pad_refresh(p);
        break;
    case GUI_MSG_INPUT:
        pad_input(p);
        break;
    case GUI_MSG_FREE:
        gui_pic_release(&p.pic);
        break;
    }
}

void pad_background(void* item)
{
    gui_xy_pad* p = (gui_xy_pad*)item;
    p->background(p);
}

void pad_fn_background(void* item)
{
    gui_xy_pad_fn* p = (gui_xy_pad_fn*)item;
    p->background(p);
}

void pad_fn_get(void* item)
{
    gui_xy_pad_fn* p = (gui_xy_pad_fn*)item;
    p->get(p);
}

void pad_fn_set(void* item)
{
    gui_xy_pad_fn* p = (gui_xy_pad_fn*)item;
    p->set(p);
}

}  // namespace

void gui_xy_pad_proc(uint8_t msg, void* item)
{
    gui_xy_pad* p = (gui_xy_pad*)item;
    // Without its variables the pad only keeps its picture.
    static int32_t no_value;
    const bool values = p->x && p->y;
    if (!values && msg != GUI_MSG_INIT && msg != GUI_MSG_FREE)
        return;
    pad_run(msg, pad_view{p->w, p->h, p->x_min, p->x_max, p->y_min, p->y_max, p->x_default, p->y_default,
                          values ? *p->x : no_value, values ? *p->y : no_value, p->shown_x, p->shown_y, p->stamp,
                          p->pic, p->background ? pad_background : nullptr, nullptr, nullptr, p});
}

void gui_xy_pad_fn_proc(uint8_t msg, void* item)
{
    gui_xy_pad_fn* p = (gui_xy_pad_fn*)item;
    if ((!p->get || !p->set) && msg != GUI_MSG_INIT && msg != GUI_MSG_FREE)
        return;
    pad_run(msg, pad_view{p->w, p->h, p->x_min, p->x_max, p->y_min, p->y_max, p->x_default, p->y_default, p->x,
                          p->y, p->shown_x, p->shown_y, p->stamp, p->pic,
                          p->background ? pad_fn_background : nullptr, pad_fn_get, pad_fn_set, p});
}

// The jog's picture: W x H pixels, the centre line at row H / 2.
static void jog_refresh(gui_jog* j)
{
    picture& pic = j->pic;
    if (!pic.pixels || pic.kind != PIC_8BIT || pic.width < 1 || pic.height < 1)
        return;
    const int64_t w = pic.width, h = pic.height, mid = h / 2;
    uint8_t* px = pic_px8(&pic);
    for (int64_t r = 0; r < h; r++)
        memmove(px + r * w, px + r * w + 1, (size_t)(w - 1));
    const int64_t v = *j->trace;
    int64_t top = mid, bottom = mid;
    if (v >= 0) {
        top = mid - v / j->scale;
        top = top < 0 ? 0 : top;
    } else {
        bottom = mid + (-v) / j->scale;
        bottom = bottom > h - 1 ? h - 1 : bottom;
    }
    for (int64_t r = 0; r < h; r++)
        px[r * w + w - 1] = r >= top && r <= bottom ? 255 : 64;
    gui_blit_cell(0, 0, &pic);
}

static void jog_input(gui_jog* j)
{
    const gui_input_state_rec& in = gui_input_state;
    const int64_t w = (int64_t)j->w * 8, h = (int64_t)j->h * 8;
    if (gui_mouse_in(0, 0, gui_pin32(w - 1), gui_pin32(h - 1))) {
        if (in.left) {
            gui_capture.captured = 1;
            *j->out = gui_pin32((h / 2 - in.mouse_y) * j->scale);
        } else {
            gui_capture.captured = 0;
            *j->out = 0;
        }
    } else if (gui_capture.captured && !in.left) {
        gui_capture.captured = 0;
        *j->out = 0;
    }
}

void gui_jog_proc(uint8_t msg, void* item)
{
    gui_jog* j = (gui_jog*)item;
    if ((!j->trace || !j->out || j->scale < 1) && (msg == GUI_MSG_REFRESH || msg == GUI_MSG_INPUT))
        return;
    switch (msg) {
    case GUI_MSG_INIT:
        j->pic.pixels = nullptr;
        gfx_pic_create8(&j->pic, gui_pin32((int64_t)j->w * 8), gui_pin32((int64_t)j->h * 8));
        break;
    case GUI_MSG_DRAW:
        if (j->pic.pixels && j->pic.kind == PIC_8BIT && j->pic.width > 0 && j->pic.height > 0) {
            const size_t w = (size_t)j->pic.width;
            memset(j->pic.pixels, 64, w * (size_t)j->pic.height);
            memset(pic_px8(&j->pic) + (size_t)(j->pic.height / 2) * w, 255, w);
        }
        break;
    case GUI_MSG_REFRESH:
        jog_refresh(j);
        break;
    case GUI_MSG_INPUT:
        jog_input(j);
        break;
    case GUI_MSG_FREE:
        gui_pic_release(&j->pic);
        break;
    }
}
