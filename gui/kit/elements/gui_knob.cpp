// The knob: a ring of 24 x 24 pixels lit from its start to the value. A
// press on the ring sets the value by the angle, a drag follows the pointer
// only within a quarter of the range (it cannot jump across the gap between
// the ends), a press off the ring snaps a value near an end to that end; the
// wheel steps the value.
#include <cmath>
#include <numbers>

#include "gui/kit/core/gui_blit.h"
#include "gui/kit/core/gui_draw.h"
#include "gui/kit/core/gui_element.h"
#include "gui/kit/core/gui_state.h"
#include "gui/kit/elements/gui_knob.h"
#include "modules/mod_input.h"

uint8_t gui_knob_angles[GUI_KNOB_SIDE * GUI_KNOB_SIDE];

// The ring: pixels 7.5 to 11.5 pixels from (11, 11), running clockwise from
// the lower left (min) over the top to the lower right (max); the quarter
// below the middle is the gap.
void gui_knob_angles_build()
{
    constexpr double inner = 7.5, outer = 11.5, gap = 45.0;
    double angle[GUI_KNOB_SIDE * GUI_KNOB_SIDE];
    double lo = 360.0, hi = 0.0;
    for (int y = 0; y < GUI_KNOB_SIDE; y++) {
        for (int x = 0; x < GUI_KNOB_SIDE; x++) {
            const double dx = x - 11, dy = y - 11, d = std::sqrt(dx * dx + dy * dy);
            // Degrees clockwise on the screen from straight down.
            double a = std::atan2(-dx, dy) * 180.0 / std::numbers::pi;
            if (a < 0)
                a += 360.0;
            const bool ring = d >= inner && d < outer && a >= gap && a <= 360.0 - gap;
            angle[y * GUI_KNOB_SIDE + x] = ring ? a : -1.0;
            if (ring) {
                lo = a < lo ? a : lo;
                hi = a > hi ? a : hi;
            }
        }
    }
    // The first ring pixel gets code 0 and the last 223.
    for (int i = 0; i < GUI_KNOB_SIDE * GUI_KNOB_SIDE; i++)
        gui_knob_angles[i] = angle[i] < 0 ? 255
                                          : (uint8_t)std::lround((angle[i] - lo) * GUI_KNOB_CODE_MAX / (hi - lo));
}

void gui_knob_render(int32_t v, int32_t min, int32_t max, picture* pic)
{
    if (!pic->pixels || pic->kind != PIC_8BIT || pic->width != GUI_KNOB_SIDE || pic->height != GUI_KNOB_SIDE)
        return;
    const int64_t range = (int64_t)max - min;
    // Only the low 8 bits of the angle count (a value outside the range).
    const int32_t a = range > 0 ? (int32_t)((((int64_t)v - min) * GUI_KNOB_CODE_MAX / range) & 0xFF) : 0;
    uint8_t* px = pic_px8(pic);
    for (int y = 0; y < GUI_KNOB_SIDE; y++) {
        for (int x = 0; x < GUI_KNOB_SIDE; x++) {
            const int c = gui_knob_angles[y * GUI_KNOB_SIDE + x];
            const double dx = x - 11, dy = y - 11;
            const bool ring = c <= GUI_KNOB_CODE_MAX && std::sqrt(dx * dx + dy * dy) < 12.0;
            px[y * GUI_KNOB_SIDE + x] = ring ? (c < a ? GUI_KNOB_LIT : GUI_KNOB_DARK) : 0;
        }
    }
}

namespace {

// What both knob kinds keep, as references into their records.
struct knob_view {
    int32_t min, max;
    int32_t& shown;
    int32_t& stamp;
    picture& pic;
};

// The value a knob works on: the variable itself (kind 15, read anew each
// time), or the value read once at the start of the message and written
// through set (kind 29).
struct knob_value {
    int32_t* var;
    int32_t start;
    void (*set)(int32_t v);

    int32_t read() const { return var ? *var : start; }
    void write(int64_t v) const
    {
        if (var)
            *var = (int32_t)v;
        else
            set((int32_t)v);
    }
};

int64_t clamp_to(int64_t v, int32_t min, int32_t max)
{
    return v < min ? min : v > max ? max : v;
}

void knob_draw(const knob_view& k, int32_t v)
{
    k.shown = v;
    gui_knob_render(v, k.min, k.max, &k.pic);
    k.stamp = gui_repaint_count;
}

void knob_refresh(const knob_view& k, int32_t v)
{
    if (v != k.shown)
        k.stamp = gui_repaint_count;
    if (!k.stamp)
        return;
    gui_knob_render(v, k.min, k.max, &k.pic);
    if (k.pic.pixels)
        gui_blit_cell(0, 0, &k.pic);
    k.shown = v;
    k.stamp = gui_count_down(k.stamp);
}

void knob_input(const knob_view& k, const knob_value& value)
{
    const gui_input_state_rec& in = gui_input_state;
    if (!gui_mouse_in(0, 0, GUI_KNOB_SIDE - 1, GUI_KNOB_SIDE - 1)) {
        if (gui_capture.captured && !in.left)
            gui_capture.captured = 0;
        return;
    }
    const int64_t range = (int64_t)k.max - k.min;
    if (in.left) {
        const int32_t c = gui_knob_angles[in.mouse_y * GUI_KNOB_SIDE + in.mouse_x];
        if (c <= GUI_KNOB_CODE_MAX) {
            const int64_t t = k.min + range * c / GUI_KNOB_CODE_MAX;
            const int64_t off = (int64_t)value.read() - t;
            if ((off < 0 ? -off : off) < range / 4 || in.left_click)
                value.write(t);
        } else {
            if ((int64_t)value.read() < (int64_t)k.min + 16)
                value.write(k.min);
            if ((int64_t)value.read() > (int64_t)k.max - 16)
                value.write(k.max);
        }
        gui_capture.captured = 1;
    } else {
        gui_capture.captured = 0;
    }
    if (in.wheel) {
        int64_t step = in.wheel;
        if (!mod_input.alt_left && range > 64)
            step *= mod_input.ctrl_left ? 16 : 4;
        value.write(clamp_to(value.read() + step, k.min, k.max));
    }
}

void knob_run(uint8_t msg, const knob_view& k, const knob_value& value)
{
    switch (msg) {
    case GUI_MSG_INIT:
        k.pic.pixels = nullptr;
        gfx_pic_create8(&k.pic, GUI_KNOB_SIDE, GUI_KNOB_SIDE);
        break;
    case GUI_MSG_DRAW:
        knob_draw(k, value.read());
        break;
    case GUI_MSG_REFRESH:
        knob_refresh(k, value.read());
        break;
    case GUI_MSG_INPUT:
        knob_input(k, value);
        break;
    case GUI_MSG_FREE:
        gui_pic_release(&k.pic);
        break;
    }
}

}  // namespace

void gui_knob_proc(uint8_t msg, void* item)
{
    gui_knob* k = (gui_knob*)item;
    if (!k->value && msg != GUI_MSG_INIT && msg != GUI_MSG_FREE)
        return;
    knob_run(msg, knob_view{k->min, k->max, k->shown, k->stamp, k->pic}, knob_value{k->value, 0, nullptr});
}

void gui_knob_fn_proc(uint8_t msg, void* item)
{
    gui_knob_fn* k = (gui_knob_fn*)item;
    const bool callbacks = k->get && k->set;
    if (!callbacks && msg != GUI_MSG_INIT && msg != GUI_MSG_FREE)
        return;
    knob_run(msg, knob_view{k->min, k->max, k->shown, k->stamp, k->pic},
             knob_value{nullptr, callbacks ? k->get() : 0, k->set});
}
